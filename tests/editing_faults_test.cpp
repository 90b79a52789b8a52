// The record editor's rewrites of the collection through the real
// program's keys (F2 in the browse screen opens the editor): F2 insert, F3
// delete with its yes, at the first plant and further on; the next new
// plant of the dictionary window (F6, F4) and its drop (Esc), whose backup
// takes the notes too; leaving an unnamed new plant, which deletes it; F4
// sort, in memory and on the file. Each is killed (SIGKILL) and failed
// (EIO, ENOSPC) at every file change from its first to the end of the run:
// SPINAX.DAT is afterwards the old or the new one with every plant byte for
// byte, the bitmap on disk claims every number a plant carries and the
// notes agree with the plants, a failed call was shown while the program
// went on to the end of its keys, and the editor shows what the file holds.
// The same for the notes window's write (the editor's F7): every plant's
// notes are its old ones or its new ones, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "store/info_files.h"
#include "store/info_record.h"
#include "store/jump_index.h"
#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/faults.h"
#include "tests/support/flowering.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

using store::PlantRecord;

const char* const kQuit = "Enter\nEsc\ntext j\n";

// A collection of `count` plants in no order, with notes and families;
// with nearly_by_number the plants stand in plant-number order but for a
// few pairs exchanged, so that a sort by number makes few exchanges.
void LayOut(const Installation& inst, int count, bool nearly_by_number) {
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
    idx[static_cast<size_t>(n / 8)] = static_cast<char>(idx[static_cast<size_t>(n / 8)] | (1 << (n % 8)));
  }
  inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
  inst.drive_c().Write("SPINDEX/spinax.INF", inf);
  inst.drive_c().Write("SPINDEX/spinax.IDX", idx);
  std::filesystem::remove(inst.Path("spinax.IND"));
}

struct Scenario {
  std::string keys;    // the whole run
  std::string before;  // the same up to the operation (it ends in the program, exit 99)
  // The collection: the sample, or `plants` laid out, in `memory` (SPINAX_MEMORY).
  int plants = 0;
  bool nearly_by_number = false;
  std::string memory = {};
  int end_exit = 99;  // 99: the keys end in the program; 0: they quit it
  long spread = 0;    // the points: every change (0), or so many spread evenly
  // A sort: the order it leaves SPINAX.IND valid for, and whether it goes
  // on the file (after its warning) rather than in memory.
  int sort_kind = 0;
  bool on_file = false;
  // The whole run sounds the error window's tone for its own sake too (the
  // clamp at the last plant, the warning before a sort on the file): a
  // failure at a change before `own_tone_from` (the first change so named,
  // as Changes names it; every change when empty) is counted against the
  // run before the operation, one from there on against the whole run.
  bool own_tone = false;
  std::string own_tone_from = {};
  // The day of the run (SPINAX_TODAY; the clock's when empty), and the
  // flowering after 2009 one plant already has (SPINAX.BLX made).
  std::string today = {};
  bool later_years = false;
};

struct Files {
  std::string dat, inf, ind, blx;
};
Files Read(const Installation& inst) {
  return {inst.drive_c().Read("SPINDEX/spinax.DAT"), inst.drive_c().Read("SPINDEX/spinax.INF"),
          inst.drive_c().Exists("SPINDEX/SPINAX.IND") ? inst.drive_c().Read("SPINDEX/SPINAX.IND") : "",
          inst.drive_c().Exists("SPINDEX/SPINAX.BLX") ? inst.drive_c().Read("SPINDEX/SPINAX.BLX") : ""};
}

std::string Screen(const RunResult& r) {
  return r.has_screen ? std::string(r.screen.pixels.begin(), r.screen.pixels.end()) : "";
}

// The points to try: every change from `first` to `last`, or `spread`
// points spread evenly over them.
std::vector<long> Points(long first, long last, long spread) {
  if (spread == 0) return Range(first, last);
  std::vector<long> at;
  const long step = std::max<long>(1, (last - first + 1) / spread);
  for (long n = first + step - 1; n <= last; n += step) at.push_back(n);
  return at;
}

