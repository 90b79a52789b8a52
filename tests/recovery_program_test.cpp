// The real program at start-up after damage and after a killed run: the
// notes survive a damaged bitmap, and a restore of the working copy is
// finished whatever moment the run before it was killed at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/text_table.h"
#include "platform/dos_files.h"
#include "store/plant_record.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;

// The bitmap of the numbers the installation's plants carry.
std::string PlantsBitmap(const Installation& inst) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  std::string bitmap(1024, '\0');
  for (size_t at = 0; at + store::PlantRecord::kSize <= dat.size(); at += store::PlantRecord::kSize) {
    const uint16_t n = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + at).InfoNumber();
    if (n != 0) bitmap[n / 8] = static_cast<char>(bitmap[n / 8] | (1 << (n % 8)));
  }
  return bitmap;
}

const char* const kQuit = "Enter\nEsc\ntext j\n";

TEST(StartUpRepair, ADamagedBitmapIsMendedFromThePlantsAndNoNoteIsLost) {
  struct Case {
    const char* what;
    size_t byte;
    char value;
  } cases[] = {
      {"a byte far past the plants set", 500, '\xff'},
      {"the last used byte cleared", 0, '\0'},  // byte filled in below
      {"a used bit lost in the middle", 1, '\0'},
  };
  for (Case k : cases) {
    Installation inst;
    const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
    const std::string good = PlantsBitmap(inst);
    ASSERT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX"), good);
    if (k.byte == 0) k.byte = good.find_last_not_of('\0');
    std::string damaged = good;
    damaged[k.byte] = k.value;
    inst.drive_c().Write("SPINDEX/spinax.IDX", damaged);
    const RunResult r = inst.Run("spinax.EXE", {}, kQuit);
    EXPECT_EQ(r.exit_code, 0) << k.what << r.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf) << k.what;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX"), good) << k.what;
    EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.IN~")) << k.what;
  }
}

TEST(StartUpRepair, RecordsNoPlantUsesAreCutOnlyAfterTheFileIsKept) {
  Installation inst;
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  // Three records past the highest plant: numbers handed out by a run that
  // ended before it wrote its bitmap.
  const std::string longer = inf + inf.substr(0, 3 * 199);
  inst.drive_c().Write("SPINDEX/spinax.INF", longer);
  const RunResult r = inst.Run("spinax.EXE", {}, kQuit);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.IN~"), longer);
  // The notice that says so: Tone(1000, 100) before the title's key.
  bool notice = false;
  for (const auto& t : r.tones) notice = notice || t == std::pair<unsigned, unsigned>{1000, 100};
  EXPECT_TRUE(notice);
}

// The working copy made before an import stays after a clean end: the
// next start offers it for what it is, in either text set, restores it on
// yes and drops it on no, and then shows the title until a key.
TEST(StartUpRepair, TheWorkingCopyOfAnImportIsOfferedForWhatItIsThenTheTitle) {
  const struct {
    const char* set;
    const char* table;  // beside the distribution; empty: the installed German one
    const char* import_word;
    const char* since_word;  // what a restore drops
  } sets[] = {
      {"German", "", "Import", "seither"},
      {"English", "texts/english/SPINAX.HLP", "import", "since"},
  };
  for (const auto& set : sets) {
    for (const bool yes : {true, false}) {
      const auto lay_out = [&](const Installation& inst) {
        if (*set.table != '\0')
          fs::copy_file(fs::path(SPINAX_DIST_DIR).parent_path() / set.table, inst.Path("spinax.HLP"),
                        fs::copy_options::overwrite_existing);
      };
      const std::string what = std::string(set.set) + (yes ? ", yes" : ", no");
      Installation fresh;
      lay_out(fresh);
      const RunResult title = fresh.Run("spinax.EXE", {}, "");
      ASSERT_TRUE(title.has_screen) << what;

      Installation inst;
      lay_out(inst);
      const std::string before = inst.drive_c().Read("SPINDEX/spinax.DAT");
      // A Works file appended after yes to the working copy, then a clean end.
      inst.drive_c().Write("SPINDEX/IMPORT.TXT", "Rebutia\tfiebrigii\tN\r\n");
      const RunResult imported =
          inst.Run("spinax.EXE", {}, "Enter\nF3\nF4\nLeft\nEnter\ntext a\ntext import\nEnter\ntext j\nEsc\ntext j\n");
      ASSERT_EQ(imported.exit_code, 0) << what << imported.err;
      const std::string after = inst.drive_c().Read("SPINDEX/spinax.DAT");
      ASSERT_EQ(after.size(), before.size() + store::PlantRecord::kSize) << what;
      ASSERT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.$AT")) << what;

      // The question's two lines, as the installation has them.
      platform::DosFs files{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
      ASSERT_EQ(files.ChDir("C:\\SPINDEX"), platform::io::kOk);
      base::TextTable texts;
      ASSERT_TRUE(texts.Load(files).ok()) << what;
      const std::string question = texts.S41(5) + " " + texts.S41(6);
      EXPECT_NE(question.find(set.import_word), std::string::npos) << what << ": " << question;
      EXPECT_NE(question.find(set.since_word), std::string::npos) << what << ": " << question;

      const RunResult next = inst.Run("spinax.EXE", {}, yes ? "text j\n" : "text n\n");
      EXPECT_EQ(next.exit_code, 99) << what << next.err;
      bool asked = false;
      for (const auto& t : next.tones) asked = asked || t == std::pair<unsigned, unsigned>{800, 200};
      EXPECT_TRUE(asked) << what;
      ASSERT_TRUE(next.has_screen) << what;
      EXPECT_TRUE(next.screen.pixels == title.screen.pixels) << what << ": the title waits for its key";
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), yes ? before : after) << what;
      EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.$AT")) << what;
    }
  }
}

