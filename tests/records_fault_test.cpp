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
};

// What the files say after the next start: "" when all is well.
std::string Check(const Installation& inst, const Outcome& o, int probe_exit) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  const bool is_new = ExpectOldOrNewCollection(dat, o.old_dat, o.new_dat) == Version::kNew;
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

FaultSweep Rewrite(const std::string& name, const Change& c, size_t cases) {
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.measure = [c](Reference& ref) {
    Installation inst;
    ref.Set("old.dat", inst.drive_c().Read("SPINDEX/spinax.DAT"));
    ref.Set("old.inf", inst.drive_c().Read("SPINDEX/spinax.INF"));
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = RunProbe(inst, c.what, c.at, CountingEnv(inst, log));
    ASSERT_EQ(r.exit_code, 0) << c.what << r.err;
    ref.Set("new.dat", inst.drive_c().Read("SPINDEX/spinax.DAT"));
    ref.Set("new.inf", inst.drive_c().Read("SPINDEX/spinax.INF"));
    ASSERT_NE(ref.Get("new.dat"), ref.Get("old.dat")) << c.what;
    ASSERT_GT(CountLines(log), 10) << c.what;  // the backup, the notes, the bitmap, the file, the end
    ref.SetPoints(Range(1, CountLines(log)));
    ref.SetLog(log, inst.dir());
  };
  s.run = [c](const Installation& inst, const Env& env) { return RunProbe(inst, c.what, c.at, env); };
  s.check = [](const FaultRun& f) {
    const Outcome o{f.ref.Get("old.dat"), f.ref.Get("old.inf"), f.ref.Get("new.dat"), f.ref.Get("new.inf")};
    if (f.killed()) {
      EXPECT_NE(f.result.exit_code, 0);
    }
    EXPECT_EQ(CheckOnDisk(f.inst, o), "");
    const RunResult next = f.inst.Run("spinax.EXE", {}, kQuit);
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(Check(f.inst, o, f.killed() ? -1 : f.result.exit_code), "") << " (" << f.result.exit_code << ")";
  };
  return s;
}

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {
      Rewrite("insert_at_0", {"insert", 0}, 33),
      Rewrite("insert_at_30", {"insert", 30}, 33),
      Rewrite("delete_at_0", {"delete", 0}, 31),
      Rewrite("delete_at_61", {"delete", 61}, 31),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(RecordRewriteFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