Env MemoryOf(const Scenario& sc) {
  Env env = sc.memory.empty() ? Env{} : Env{{"SPINAX_MEMORY", sc.memory}};
  if (!sc.today.empty()) env["SPINAX_TODAY"] = sc.today;
  return env;
}

// The sample's first plant (number 6) flowered in April 2026 and in
// September 2015, written as the program writes them.
void WriteLaterYears(const Installation& inst) { AddFlowering(inst, 6, {{2026, 4}, {2015, 9}}); }

void Prepare(const Scenario& sc, const Installation& inst) {
  if (sc.plants > 0) LayOut(inst, sc.plants, sc.nearly_by_number);
  if (sc.later_years) WriteLaterYears(inst);
}

// The run up to the operation and the whole run, without faults: the files
// and the screen after each, the error tones of each, and the changes from
// the operation's first to the end of the run.
void Measure(const Scenario& sc, Reference& ref) {
  Installation inst;
  Prepare(sc, inst);
  const std::string log = inst.drive_c().path() + "/changes.txt";
  const RunResult r = inst.Run("spinax.EXE", {}, sc.before, With(CountingEnv(inst, log), MemoryOf(sc)));
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const Files old_files = Read(inst);
  Installation whole;
  Prepare(sc, whole);
  const std::string whole_log = whole.drive_c().path() + "/changes.txt";
  const RunResult w = whole.Run("spinax.EXE", {}, sc.keys, With(CountingEnv(whole, whole_log), MemoryOf(sc)));
  ASSERT_EQ(w.exit_code, sc.end_exit) << w.err;
  const Files new_files = Read(whole);
  const ChangeRange op = OperationChanges(Changes(log, inst.dir()), Changes(whole_log, whole.dir()));
  ref.Set("old.dat", old_files.dat);
  ref.Set("old.inf", old_files.inf);
  ref.Set("old.blx", old_files.blx);
  ref.Set("new.dat", new_files.dat);
  ref.Set("new.inf", new_files.inf);
  ref.Set("new.blx", new_files.blx);
  ref.Set("new.ind", new_files.ind);
  ref.Set("old.screen", Screen(r));
  ref.Set("new.screen", Screen(w));
  // The error tones a failure at change n must add to.
  const std::vector<std::string> changes = Changes(whole_log, whole.dir());
  long own_from = 1;
  if (sc.own_tone) {
    const auto named = std::find(changes.begin(), changes.end(), sc.own_tone_from);
    own_from = sc.own_tone_from.empty() || named == changes.end() ? std::numeric_limits<long>::max()
                                                                  : named - changes.begin() + 1;
    ASSERT_TRUE(sc.own_tone_from.empty() || named != changes.end()) << sc.own_tone_from;
  }
  ref.SetNumber("tones.from", own_from);
  ref.SetNumber("tones.before", static_cast<long>(ErrorTones(r)));
  ref.SetNumber("tones", static_cast<long>(ErrorTones(w)));
  ref.SetPoints(Points(static_cast<long>(op.first), CountLines(whole_log), sc.spread));
  ref.SetLog(whole_log, whole.dir());
}

FaultSweep Sweep(const std::string& name, size_t cases, const Scenario& sc) {
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.prepare = [sc](const Installation& inst) { Prepare(sc, inst); };
  s.run = [sc](const Installation& inst, const Env& env) {
    return inst.Run("spinax.EXE", {}, sc.keys, With(env, MemoryOf(sc)));
  };
  s.measure = [sc](Reference& ref) { Measure(sc, ref); };
  return s;
}

// Right after the faulty run, before any start mends anything: the bitmap
// on disk claims every number a plant carries, and every plant's notes are
// those of the collection the file is.
void ExpectOnDisk(const Installation& inst, const std::string& truth) {
  const Files now = Read(inst);
  const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  const std::string used = PlantsBitmap(now.dat);
  size_t short_at = 0;
  while (short_at < used.size() && short_at < idx.size() && (used[short_at] & ~idx[short_at]) == 0) ++short_at;
  EXPECT_EQ(short_at, used.size()) << "the bitmap claims less than the plants carry";
  for (const std::string& p : Records(now.dat, PlantRecord::kSize)) {
    const uint16_t n = NumberOf(p);
    EXPECT_EQ(InfoOf(now.inf, n), InfoOf(truth, n)) << "the notes of plant " << n << " are not in place";
  }
}

