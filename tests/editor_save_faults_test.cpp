// SPINAXED's save killed, or failed with EIO or ENOSPC, at each of its file
// changes (the probe saves as F2 does): the file is always its old or its
// new bytes with its permission bits, a failure is reported with the
// system's reason, and no hidden file stays behind, except after a kill,
// until the next save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;

// The probe makes line 2 "Opuntia", CP437 and CR LF kept byte for byte.
const std::string kOld = "Kaktus eins\r\nM\x81ller \x94\r\nsechs\r\n";
const std::string kNew = "Kaktus eins\r\nOpuntia\r\nsechs\r\n";
const std::string kNewFile = "Opuntia";
const char* const kFile = "PFLANZE.TXT";

// One save in the installation's directory, under the collector's umask.
RunResult Save(const Installation& inst, const Env& env) {
  const mode_t before = ::umask(027);
  const RunResult r =
      inst.Run(fs::relative(EDITOR_SAVE_PROBE, inst.dir()).string(), {inst.Path(kFile)}, "", env);
  ::umask(before);
  return r;
}

// The directory before the save: the file with permissions unlike the
// umask's (so that a new file would show), or none.
void LayOut(const Installation& inst, bool existing) {
  fs::create_directories(inst.dir());
  if (!existing) return;
  inst.drive_c().Write("SPINDEX/" + std::string(kFile), kOld);
  fs::permissions(inst.Path(kFile), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

std::string Mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "none";
  char octal[8];
  std::snprintf(octal, sizeof octal, "%o", st.st_mode & 0777);
  return octal;
}

// What is in the directory beside the file.
std::vector<std::string> LeftOver(const Installation& inst) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(inst.dir()))
    if (e.path().filename() != kFile) names.push_back(e.path().filename().string());
  return names;
}

FaultSweep SaveSweep(const std::string& name, size_t cases, bool existing) {
  const std::string mode = existing ? "604" : "640";
  const std::string& new_bytes = existing ? kNew : kNewFile;
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.start = Installation::Start::kEmptyDrive;
  s.prepare = [existing](const Installation& inst) { LayOut(inst, existing); };
  s.run = Save;
  // A save without faults, counting its changes.
  s.measure = [existing, mode, new_bytes](Reference& ref) {
    const Installation inst(Installation::Start::kEmptyDrive);
    LayOut(inst, existing);
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = Save(inst, CountingEnv(inst, log));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_EQ(inst.drive_c().Read("SPINDEX/" + std::string(kFile)), new_bytes);
    ASSERT_EQ(Mode(inst.Path(kFile)), mode);
    ASSERT_TRUE(LeftOver(inst).empty());
    // The new bytes reach the disk before the rename, the new name after it.
    const std::vector<std::string> lines = LogLines(log);
    const auto ends_with = [](const std::string& line, const std::string& end) {
      return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };
    long rename = 0;
    bool synced_before = false, dir_synced_after = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (rename == 0 && lines[i].find(" rename ") != std::string::npos) {
        rename = static_cast<long>(i) + 1;
      } else if (rename == 0) {
        synced_before = synced_before || (lines[i].find(" fsync ") != std::string::npos &&
                                          lines[i].find(".PFLANZE.TXT.") != std::string::npos);
      } else {
        dir_synced_after = dir_synced_after || ends_with(lines[i], " fsync " + inst.dir());
      }
    }
    ASSERT_GT(rename, 0) << "no rename among the changes";
    ASSERT_TRUE(synced_before) << "the new file is not flushed before the rename";
    ASSERT_TRUE(dir_synced_after) << "the directory is not flushed after the rename";
    EXPECT_EQ(ExpectDurableReplacements(log, inst.Path(kFile)), 1u);
    ref.SetNumber("rename", rename);
    ref.SetPoints(Range(1, static_cast<long>(lines.size())));
    ref.SetLog(log, inst.dir());
  };
  s.check = [existing, mode, new_bytes](const FaultRun& f) {
    const std::string path = f.inst.Path(kFile);
    // Up to the rename the old file stands; after it the new one.
    const bool want_new = f.at > f.ref.Number("rename");
    if (want_new) {
      EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/" + std::string(kFile)), new_bytes) << "the file is not the new one";
    } else if (existing) {
      EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/" + std::string(kFile)), kOld) << "the file is not the old one";
    } else {
      EXPECT_FALSE(fs::exists(path)) << "a new file before the rename";
    }
    if (want_new || existing) {
      EXPECT_EQ(Mode(path), mode);
    }
    if (f.killed()) {
      EXPECT_EQ(f.result.exit_code, 128 + SIGKILL) << "not killed";
      // A hidden file may stay; the next save takes it away.
      EXPECT_LE(LeftOver(f.inst).size(), 1u);
      const RunResult next = Save(f.inst, CountingEnv(f.inst, f.inst.drive_c().path() + "/next.txt"));
      EXPECT_EQ(next.exit_code, 0) << "the next save failed: " << next.out;
      EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/" + std::string(kFile)), new_bytes);
      EXPECT_TRUE(LeftOver(f.inst).empty()) << "the next save left something behind";
    } else {
      const std::string why = f.mode == FaultMode::kEio ? "Input/output error" : "No space left on device";
      EXPECT_EQ(f.result.exit_code, 1) << "not the failure";
      EXPECT_NE(f.result.out.find(why), std::string::npos) << "reason \"" << f.result.out << "\", not " << why;
      EXPECT_TRUE(LeftOver(f.inst).empty());
    }
  };
  return s;
}

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {
      SaveSweep("save_over_an_existing_file", 5, true),
      SaveSweep("save_of_a_new_file", 5, false),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(EditorSaveFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

TEST(EditorSave, AHiddenFileOfAnEditorStillRunningIsLeftAlone) {
  const Installation inst(Installation::Start::kEmptyDrive);
  LayOut(inst, true);
  const pid_t live = fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string hidden = ".PFLANZE.TXT.spinaxed-" + std::to_string(live);
  inst.drive_c().Write("SPINDEX/" + hidden, "");
  const RunResult r = Save(inst, CountingEnv(inst, inst.drive_c().path() + "/changes.txt"));
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/" + std::string(kFile)), kNew);
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/" + hidden)) << "a running editor's hidden file was removed";
}

}  // namespace
}  // namespace spx::testing
