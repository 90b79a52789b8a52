// The record editor's rewrites of the collection through the real
// program's keys (F2 in the browse screen, then F2 insert, F3 delete with
// its yes, F4 sort, and leaving an unnamed new plant, which deletes it),
// killed (SIGKILL) and failed (EIO, ENOSPC) at every file change the
// operation makes: SPINAX.DAT is afterwards the old or the new one with
// every plant byte for byte, the notes and the bitmap agree with it, and a
// failed call was shown while the program went on to the end of its keys.
// The same for the notes window's write (the editor's F7): every plant's
// notes are its old ones or its new ones, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

using store::PlantRecord;

const char* const kQuit = "Enter\nEsc\ntext j\n";

struct Scenario {
  const char* name;
  std::string keys;       // the whole run; it ends in the editor (exit 99)
  std::string before;     // the same up to the operation
  bool index_sorted_new;  // a finished sort leaves SPINAX.IND valid
};

struct Files {
  std::string dat, inf, ind;
};
Files Read(const Installation& inst) {
  return {inst.drive_c().Read("SPINDEX/spinax.DAT"), inst.drive_c().Read("SPINDEX/spinax.INF"),
          inst.drive_c().Exists("SPINDEX/SPINAX.IND") ? inst.drive_c().Read("SPINDEX/SPINAX.IND") : ""};
}

// Plants of `from` that `now` does not hold (as a multiset).
int Missing(const std::string& from, const std::string& now) {
  std::vector<std::string> a = Records(from, PlantRecord::kSize), b = Records(now, PlantRecord::kSize);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::string> gone;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
  return static_cast<int>(gone.size());
}

// The run up to the operation and the whole run, without faults: the files
// after each, the operation's changes and the error tones of the whole run.
struct Unfaulted {
  Files old_files, new_files;
  ChangeRange op;
  size_t tones = 0;
};
void RunUnfaulted(const Scenario& sc, Unfaulted* u) {
  Installation inst;
  const std::string log = inst.drive_c().path() + "/changes.txt";
  const RunResult r = inst.Run("spinax.EXE", {}, sc.before, FaultEnv(inst, 0, log, "kill"));
  ASSERT_EQ(r.exit_code, 99) << sc.name << r.err;
  u->old_files = Read(inst);
  Installation whole;
  const std::string whole_log = whole.drive_c().path() + "/changes.txt";
  const RunResult w = whole.Run("spinax.EXE", {}, sc.keys, FaultEnv(whole, 0, whole_log, "kill"));
  ASSERT_EQ(w.exit_code, 99) << sc.name << w.err;
  u->tones = ErrorTones(w);
  u->new_files = Read(whole);
  u->op = OperationChanges(Changes(log, inst.dir()), Changes(whole_log, whole.dir()));
  std::printf("[ editing ] %s: file changes %zu to %zu\n", sc.name, u->op.first, u->op.last);
  std::fflush(stdout);  // not again in each forked run
}

TEST(EditingFaults, KilledOrFailedAtEveryFileChangeOfTheEditorsRewritesNoPlantIsLost) {
  const Scenario scenarios[] = {
      {"insert (F2)", "Enter\nF2\nF2\n", "Enter\nF2\n", false},
      {"delete (F3, yes)", "Enter\nF2\nF3\ntext j\n", "Enter\nF2\n", false},
      {"sort (F4, species)", "Enter\nF2\nF4\nRight\nEnter\n", "Enter\nF2\n", true},
      {"leaving an unnamed plant (Esc)", "Enter\nF2\nF2\nEsc\n", "Enter\nF2\nF2\n", false},
  };
  long tried = 0;
  int lost = 0;
  for (const Scenario& sc : scenarios) {
    Unfaulted u;
    ASSERT_NO_FATAL_FAILURE(RunUnfaulted(sc, &u));
    const Files& old_files = u.old_files;
    const Files& new_files = u.new_files;
    const size_t first = u.op.first, last = u.op.last, tones = u.tones;
    ASSERT_NE(new_files.dat, old_files.dat) << sc.name;
    ASSERT_GT(last, first + 5) << sc.name;

    for (const std::string action : {"kill", "eio", "enospc"}) {
      for (size_t at = first; at <= last; ++at) {
        Installation inst;
        const std::string log = inst.drive_c().path() + "/changes.txt";
        const RunResult faulty =
            inst.Run("spinax.EXE", {}, sc.keys, FaultEnv(inst, static_cast<long>(at), log, action));
        const std::string where = std::string(sc.name) + ", " + action + " at change " + std::to_string(at);
        ++tried;
        const Files now = Read(inst);
        const bool is_old = now.dat == old_files.dat, is_new = now.dat == new_files.dat;
        EXPECT_TRUE(is_old || is_new) << where << ": the collection is neither the old nor the new one";
        // A plant of the collection before that is not there is lost (the
        // one deleted on purpose excepted).
        const int missing = Missing(is_new ? new_files.dat : old_files.dat, now.dat);
        lost += missing;
        if (!is_old && !is_new) lost += std::max(0, Missing(old_files.dat, now.dat) - 1);
        if (action == "kill") {
          EXPECT_NE(faulty.exit_code, 99) << where;
        } else {
          // Shown, and the program went on to the end of its keys.
          EXPECT_EQ(faulty.exit_code, 99) << where << faulty.err;
          if (!is_new) {
            EXPECT_GT(ErrorTones(faulty), tones) << where << ": the failure was not shown";
          }
        }
        // SPINAX.IND claims the new order only beside the file in it.
        if (now.ind.size() == 203 && now.ind[0] == 1 && sc.index_sorted_new) {
          EXPECT_TRUE(is_new) << where;
        }
        // The next start takes the files as they are and agrees with the plants.
        const RunResult next = inst.Run("spinax.EXE", {}, kQuit);
        EXPECT_EQ(next.exit_code, 0) << where << next.err;
        const Files mended = Read(inst);
        EXPECT_EQ(mended.dat, now.dat) << where;
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(mended.dat)) << where;
        const std::string& truth = is_new ? new_files.inf : old_files.inf;
        for (const std::string& p : Records(mended.dat, PlantRecord::kSize)) {
          const uint16_t n = NumberOf(p);
          EXPECT_EQ(InfoOf(mended.inf, n), InfoOf(truth, n)) << where << ": the notes of plant " << n;
        }
      }
    }
  }
  std::printf("[ editing ] %ld kill and fault points tried, %d plants lost\n", tried, lost);
  EXPECT_EQ(lost, 0);
}