FaultSweep Rewrite(const std::string& name, size_t cases, const Scenario& sc) {
  FaultSweep s = Sweep(name, cases, sc);
  const FaultSweep::Measure measure = s.measure;
  s.measure = [measure, sc](Reference& ref) {
    measure(ref);
    ASSERT_NE(ref.Get("new.dat"), ref.Get("old.dat"));
    if (sc.sort_kind != 0) {
      ASSERT_EQ(LostPlants(ref.Get("old.dat"), ref.Get("new.dat")), 0u);
      ASSERT_EQ(ref.Get("new.ind").size(), store::JumpIndex::kSize);
      ASSERT_EQ(ref.Get("new.ind")[0], 1);
      ASSERT_EQ(ref.Get("new.ind")[1], sc.sort_kind);
      // The warning before a sort on the file sounds the tone.
      ASSERT_EQ(ref.Number("tones") - ref.Number("tones.before"), sc.on_file ? 1 : 0);
    }
    ASSERT_GT(ref.Points(FaultMode::kKill).size(), 6u);
  };
  s.check = [sc](const FaultRun& f) {
    const RunResult& faulty = f.result;
    const Files now = Read(f.inst);
    const bool is_new =
        ExpectOldOrNewCollection(now.dat, f.ref.Get("old.dat"), f.ref.Get("new.dat")) == Version::kNew;
    const std::string& truth = f.ref.Get(is_new ? "new.inf" : "old.inf");
    ExpectOnDisk(f.inst, truth);
    if (f.killed()) {
      EXPECT_NE(faulty.exit_code, sc.end_exit);
    } else {
      // Shown, and the program went on to the end of its keys.
      EXPECT_EQ(faulty.exit_code, sc.end_exit) << faulty.err;
      if (!is_new) {
        const long tones = f.ref.Number(f.at < f.ref.Number("tones.from") ? "tones.before" : "tones");
        EXPECT_GT(ErrorTones(faulty), static_cast<size_t>(tones)) << "the failure was not shown";
      }
      // The editor shows the plants as the file has them: what the run
      // before the operation showed beside the old file, what the whole
      // run showed beside the new one (where the two differ).
      const std::string screen = Screen(faulty);
      const std::string &old_screen = f.ref.Get("old.screen"), &new_screen = f.ref.Get("new.screen");
      if (!screen.empty() && old_screen != new_screen) {
        if (screen == old_screen) {
          EXPECT_FALSE(is_new) << "the editor shows the operation refused, but the file is the new one";
        }
        if (screen == new_screen) {
          EXPECT_TRUE(is_new) << "the editor shows the operation made, but the file is the old one";
        }
      }
    }
    // SPINAX.IND claims the new order only beside the file in it.
    if (sc.sort_kind != 0 && now.ind.size() == store::JumpIndex::kSize && now.ind[0] == 1) {
      EXPECT_TRUE(is_new);
      EXPECT_EQ(now.ind, f.ref.Get("new.ind"));
    }
    // The next start takes the files as they are and agrees with the plants.
    const RunResult next = f.inst.Run("spinax.EXE", {}, kQuit);
    EXPECT_EQ(next.exit_code, 0) << next.err;
    const Files mended = Read(f.inst);
    EXPECT_EQ(mended.dat, now.dat);
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(mended.dat));
    for (const std::string& p : Records(mended.dat, PlantRecord::kSize)) {
      const uint16_t n = NumberOf(p);
      EXPECT_EQ(InfoOf(mended.inf, n), InfoOf(truth, n)) << "the notes of plant " << n;
      EXPECT_FALSE(InfoOf(mended.inf, n).empty()) << "the notes of plant " << n << " are gone";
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
    ASSERT_TRUE(ref.Get("new.inf") != ref.Get("old.inf") || ref.Get("new.blx") != ref.Get("old.blx"));
    ASSERT_FALSE(ref.Points(FaultMode::kKill).empty());
  };
  // A plant's notes are its SPINAX.INF record and its years after 2009
  // together: the old ones or the new ones, never one without the other.
  s.check = [sc](const FaultRun& f) {
    const RunResult& faulty = f.result;
    const Files now = Read(f.inst);
    const std::string &old_inf = f.ref.Get("old.inf"), &new_inf = f.ref.Get("new.inf");
    const std::string &old_blx = f.ref.Get("old.blx"), &new_blx = f.ref.Get("new.blx");
    EXPECT_EQ(now.dat, f.ref.Get("old.dat")) << "the collection changed";
    EXPECT_EQ(now.inf.size(), old_inf.size());
    bool all_new = true;
    for (const std::string& p : Records(now.dat, PlantRecord::kSize)) {
      const uint16_t n = NumberOf(p);
      all_new = all_new && NotesOf(now.inf, now.blx, n) == NotesOf(new_inf, new_blx, n);
    }
    if (f.killed()) {
      EXPECT_NE(faulty.exit_code, 99);
    } else {
      EXPECT_EQ(faulty.exit_code, 99) << faulty.err;
      if (!all_new) {
        EXPECT_GT(ErrorTones(faulty), static_cast<size_t>(f.ref.Number("tones"))) << "the failure was not shown";
      }
    }
    // The next start opens the files as they are and keeps every note.
    const RunResult next = f.inst.Run("spinax.EXE", {}, kQuit, MemoryOf(sc));
    EXPECT_EQ(next.exit_code, 0) << next.err;
    const Files mended = Read(f.inst);
    EXPECT_EQ(mended.dat, now.dat);
    EXPECT_EQ(mended.inf, now.inf);
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(mended.dat));
    for (const std::string& p : Records(mended.dat, PlantRecord::kSize)) {
      const uint16_t n = NumberOf(p);
      const std::string notes_now = NotesOf(mended.inf, mended.blx, n);
      EXPECT_TRUE(notes_now == NotesOf(old_inf, old_blx, n) || notes_now == NotesOf(new_inf, new_blx, n))
          << "the notes of plant " << n << " are neither the old nor the new";
    }
  };
  return s;
}