// The working copy differs from the collection in one plant's name and in
// one note, so every one of the three files tells old from restored.
struct Recovery {
  Recovery() {
    const Installation probe;
    old_dat = probe.drive_c().Read("SPINDEX/spinax.DAT");
    old_idx = probe.drive_c().Read("SPINDEX/spinax.IDX");
    old_inf = probe.drive_c().Read("SPINDEX/spinax.INF");
    new_dat = old_dat;
    new_dat.replace(1, 5, "Zzzzz");
    new_inf = old_inf;
    new_inf.replace(3, 7, "RESTORE");
    new_idx = old_idx;  // the same numbers in use
  }
  void LayOut(const Installation& inst) const {
    inst.drive_c().Write("SPINDEX/SPINAX.$AT", new_dat);
    inst.drive_c().Write("SPINDEX/SPINAX.$DX", new_idx);
    inst.drive_c().Write("SPINDEX/SPINAX.$NF", new_inf);
  }
  // "old", "restored", or what is mixed.
  std::string State(const Installation& inst) const {
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
    const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
    if (dat == old_dat && idx == old_idx && inf == old_inf) return "old";
    if (dat == new_dat && idx == new_idx && inf == new_inf) return "restored";
    return std::string("mixed: collection ") + (dat == new_dat ? "restored" : dat == old_dat ? "old" : "other") +
           ", notes " + (inf == new_inf ? "restored" : inf == old_inf ? "old" : "other");
  }
  std::string old_dat, old_idx, old_inf, new_dat, new_idx, new_inf;
};

const Recovery& TheSet() {
  static const Recovery set;
  return set;
}

// Yes to the question: the working copy is restored; the title's key,
// then quit.
const char* const kYes = "text j\nEnter\nEsc\ntext j\n";
// The next start, asked or not: No and the title's key, then quit (not
// asked, the 'n' is the title's key and Esc answers the quit question).
const char* const kNo = "text n\nEsc\nEsc\ntext j\n";

// A restore killed or failed at any file change is finished or never begun.
const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = [] {
    FaultSweep s;
    s.name = "restore_of_the_working_copy";
    s.cases = {{FaultMode::kKill, 28}, {FaultMode::kEio, 28}};
    s.prepare = [](const Installation& inst) { TheSet().LayOut(inst); };
    s.run = [](const Installation& inst, const Env& env) { return inst.Run("spinax.EXE", {}, kYes, env); };
    s.measure = [](Reference& ref) {
      const Recovery& set = TheSet();
      Installation inst;
      set.LayOut(inst);
      const std::string log = inst.drive_c().path() + "/changes.txt";
      const RunResult r = inst.Run("spinax.EXE", {}, kYes, CountingEnv(inst, log));
      ASSERT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(set.State(inst), "restored");
      ASSERT_GT(CountLines(log), 8);  // the mark, three files, the working copy's removal
      for (const char* file : {"spinax.DAT", "spinax.INF", "SPINAX.$RS"})
        EXPECT_GE(ExpectDurableReplacements(log, inst.Path(file)), 1u) << file;
      ref.SetPoints(Range(1, CountLines(log)));
      ref.SetLog(log, inst.dir());
    };
    s.check = [](const FaultRun& f) {
      if (f.killed()) {
        EXPECT_NE(f.result.exit_code, 0);
      }
      const RunResult next = f.inst.Run("spinax.EXE", {}, kNo);
      EXPECT_EQ(next.exit_code, 0) << next.err;
      const std::string state = TheSet().State(f.inst);
      EXPECT_TRUE(state == "old" || state == "restored") << state;
      EXPECT_FALSE(f.inst.drive_c().Exists("SPINDEX/SPINAX.$RS"));
    };
    return std::vector<FaultSweep>{s};
  }();
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(RestoreFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
