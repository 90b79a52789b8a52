// The import replacing and appending a small Works file and a small dBase
// table, killed, and failed with an I/O error or a full disk, at every
// file change of the run: once the real program has started on the files
// again, the collection file is exactly the old one or the new one, no
// plant is lost, every plant has the notes of that collection under its
// number, the bitmap holds the plants' numbers and no restore is pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_files.h"
#include "store/dbase_table.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;
using store::InfoRecord;
using store::PlantRecord;

// A start that finishes a pending restore skips the title's pause: its key
// then reaches the browse screen, where Home changes nothing.
const char* const kQuit = "Home\nEsc\ntext j\n";

std::string Probe(const Installation& inst) { return fs::relative(IMPORT_PROBE, inst.dir()).string(); }

// Three plants: one with a number of its own, one that takes the next free
// number, one whose number the sample's first plant (6) already carries,
// which an append passes over.
const char* const kWorks =
    "Rebutia\tfiebrigii\tN\tA\tB\t1\t2\t3\t9\tCactaceae\r\n"
    "Lithops\tlesliei\tS\r\n"
    "Aloe\tferox\tA\t\t\t\t\t\t6\r\n";

void WriteTable(const Installation& inst) {
  platform::DosFs files{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  ASSERT_EQ(files.ChDir("C:\\SPINDEX"), platform::io::kOk);
  store::DbaseTable table(files);
  ASSERT_TRUE(table.Create("IMPORT.DBF").ok());
  const std::vector<std::vector<std::string>> rows = {
      {"Rebutia", "fiebrigii", "N", "A", "B", " 1", " 2", " 3", "   9", "a note"},
      {"Lithops", "lesliei", "S"},
      {"Aloe", "ferox", "A", "", "", "", "", "", "   6"},
  };
  for (const auto& row : rows) {
    std::vector<uint8_t> record(store::kDbaseRecordLength, ' ');
    for (size_t k = 0; k < row.size(); ++k)
      std::copy(row[k].begin(), row[k].end(), record.begin() + store::DbaseColumnOffset(static_cast<int>(k)));
    record[store::DbaseColumnOffset(13) + 4] = '1';  // flowered May 1990
    ASSERT_TRUE(table.WriteRecord(record).ok());
  }
  ASSERT_TRUE(table.Finish(platform::DateTime{}).ok());
}

struct Scenario {
  const char* what;
  bool works;
  const char* action;  // "r" or "a"
  bool forced = false;  // at start-up, in place of an unusable collection file
};

std::string Keys(const Scenario& s) {
  if (s.forced)
    return std::string("Enter\n") + (s.works ? "F4\nLeft\nEnter\n" : "") + "text import\nEnter\nEsc\ntext j\n";
  return std::string("Enter\nF3\n") + (s.works ? "F4\nLeft\nEnter\n" : "") + "text " + s.action +
         "\ntext import\nEnter\ntext n\nEsc\ntext j\n";
}

void Prepare(const Installation& inst, const Scenario& s) {
  if (s.works) inst.drive_c().Write("SPINDEX/IMPORT.TXT", kWorks);
  else WriteTable(inst);
  if (s.forced) std::filesystem::resize_file(inst.Path("spinax.DAT"), 65);
}

// The files before and after an import made without faults.
struct Outcome {
  std::string old_dat, old_inf, old_idx, new_dat, new_inf;
  long changes = 0;
};

Outcome Unfaulted(const Scenario& s) {
  Installation inst;
  Prepare(inst, s);
  Outcome o;
  o.old_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  o.old_inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  o.old_idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  const std::string log = inst.drive_c().path() + "/changes.txt";
  const RunResult r = inst.Run(Probe(inst), {}, Keys(s), FaultEnv(inst, 0, log, "kill"));
  EXPECT_EQ(r.exit_code, 0) << s.what << r.err;
  o.new_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  o.new_inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  o.changes = CountLines(log);
  return o;
}

// What the files say after the next start: "" when all is well.
std::string Check(const Installation& inst, const Outcome& o, int* lost) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  const bool is_new = dat == o.new_dat;
  std::multiset<std::string> now;
  for (const std::string& p : Records(dat, PlantRecord::kSize)) now.insert(p);
  // Plants lost: those of the collection the file should be that it lacks.
  for (const std::string& p : Records(is_new ? o.new_dat : o.old_dat, PlantRecord::kSize)) {
    auto it = now.find(p);
    if (it == now.end()) ++*lost;
    else now.erase(it);
  }
  if (dat != o.old_dat && !is_new) return "the collection file is neither the old nor the new one";
  // An unusable collection file left as it was: the notes are the old ones.
  if (!is_new && dat.size() % PlantRecord::kSize != 0) {
    if (inf != o.old_inf || idx != o.old_idx) return "the info files of the unusable collection are not the old ones";
    if (inst.drive_c().Exists("SPINDEX/SPINAX.$RS")) return "a restore is still pending";
    return "";
  }
  const std::string& truth = is_new ? o.new_inf : o.old_inf;
  for (const std::string& p : Records(dat, PlantRecord::kSize)) {
    const uint16_t n = NumberOf(p);
    if (InfoOf(inf, n) != InfoOf(truth, n) || InfoOf(inf, n).empty())
      return "the notes of plant " + std::to_string(n) + " are not that collection's";
  }
  if (idx != PlantsBitmap(dat)) return "the bitmap does not hold the plants' numbers";
  if (inst.drive_c().Exists("SPINDEX/SPINAX.$RS")) return "a restore is still pending";
  return "";
}