// A note line, today's flowering (F2, Enter), CD 3 and picture 42 (F3)
// and the next family (F4), all in the window's buffer until it is left.
const std::string kNotes =
    "Enter\nF2\nF7\nCtrl+Y\ntext Hallo\nF2\nEnter\nEsc\nF3\ntext 3\nEnter\nDel\ntext 42\nEnter\nF4\nDown\nEnter\n";
// Today's flowering alone.
const std::string kTodayAlone = "Enter\nF2\nF7\nF2\nEnter\nEsc\n";
const char* const kIn1996 = "1996-06-15 10:00:00";
const char* const kIn2027 = "2027-05-20 10:00:00";

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {
      Rewrite("insert_F2_at_the_first_plant", 22, {.keys = "Enter\nF2\nF2\n", .before = "Enter\nF2\n"}),
      Rewrite("insert_F2_at_plant_30", 22, {.keys = "Enter\nDown*30\nF2\nF2\n", .before = "Enter\nDown*30\nF2\n"}),
      // The next new plant (F4 of the dictionary window), and Esc that
      // drops it again: while new plants are entered the backup takes
      // the notes too.
      Rewrite("insert_the_next_new_plant_F6_F4", 31,
              {.keys = "Enter\nDown*30\nF2\nF6\nF4\n", .before = "Enter\nDown*30\nF2\n"}),
      Rewrite("drop_the_next_new_plant_Esc", 29,
              {.keys = "Enter\nDown*30\nF2\nF6\nF4\nEsc\n", .before = "Enter\nDown*30\nF2\nF6\nF4\n"}),
      Rewrite("delete_F3_yes_at_the_first_plant", 26, {.keys = "Enter\nF2\nF3\ntext j\n", .before = "Enter\nF2\n"}),
      // The plant before it shown afterwards, with the clamp's tone.
      Rewrite("delete_F3_yes_at_the_last_plant", 26,
              {.keys = "Enter\nDown*61\nF2\nF3\ntext j\n", .before = "Enter\nDown*61\nF2\n", .own_tone = true}),
      // Leaving an unnamed new plant deletes it; then the program ends.
      Rewrite("leave_an_unnamed_plant_Esc_then_quit", 24,
              {.keys = "Enter\nF2\nF2\nEsc\nEsc\ntext j\n", .before = "Enter\nF2\nF2\n", .end_exit = 0}),
      Rewrite("sort_F4_species_then_quit", 28,
              {.keys = "Enter\nF2\nF4\nRight\nEnter\nEsc\nEsc\ntext j\n", .before = "Enter\nF2\n", .end_exit = 0,
               .sort_kind = 1}),
      Rewrite("sort_F4_in_memory", 23,
              {.keys = "Enter\nF2\nF4\nRight\nEnter\nwait 5000\n", .before = "Enter\nF2\n", .plants = 300, .sort_kind = 1}),
      // Every change of a sort on the file: a small collection nearly in
      // order, in too little memory for it (but for the windows); the
      // editor on a plant the sort moves; then the program ends.
      Rewrite("sort_F4_on_the_file_then_quit", 43,
              {.keys = "Enter\nDown*10\nF2\nF4\nF10\ntext j\nwait 5000\nEsc\nEsc\ntext j\n",
               .before = "Enter\nDown*10\nF2\n", .plants = 500, .nearly_by_number = true, .memory = "32K", .end_exit = 0,
               .sort_kind = 5, .on_file = true, .own_tone = true,
               .own_tone_from = "open /.spinax.DAT.new"}),
      // Deep exchanges of a large collection in no order, sampled (the
      // copy, the commit and the index are the small one's, tried at every
      // change); then the program ends.
      Rewrite("sort_F4_on_the_file_sampled_then_quit", 20,
              {.keys = "Enter\nF2\nF4\nLeft\nEnter\ntext j\nwait 5000\nEsc\nEsc\ntext j\n", .before = "Enter\nF2\n",
               .plants = 2000, .memory = "100K", .end_exit = 0, .spread = 20, .sort_kind = 4, .on_file = true, .own_tone = true,
               .own_tone_from = "open /.spinax.DAT.new"}),
      NotesWrite("notes_left_with_Esc", 4, {.keys = kNotes + "Esc\nEnter\n", .before = kNotes, .today = kIn1996}),
      // Today in 2027: the first flowering after 2009 makes SPINAX.BLX.
      NotesWrite("notes_and_the_first_year_after_2009", 7,
                 {.keys = kNotes + "Esc\nEnter\n", .before = kNotes, .today = kIn2027}),
      // A plant that flowered after 2009 already: its notes and a new year,
      // and a new year alone (its SPINAX.INF record as it was).
      NotesWrite("notes_and_a_later_year_beside_others", 5,
                 {.keys = kNotes + "Esc\nEnter\n", .before = kNotes, .today = kIn2027, .later_years = true}),
      NotesWrite("a_later_year_alone", 5,
                 {.keys = kTodayAlone + "Esc\nEnter\n", .before = kTodayAlone, .today = kIn2027, .later_years = true}),
      // The first plant's notes written on the way to the second's. Both get
      // the same line: when the step fails, the editor stays and its notes
      // open again, and the keys meant for the second plant give the first
      // what it had been given already.
      NotesWrite("notes_left_for_the_next_plant_PgDn", 7,
                 {.keys = "Enter\nF2\nF7\nCtrl+Y\ntext Erste\nPgDn\nCtrl+Y\ntext Erste\nEsc\nEnter\n",
                  .before = "Enter\nF2\nF7\nCtrl+Y\ntext Erste\n"}),
      // The same beside a plant's years after 2009, which go with its notes.
      NotesWrite("notes_for_the_next_plant_PgDn_beside_later_years", 9,
                 {.keys = "Enter\nF2\nF7\nCtrl+Y\ntext Erste\nPgDn\nCtrl+Y\ntext Erste\nEsc\nEnter\n",
                  .before = "Enter\nF2\nF7\nCtrl+Y\ntext Erste\n", .today = kIn2027, .later_years = true}),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(EditingFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
