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

std::map<std::string, std::string> Faults(const Installation& inst, long at, const std::string& log,
                                          const std::string& action, const std::string& memory) {
  std::map<std::string, std::string> env = FaultEnv(inst, at, log, action);
  if (!memory.empty()) env["SPINAX_MEMORY"] = memory;
  return env;
}

std::vector<std::string> Records(const std::string& dat) {
  std::vector<std::string> v;
  for (size_t at = 0; at + 66 <= dat.size(); at += 66) v.push_back(dat.substr(at, 66));
  std::sort(v.begin(), v.end());
  return v;
}

// Plants of `before` that `after` does not hold (as a multiset).
size_t Lost(const std::string& before, const std::string& after) {
  const auto a = Records(before), b = Records(after);
  std::vector<std::string> missing;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
  return missing.size();
}

// The change points to try: every one (spread 0), or `spread` points
// spread evenly over the run (the exchanges of a large sort on the file,
// whose copy, commit and index are the small one's, tried at every change).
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
  long spread;  // points spread between the first and last 30; 0: every change
};

TEST(SortFaults, KilledOrFailedAtAnyFileChangeTheCollectionIsOldOrNewAndComplete) {
  const Scenario scenarios[] = {
      {"in memory", 300, "", "Enter\nRight\nEnter\nwait 5000\n", "sorted in-memory kind 1\n", false, 0},
      // Every change of a sort on the file: a small collection nearly in
      // order, in too little memory for it (but for the windows).
      {"on the file, every change", 300, "18K", "Enter\nF10\ntext j\nwait 5000\n", "sorted on-file kind 5\n", true, 0},
      // Deep exchanges of a large collection in no order, sampled.
      {"on the file, sampled", 2000, "100K", "Enter\nLeft\nEnter\ntext j\nwait 5000\n",
       "sorted on-file kind 4\n", false, 20},
  };
  long tried = 0;
  size_t lost = 0;
  for (const Scenario& sc : scenarios) {
    std::string old_dat, new_dat, new_ind;
    long changes = 0;
    {
      Installation inst;
      LayOut(inst, sc.plants, sc.nearly_by_number);
      old_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
      const std::string log = inst.drive_c().path() + "/changes.txt";
      const RunResult r =
          inst.Run("sortprobe", {}, sc.keys, Faults(inst, 0, log, "kill", sc.memory));
      ASSERT_EQ(r.exit_code, 0) << sc.name << r.err;
      ASSERT_EQ(r.out, sc.printed) << sc.name;
      new_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
      new_ind = inst.drive_c().Read("SPINDEX/SPINAX.IND");
      changes = CountLines(log);
    }
    ASSERT_NE(new_dat, old_dat) << sc.name;
    ASSERT_EQ(Lost(old_dat, new_dat), 0u) << sc.name;
    ASSERT_EQ(new_ind.size(), store::JumpIndex::kSize);
    ASSERT_EQ(new_ind[0], 1);
    ASSERT_GT(changes, 10) << sc.name;
    const std::vector<long> points = Points(changes, sc.spread);
    std::printf("%s: %ld file changes, %zu points tried per action\n", sc.name, changes,
                points.size());
    std::fflush(stdout);  // not again in each forked run
    for (const std::string action : {"kill", "eio", "enospc"}) {
      for (long at : points) {
        Installation inst;
        LayOut(inst, sc.plants, sc.nearly_by_number);
        const std::string log = inst.drive_c().path() + "/changes.txt";
        const RunResult r =
            inst.Run("sortprobe", {}, sc.keys, Faults(inst, at, log, action, sc.memory));
        ++tried;
        const std::string where =
            std::string(sc.name) + ", " + action + " at change " + std::to_string(at);
        if (action == "kill") {
          EXPECT_NE(r.exit_code, 0) << where;
        } else {
          // A failed call is shown and the run goes on to its end.
          EXPECT_EQ(r.exit_code, 0) << where << r.err;
        }
        const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
        const size_t lost_here = Lost(old_dat, dat);
        lost += lost_here;
        EXPECT_EQ(lost_here, 0u) << where;
        EXPECT_TRUE(dat == old_dat || dat == new_dat) << where;
        // The index claims an order only when the file is in it.
        const std::string ind = inst.drive_c().Exists("SPINDEX/SPINAX.IND")
                                    ? inst.drive_c().Read("SPINDEX/SPINAX.IND")
                                    : "";
        if (ind.size() == store::JumpIndex::kSize && ind[0] == 1) {
          EXPECT_EQ(dat, new_dat) << where;
          EXPECT_EQ(ind, new_ind) << where;
        }
        // The sort claims success only for a file in the new order.
        if (r.out == sc.printed && action != "kill") {
          EXPECT_EQ(dat, new_dat) << where;
        }
        if (r.out == "not sorted\n") {
          EXPECT_EQ(dat, old_dat) << where;
        }
        // The next start takes the collection as it is: quit at once.
        const RunResult next = inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
        EXPECT_EQ(next.exit_code, 0) << where << next.err;
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), dat) << where;
      }
    }
  }
  std::printf("fault points tried: %ld, plants lost: %zu\n", tried, lost);
  std::fflush(stdout);
  EXPECT_EQ(lost, 0u);
}

}  // namespace
}  // namespace spx::testing