// One kill or fault point and what came of it.
struct Point {
  const Scenario* scenario;
  const Outcome* outcome;
  std::string action;
  long at;
  int faulty_exit = 0, next_exit = 0, lost = 0;
  bool still_unusable = false;
  std::string wrong, next_err;
};

// The exit code of a program that could not be started.
constexpr int kNotStarted = 126;

// A run of the program; started again when another thread's fork held the
// freshly copied program open for writing, so that it could not be started.
// Its error output goes to `err` when asked for.
int Run(const Installation& inst, const std::string& program, const std::string& keys,
        const std::map<std::string, std::string>& env, std::string* err = nullptr) {
  int code = kNotStarted;
  for (int attempt = 0; attempt < 20 && code == kNotStarted; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const RunResult r = inst.Run(program, {}, keys, env);
    code = r.exit_code;
    if (err != nullptr) *err = r.err;
  }
  return code;
}

void Try(Point* p) {
  Installation inst;
  Prepare(inst, *p->scenario);
  const std::string log = inst.drive_c().path() + "/changes.txt";
  p->faulty_exit = Run(inst, Probe(inst), Keys(*p->scenario), FaultEnv(inst, p->at, log, p->action));
  p->next_exit = Run(inst, "spinax.EXE", kQuit, {}, &p->next_err);
  // A start cut off after its minute on a machine this loaded is started
  // once more: one that really hangs is cut off again.
  if (p->next_err.find("killed after 60 s") != std::string::npos)
    p->next_exit = Run(inst, "spinax.EXE", kQuit, {}, &p->next_err);
  // Still unusable: the next start asks for the import again and Esc ends it.
  p->still_unusable = inst.drive_c().Read("SPINDEX/spinax.DAT") == p->outcome->old_dat && p->scenario->forced;
  p->wrong = Check(inst, *p->outcome, &p->lost);
}

TEST(ImportFaults, KilledOrFailedAtAnyFileChangeTheCollectionIsOldOrNew) {
  const Scenario scenarios[] = {
      {"replacing by a Works file", true, "r"},
      {"appending a Works file", true, "a"},
      {"replacing by a dBase table", false, "r"},
      {"appending a dBase table", false, "a"},
      {"a Works file in place of an unusable collection", true, "r", true},
      {"a dBase table in place of an unusable collection", false, "r", true},
  };
  std::vector<Outcome> outcomes;
  for (const Scenario& s : scenarios) {
    outcomes.push_back(Unfaulted(s));
    ASSERT_TRUE(outcomes.back().new_dat != outcomes.back().old_dat) << s.what << ": the import made no change";
    ASSERT_GT(outcomes.back().changes, 10) << s.what;  // the backups, the mark, the notes, the file, the end
  }
  std::vector<Point> points;
  for (size_t i = 0; i < outcomes.size(); ++i)
    for (const char* action : {"kill", "eio", "enospc"})
      for (long at = 1; at <= outcomes[i].changes; ++at) points.push_back({&scenarios[i], &outcomes[i], action, at, 0, 0, 0, false, "", ""});
  // Each point is its own installation and its own two runs: they go side by side.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 12u);
  for (unsigned w = 0; w < n; ++w)
    workers.emplace_back([&] {
      for (size_t i = next++; i < points.size(); i = next++) Try(&points[i]);
    });
  for (std::thread& t : workers) t.join();
  int lost = 0;
  for (const Point& p : points) {
    const std::string where = std::string(p.scenario->what) + ", " + p.action + " at change " + std::to_string(p.at);
    if (p.action == "kill") {
      EXPECT_NE(p.faulty_exit, 0) << where;
    }
    EXPECT_EQ(p.next_exit, p.still_unusable ? 7 : 0) << where << ": " << p.next_err;
    EXPECT_EQ(p.wrong, "") << where << " (" << p.faulty_exit << ")";
    lost += p.lost;
  }
  EXPECT_EQ(lost, 0);
  for (size_t i = 0; i < outcomes.size(); ++i)
    std::printf("[ import ] %s: %ld file changes\n", scenarios[i].what, outcomes[i].changes);
  std::printf("[ import ] %zu kill and fault points tried, %d plants lost\n", points.size(), lost);
}

}  // namespace
}  // namespace spx::testing
