// Inserting and deleting a plant killed, and failed with an I/O error or a
// full disk, at every file change of the run: the collection file is
// afterwards exactly the old one or the new one, no plant is lost, every
// plant keeps its notes and the bitmap holds what the plants carry, once
// the real program has started on the files again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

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

const char* const kQuit = "Enter\nEsc\ntext j\n";

// The probe as an installed program is run: by its path from there.
std::string Probe(const Installation& inst) {
  return fs::relative(RECORDS_PROBE, inst.dir()).string();
}

RunResult RunProbe(const Installation& inst, const std::string& what, int at,
                   const std::map<std::string, std::string>& env) {
  return inst.Run(Probe(inst), {inst.drive_c().path(), what, std::to_string(at)}, "", env);
}

struct Change {
  const char* what;  // "insert" or "delete"
  int at;
};

// The files before and after a change made without faults.
struct Outcome {
  std::string old_dat, old_inf, new_dat, new_inf;
  long changes = 0;
};

Outcome Unfaulted(const Change& c) {
  Installation inst;
  Outcome o;
  o.old_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  o.old_inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const std::string log = inst.drive_c().path() + "/changes.txt";
  const RunResult r = RunProbe(inst, c.what, c.at, FaultEnv(inst, 0, log, "kill"));
  EXPECT_EQ(r.exit_code, 0) << c.what << r.err;
  o.new_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  o.new_inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  o.changes = CountLines(log);
  return o;
}

// What the files say after the next start: "" when all is well.
std::string Check(const Installation& inst, const Outcome& o, const Change& c, int probe_exit,
                  int* lost) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  const bool is_new = dat == o.new_dat;
  // Plants lost: those of the old file not in the new one, but the deleted.
  std::multiset<std::string> now;
  for (const std::string& p : Records(dat, PlantRecord::kSize)) now.insert(p);
  std::multiset<std::string> kept;
  for (const std::string& p : Records(is_new ? o.new_dat : o.old_dat, PlantRecord::kSize))
    kept.insert(p);
  for (const std::string& p : kept) {
    auto it = now.find(p);
    if (it == now.end()) {
      ++*lost;
    } else {
      now.erase(it);
    }
  }
  if (dat != o.old_dat && !is_new) return "the collection file is neither the old nor the new one";
  if (probe_exit == 0 && !is_new)
    return "the change was reported made, but the file is the old one";
  if (probe_exit == 1 && is_new)
    return "the change was reported refused, but the file is the new one";
  for (const std::string& p : Records(dat, PlantRecord::kSize)) {
    const uint16_t n = NumberOf(p);
    const std::string& truth = is_new ? o.new_inf : o.old_inf;
    if (InfoOf(inf, n) != InfoOf(truth, n) || InfoOf(inf, n).empty())
      return "the notes of plant " + std::to_string(n) + " changed";
  }
  if (idx != PlantsBitmap(dat)) return "the bitmap does not hold the plants' numbers";
  (void)c;
  return "";
}

// Right after the faulty run, before any start mends anything: the bitmap
// on disk claims every number a plant carries, and every plant's notes are
// in place.
std::string CheckOnDisk(const Installation& inst, const Outcome& o) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  const std::string used = PlantsBitmap(dat);
  for (size_t i = 0; i < used.size(); ++i)
    if (i >= idx.size() || (used[i] & ~idx[i]) != 0)
      return "the bitmap claims less than the plants carry";
  const std::string& truth = dat == o.new_dat ? o.new_inf : o.old_inf;
  for (const std::string& p : Records(dat, PlantRecord::kSize)) {
    const uint16_t n = NumberOf(p);
    if (InfoOf(inf, n) != InfoOf(truth, n))
      return "the notes of plant " + std::to_string(n) + " are not in place";
  }
  return "";
}

TEST(RecordRewriteFaults, KilledOrFailedAtAnyFileChangeTheCollectionIsOldOrNew) {
  const Change changes[] = {{"insert", 0}, {"insert", 30}, {"delete", 0}, {"delete", 61}};
  int tried = 0, lost = 0;
  for (const Change& c : changes) {
    const Outcome o = Unfaulted(c);
    ASSERT_NE(o.new_dat, o.old_dat) << c.what;
    ASSERT_GT(o.changes, 10) << c.what;  // the backup, the notes, the bitmap, the file, the end
    for (const std::string action : {"kill", "eio", "enospc"}) {
      for (long at = 1; at <= o.changes; ++at) {
        Installation inst;
        const std::string log = inst.drive_c().path() + "/changes.txt";
        const RunResult faulty = RunProbe(inst, c.what, c.at, FaultEnv(inst, at, log, action));
        if (action == "kill") {
          EXPECT_NE(faulty.exit_code, 0) << c.what << " killed at change " << at;
        }
        EXPECT_EQ(CheckOnDisk(inst, o), "")
            << c.what << " " << c.at << ", " << action << " at change " << at;
        const RunResult next = inst.Run("spinax.EXE", {}, kQuit);
        EXPECT_EQ(next.exit_code, 0) << c.what << " " << action << " at change " << at << next.err;
        ++tried;
        const std::string wrong =
            Check(inst, o, c, action == "kill" ? -1 : faulty.exit_code, &lost);
        EXPECT_EQ(wrong, "") << c.what << " " << c.at << ", " << action << " at change " << at
                             << " (" << faulty.exit_code << ")";
      }
    }
  }
  EXPECT_EQ(lost, 0);
  std::printf("[ records ] %d kill and fault points tried, %d plants lost\n", tried, lost);
}

}  // namespace
}  // namespace spx::testing
