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

// The run up to the operation and the whole run, without faults: the files
// after each, the operation's changes and the error tones of the whole run.
void Measure(const Scenario& sc, Reference& ref) {
  Installation inst;
  const std::string log = inst.drive_c().path() + "/changes.txt";
  const RunResult r = inst.Run("spinax.EXE", {}, sc.before, CountingEnv(inst, log));
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const Files old_files = Read(inst);
  Installation whole;
  const std::string whole_log = whole.drive_c().path() + "/changes.txt";
  const RunResult w = whole.Run("spinax.EXE", {}, sc.keys, CountingEnv(whole, whole_log));
  ASSERT_EQ(w.exit_code, 99) << w.err;
  const Files new_files = Read(whole);
  const ChangeRange op = OperationChanges(Changes(log, inst.dir()), Changes(whole_log, whole.dir()));
  ref.Set("old.dat", old_files.dat);
  ref.Set("old.inf", old_files.inf);
  ref.Set("new.dat", new_files.dat);
  ref.Set("new.inf", new_files.inf);
  ref.SetNumber("tones", static_cast<long>(ErrorTones(w)));
  ref.SetPoints(Range(static_cast<long>(op.first), static_cast<long>(op.last)));
  ref.SetLog(whole_log, whole.dir());
}

FaultSweep Sweep(const std::string& name, size_t cases, const Scenario& sc) {
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.run = [sc](const Installation& inst, const Env& env) { return inst.Run("spinax.EXE", {}, sc.keys, env); };
  s.measure = [sc](Reference& ref) { Measure(sc, ref); };
  return s;
}

FaultSweep Rewrite(const std::string& name, size_t cases, const Scenario& sc) {
  FaultSweep s = Sweep(name, cases, sc);
  const FaultSweep::Measure measure = s.measure;
  s.measure = [measure](Reference& ref) {
    measure(ref);
    ASSERT_NE(ref.Get("new.dat"), ref.Get("old.dat"));
    const std::vector<long> points = ref.Points(FaultMode::kKill);
    ASSERT_GT(points.size(), 6u);
  };
  s.check = [sc](const FaultRun& f) {
    const RunResult& faulty = f.result;
    const Files now = Read(f.inst);
    const bool is_new =
        ExpectOldOrNewCollection(now.dat, f.ref.Get("old.dat"), f.ref.Get("new.dat")) == Version::kNew;
    if (f.killed()) {
      EXPECT_NE(faulty.exit_code, 99);
    } else {
      // Shown, and the program went on to the end of its keys.
      EXPECT_EQ(faulty.exit_code, 99) << faulty.err;
      if (!is_new) {
        EXPECT_GT(ErrorTones(faulty), static_cast<size_t>(f.ref.Number("tones"))) << "the failure was not shown";
      }
    }
    // SPINAX.IND claims the new order only beside the file in it.
    if (now.ind.size() == 203 && now.ind[0] == 1 && sc.index_sorted_new) {
      EXPECT_TRUE(is_new);
    }
    // The next start takes the files as they are and agrees with the plants.
    const RunResult next = f.inst.Run("spinax.EXE", {}, kQuit);
    EXPECT_EQ(next.exit_code, 0) << next.err;
    const Files mended = Read(f.inst);
    EXPECT_EQ(mended.dat, now.dat);
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(mended.dat));
    const std::string& truth = f.ref.Get(is_new ? "new.inf" : "old.inf");
    for (const std::string& p : Records(mended.dat, PlantRecord::kSize)) {
      const uint16_t n = NumberOf(p);
      EXPECT_EQ(InfoOf(mended.inf, n), InfoOf(truth, n)) << "the notes of plant " << n;
    }
  };
  return s;
}

// The notes window writes the plant's notes once, in place, when it is
// left; the editor's Enter then writes the plant back as it was.
FaultSweep NotesWrite(const std::string& name, size_t cases, const Scenario& sc) {
  FaultSweep s = Sweep(name, cases, sc);
  const FaultSweep::Measure measure = s.measure;
  s.measure = [measure](Reference& ref) {
    measure(ref);
    ASSERT_EQ(ref.Get("new.dat"), ref.Get("old.dat"));
    ASSERT_NE(ref.Get("new.inf"), ref.Get("old.inf"));
    ASSERT_FALSE(ref.Points(FaultMode::kKill).empty());
  };
  s.check = [](const FaultRun& f) {
    const RunResult& faulty = f.result;
    const Files now = Read(f.inst);
    const std::string &old_inf = f.ref.Get("old.inf"), &new_inf = f.ref.Get("new.inf");
    EXPECT_EQ(now.dat, f.ref.Get("old.dat")) << "the collection changed";
    EXPECT_EQ(now.inf.size(), old_inf.size());
    if (f.killed()) {
      EXPECT_NE(faulty.exit_code, 99);
    } else {
      EXPECT_EQ(faulty.exit_code, 99) << faulty.err;
      if (now.inf != new_inf) {
        EXPECT_GT(ErrorTones(faulty), static_cast<size_t>(f.ref.Number("tones"))) << "the failure was not shown";
      }
    }
    // The next start opens the files as they are and keeps every note.
    const RunResult next = f.inst.Run("spinax.EXE", {}, kQuit);
    EXPECT_EQ(next.exit_code, 0) << next.err;
    const Files mended = Read(f.inst);
    EXPECT_EQ(mended.dat, now.dat);
    EXPECT_EQ(mended.inf, now.inf);
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(mended.dat));
    for (const std::string& p : Records(mended.dat, PlantRecord::kSize)) {
      const uint16_t n = NumberOf(p);
      const std::string notes_now = InfoOf(mended.inf, n);
      EXPECT_TRUE(notes_now == InfoOf(old_inf, n) || notes_now == InfoOf(new_inf, n))
          << "the notes of plant " << n << " are neither the old nor the new";
    }
  };
  return s;
}

// A note line, today's flowering (F2, Enter), CD 3 and picture 42 (F3)
// and the next family (F4), all in the window's buffer until it is left.
const std::string kNotes =
    "Enter\nF2\nF7\nCtrl+Y\ntext Hallo\nF2\nEnter\nEsc\nF3\ntext 3\nEnter\nDel\ntext 42\nEnter\nF4\nDown\nEnter\n";

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {
      Rewrite("insert_F2", 20, {"Enter\nF2\nF2\n", "Enter\nF2\n", false}),
      Rewrite("delete_F3_yes", 24, {"Enter\nF2\nF3\ntext j\n", "Enter\nF2\n", false}),
      Rewrite("sort_F4_species", 21, {"Enter\nF2\nF4\nRight\nEnter\n", "Enter\nF2\n", true}),
      Rewrite("leaving_an_unnamed_plant_Esc", 17, {"Enter\nF2\nF2\nEsc\n", "Enter\nF2\nF2\n", false}),
      NotesWrite("notes_left_with_Esc", 2, {kNotes + "Esc\nEnter\n", kNotes, false}),
      // The first plant's notes written on the way to the second's. Both get
      // the same line: when the step fails, the editor stays and its notes
      // open again, and the keys meant for the second plant give the first
      // what it had been given already.
      NotesWrite("notes_left_for_the_next_plant_PgDn", 5,
                 {"Enter\nF2\nF7\nCtrl+Y\ntext Erste\nPgDn\nCtrl+Y\ntext Erste\nEsc\nEnter\n",
                  "Enter\nF2\nF7\nCtrl+Y\ntext Erste\n", false}),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(EditingFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
