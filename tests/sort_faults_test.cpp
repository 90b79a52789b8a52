// The sort killed (SIGKILL) and failed (EIO, ENOSPC) at each of its file
// changes, in memory and on the file: SPINAX.DAT always holds the old order
// or the new one with every plant, and SPINAX.IND claims an order only for
// the file in that order. The probe runs SPINAX with the fault injector
// preloaded (support/fault_shim.c).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "store/info_files.h"
#include "store/info_record.h"
#include "store/jump_index.h"
#include "store/plant_record.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

// A collection of `count` plants in no order, with notes and families;
// with nearly_by_number the plants stand in plant-number order but for a
// few pairs exchanged, so that the sort makes few exchanges.
void LayOut(const Installation& inst, int count, bool nearly_by_number = false) {
  static const char* const genera[] = {"Mammillaria", "Aloe", "Rebutia", "Lobivia", "Astrophytum"};
  static const char* const species[] = {"hahniana", "ferox", "minuscula", "aurea", "asterias", "x"};
  std::string dat, inf, idx(store::InfoFiles::kBitmapSize, '\0');
  for (int n = 1; n <= count; ++n) {
    store::PlantRecord r;
    r.NAME = genera[(n * 7) % 5];
    r.SPEC = species[(n * 11) % 6];
    r.SCHALE = std::to_string(n % 13);
    r.IDENT = static_cast<uint16_t>((n * 37) % count + 1);
    if (nearly_by_number) {
      // 1..count, with the pairs around 10, count / 2 and count - 10 each way round.
      const int swapped = n == 10 || n == count / 2 || n == count - 10 ? n + 1
                          : n == 11 || n == count / 2 + 1 || n == count - 9 ? n - 1
                                                                             : n;
      r.IDENT = static_cast<uint16_t>(swapped);
    }
    const auto b = r.Bytes();
    dat.append(b.begin(), b.end());
  }
  for (int n = 1; n <= count; ++n) {
    store::InfoRecord rec;
    rec.number = static_cast<uint16_t>(n);
    rec.fields.FamilyNumber = static_cast<uint8_t>(n % 4);
    const auto b = rec.Bytes();
    inf.append(b.begin(), b.end());
    idx[static_cast<size_t>(n / 8)] =
        static_cast<char>(idx[static_cast<size_t>(n / 8)] | (1 << (n % 8)));
  }
  inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
  inst.drive_c().Write("SPINDEX/spinax.INF", inf);
  inst.drive_c().Write("SPINDEX/spinax.IDX", idx);
  std::filesystem::remove(inst.Path("spinax.IND"));
  std::filesystem::create_symlink(SORT_PROBE, inst.Path("sortprobe"));
}

// The change points to try: every one (spread 0), or `spread` points
// spread evenly over the run.
std::vector<long> Points(long changes, long spread) {
  std::vector<long> at;
  const long step = spread == 0 ? 1 : std::max<long>(1, changes / spread);
  for (long n = step; n <= changes; n += step) at.push_back(n);
  return at;
}

struct Scenario {
  const char* name;
  int plants;
  const char* memory;  // SPINAX_MEMORY
  const char* keys;    // the title, the choice, the warning
  const char* printed;
  bool nearly_by_number;
  long spread;  // points spread evenly over the run; 0: every change
};

FaultSweep Sort(const Scenario& sc, size_t cases) {
  FaultSweep s;
  s.name = sc.name;
  s.cases = EveryMode(cases);
  const Env memory = *sc.memory != '\0' ? Env{{"SPINAX_MEMORY", sc.memory}} : Env{};
  s.prepare = [sc](const Installation& inst) { LayOut(inst, sc.plants, sc.nearly_by_number); };
  s.run = [sc, memory](const Installation& inst, const Env& env) {
    return inst.Run("sortprobe", {}, sc.keys, With(env, memory));
  };
  s.measure = [sc, prepare = s.prepare, run = s.run](Reference& ref) {
    Installation inst;
    prepare(inst);
    ref.Set("old.dat", inst.drive_c().Read("SPINDEX/spinax.DAT"));
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = run(inst, CountingEnv(inst, log));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.out, sc.printed);
    const std::string new_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    const std::string new_ind = inst.drive_c().Read("SPINDEX/SPINAX.IND");
    ASSERT_NE(new_dat, ref.Get("old.dat"));
    ASSERT_EQ(LostPlants(ref.Get("old.dat"), new_dat), 0u);
    ASSERT_EQ(new_ind.size(), store::JumpIndex::kSize);
    ASSERT_EQ(new_ind[0], 1);
    ASSERT_GT(CountLines(log), 10);
    ref.Set("new.dat", new_dat);
    ref.Set("new.ind", new_ind);
    ref.SetPoints(Points(CountLines(log), sc.spread));
    ref.SetLog(log, inst.dir());
  };
  s.check = [sc](const FaultRun& f) {
    const RunResult& r = f.result;
    if (f.killed()) {
      EXPECT_NE(r.exit_code, 0);
    } else {
      // A failed call is shown and the run goes on to its end.
      EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    const std::string& old_dat = f.ref.Get("old.dat");
    const std::string& new_dat = f.ref.Get("new.dat");
    const std::string dat = f.inst.drive_c().Read("SPINDEX/spinax.DAT");
    ExpectOldOrNewCollection(dat, old_dat, new_dat);
    // The index claims an order only when the file is in it.
    const std::string ind =
        f.inst.drive_c().Exists("SPINDEX/SPINAX.IND") ? f.inst.drive_c().Read("SPINDEX/SPINAX.IND") : "";
    if (ind.size() == store::JumpIndex::kSize && ind[0] == 1) {
      EXPECT_EQ(dat, new_dat);
      EXPECT_EQ(ind, f.ref.Get("new.ind"));
    }
    // The sort claims success only for a file in the new order.
    if (r.out == sc.printed && !f.killed()) {
      EXPECT_EQ(dat, new_dat);
    }
    if (r.out == "not sorted\n") {
      EXPECT_EQ(dat, old_dat);
    }
    // The next start takes the collection as it is: quit at once.
    const RunResult next = f.inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.DAT"), dat);
  };
  return s;
}

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {
      Sort({"in_memory", 300, "", "Enter\nRight\nEnter\nwait 5000\n", "sorted in-memory kind 1\n", false, 0}, 27),
      // Every change of a sort on the file: a small collection nearly in
      // order, in too little memory for it (but for the windows).
      Sort({"on_file_every_change", 300, "18K", "Enter\nF10\ntext j\nwait 5000\n", "sorted on-file kind 5\n", true, 0},
           40),
      // Deep exchanges of a large collection in no order, sampled (the
      // copy, the commit and the index are the small one's, tried at
      // every change).
      Sort({"on_file_sampled", 2000, "100K", "Enter\nLeft\nEnter\ntext j\nwait 5000\n", "sorted on-file kind 4\n", false,
            20},
           20),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(SortFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
