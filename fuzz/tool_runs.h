// The other programs' readers on any bytes, as their fuzz targets and the
// test that replays the seeds (fuzz/corpus/<name>) run them:
//   install   the installer on a distribution: the first three bytes tell
//             which of its files are empty (bit n: the nth of
//             DistributionFiles), the rest is INSTALL.DAT;
//   roster    ROSTER on the sample collection: byte 0 answers its first
//             question (odd: print the list, to a file), the rest is
//             SPINAX.CFG;
//   spinaxed  the editor's text on a file of these bytes: loaded, walked,
//             searched, edited and given back as bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_machine.h"
#include "platform/headless/input_script.h"
#include "platform/terminal_machine.h"
#include "roster/roster.h"
#include "setup/install_copy.h"
#include "setup/setup.h"
#include "store/jump_index.h"

namespace spx::fuzz {

namespace tool_fs = std::filesystem;

inline void PutHostFile(const tool_fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// `drive_c` empty; the installation goes to C:\SPINDEX, the distribution
// sits in C:\DIST, its title picture (spinax.2, the installation's
// spinax.T) as given. The installer's exit code.
inline int RunInstallerOnBytes(const tool_fs::path& drive_c, const std::string& title_picture, const uint8_t* data,
                               size_t size) {
  const tool_fs::path dist = drive_c / "DIST";
  tool_fs::create_directories(dist);
  uint32_t empty = 0;
  size_t at = 0;
  for (; at < 3 && at < size; ++at) empty |= uint32_t{data[at]} << (8 * at);
  const std::vector<std::string> names = setup::DistributionFiles();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] != "INSTALL.DAT")
      PutHostFile(dist / names[i], (empty >> i) & 1 ? "" : names[i] == "spinax.2" ? title_picture : names[i]);
  PutHostFile(dist / "INSTALL.EXE", "the installer");
  PutHostFile(dist / "INSTALL.DAT", std::string(reinterpret_cast<const char*>(data) + at, size - at));
  // Drive C:, the path as offered, the settings as they come (a printer
  // picked first); then the keys run out.
  std::vector<platform::InputEvent> events;
  std::string error;
  (void)platform::ParseInputScript("Enter\nEnter\nDown\nEnter\nDown*2\nEnter\nEsc\nEnter\nEnter\n", &events, &error);
  const tool_fs::path host = tool_fs::current_path();
  int code = 0;
  {
    platform::HeadlessMachine m({{"SPINAX_DRIVE_C", drive_c.string()}, {"HOME", "/nonexistent-home"}});
    m.program_path = "C:\\DIST\\INSTALL.EXE";
    m.Feed(events);
    if (m.files.ChDir("C:\\DIST").ok()) {
      try {
        code = setup::RunSetup(m);
      } catch (const platform::Halt& h) {
        code = h.code;
      }
      try {
        m.RunExitChain();
      } catch (const platform::Halt&) {
        // a step that stops again
      }
    }
  }
  tool_fs::current_path(host);
  return code;
}

// Standard input for a run of ROSTER: its answers, read as keys.
class AnswersOnStdin {
 public:
  AnswersOnStdin(const tool_fs::path& file, const std::string& answers) : saved_(::dup(0)) {
    PutHostFile(file, answers);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in != nullptr) {
      ::dup2(::fileno(in), 0);
      std::fclose(in);
    }
  }
  ~AnswersOnStdin() {
    if (saved_ >= 0) {
      ::dup2(saved_, 0);
      ::close(saved_);
    }
  }
  AnswersOnStdin(const AnswersOnStdin&) = delete;
  AnswersOnStdin& operator=(const AnswersOnStdin&) = delete;

 private:
  int saved_;
};

// Standard output shut for a run: ROSTER's screen is not the fuzzer's.
class StdoutAway {
 public:
  StdoutAway() : saved_(::dup(1)) {
    std::fflush(stdout);
    if (std::FILE* null = std::fopen("/dev/null", "wb")) {
      ::dup2(::fileno(null), 1);
      std::fclose(null);
    }
  }
  ~StdoutAway() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, 1);
      ::close(saved_);
    }
  }
  StdoutAway(const StdoutAway&) = delete;
  StdoutAway& operator=(const StdoutAway&) = delete;

 private:
  int saved_;
};

// `dir` is C:\SPINDEX of `drive_c`, an installation; its SPINAX.CFG gives
// way to the input. ROSTER's exit code.
inline int RunRosterOnBytes(const tool_fs::path& drive_c, const tool_fs::path& dir, const uint8_t* data, size_t size) {
  const bool print = size > 0 && (data[0] & 1) != 0;
  PutHostFile(dir / "SPINAX.CFG", size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "");
  const tool_fs::path host = tool_fs::current_path();
  int code = 0;
  {
    // A collection sorted by name: ROSTER starts no SPINAX to sort it.
    platform::TerminalMachine m({{"SPINAX_DRIVE_C", drive_c.string()},
                                 {"HOME", "/nonexistent-home"},
                                 {"SPINAX_PRINTER", "file:" + (dir / "print.out").string()}});
    m.program_path = "C:\\SPINDEX\\ROSTER.EXE";
    if (m.files.ChDir("C:\\SPINDEX").ok()) {
      store::JumpIndex index;
      index.valid = 1;
      index.sort_kind = store::sort_kind::kGenus;
      (void)index.Save(m.files);
      const AnswersOnStdin answers(drive_c / "answers.txt", print ? "JN  " : "N");
      const StdoutAway quiet;
      roster::Roster r(m);
      code = r.Run();
    }
  }
  tool_fs::current_path(host);
  return code;
}

}  // namespace spx::fuzz