// The notes window writes the plant's notes once, in place, when it is
// left; the editor's Enter then writes the plant back as it was.
TEST(EditingFaults, KilledOrFailedAtEveryFileChangeOfTheNotesWindowEveryPlantHasItsOldNotesOrItsNew) {
  // A note line, today's flowering (F2, Enter), CD 3 and picture 42 (F3)
  // and the next family (F4), all in the window's buffer until it is left.
  const std::string notes =
      "Enter\nF2\nF7\nCtrl+Y\ntext Hallo\nF2\nEnter\nEsc\nF3\ntext 3\nEnter\nDel\ntext 42\nEnter\n"
      "F4\nDown\nEnter\n";
  const Scenario scenarios[] = {
      {"the notes left with Esc", notes + "Esc\nEnter\n", notes, false},
      // The first plant's notes written on the way to the second's. Both get
      // the same line: when the step fails, the editor stays and its notes
      // open again, and the keys meant for the second plant give the first
      // what it had been given already.
      {"the notes left for the next plant (PgDn)",
       "Enter\nF2\nF7\nCtrl+Y\ntext Erste\nPgDn\nCtrl+Y\ntext Erste\nEsc\nEnter\n",
       "Enter\nF2\nF7\nCtrl+Y\ntext Erste\n", false},
  };
  long tried = 0;
  int lost = 0;
  for (const Scenario& sc : scenarios) {
    Unfaulted u;
    ASSERT_NO_FATAL_FAILURE(RunUnfaulted(sc, &u));
    const Files& old_files = u.old_files;
    const Files& new_files = u.new_files;
    ASSERT_EQ(new_files.dat, old_files.dat) << sc.name;
    ASSERT_NE(new_files.inf, old_files.inf) << sc.name;
    ASSERT_GE(u.op.last, u.op.first) << sc.name;
    for (const std::string action : {"kill", "eio", "enospc"}) {
      for (size_t at = u.op.first; at <= u.op.last; ++at) {
        Installation inst;
        const std::string log = inst.drive_c().path() + "/changes.txt";
        const RunResult faulty =
            inst.Run("spinax.EXE", {}, sc.keys, FaultEnv(inst, static_cast<long>(at), log, action));
        const std::string where = std::string(sc.name) + ", " + action + " at change " + std::to_string(at);
        ++tried;
        const Files now = Read(inst);
        EXPECT_EQ(now.dat, old_files.dat) << where << ": the collection changed";
        EXPECT_EQ(now.inf.size(), old_files.inf.size()) << where;
        if (action == "kill") {
          EXPECT_NE(faulty.exit_code, 99) << where;
        } else {
          EXPECT_EQ(faulty.exit_code, 99) << where << faulty.err;
          if (now.inf != new_files.inf) {
            EXPECT_GT(ErrorTones(faulty), u.tones) << where << ": the failure was not shown";
          }
        }
        // The next start opens the files as they are and keeps every note.
        const RunResult next = inst.Run("spinax.EXE", {}, kQuit);
        EXPECT_EQ(next.exit_code, 0) << where << next.err;
        const Files mended = Read(inst);
        EXPECT_EQ(mended.dat, now.dat) << where;
        EXPECT_EQ(mended.inf, now.inf) << where;
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(mended.dat)) << where;
        for (const std::string& p : Records(mended.dat, PlantRecord::kSize)) {
          const uint16_t n = NumberOf(p);
          const std::string notes_now = InfoOf(mended.inf, n);
          const bool whole = notes_now == InfoOf(old_files.inf, n) || notes_now == InfoOf(new_files.inf, n);
          EXPECT_TRUE(whole) << where << ": the notes of plant " << n << " are neither the old nor the new";
          if (!whole) ++lost;
        }
      }
    }
  }
  std::printf("[ editing ] %ld kill and fault points of the notes window tried, %d notes lost\n", tried, lost);
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace spx::testing
