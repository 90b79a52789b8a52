// The import replacing and appending a small Works file and a small dBase
// table, killed, and failed with an I/O error or a full disk, at every
// file change of the run: once the real program has started on the files
// again, the collection file is exactly the old one or the new one, no
// plant is lost, every plant has the notes of that collection under its
// number, the bitmap holds the plants' numbers and no restore is pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "store/dbase_table.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/faults.h"
#include "tests/support/flowering.h"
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

// later_years: the table has the year columns to 2027, and its rows
// flowered in March 2027.
void WriteTable(const Installation& inst, bool later_years) {
  platform::DosFs files{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  ASSERT_EQ(files.ChDir("C:\\SPINDEX"), platform::io::kOk);
  store::DbaseTable table(files);
  const int last_year = later_years ? 2027 : store::kDbaseFixedLastYear;
  ASSERT_TRUE(table.Create("IMPORT.DBF", last_year).ok());
  const std::vector<std::vector<std::string>> rows = {
      {"Rebutia", "fiebrigii", "N", "A", "B", " 1", " 2", " 3", "   9", "a note"},
      {"Lithops", "lesliei", "S"},
      {"Aloe", "ferox", "A", "", "", "", "", "", "   6"},
  };
  for (const auto& row : rows) {
    std::vector<uint8_t> record(store::DbaseRecordLength(last_year), ' ');
    for (size_t k = 0; k < row.size(); ++k)
      std::copy(row[k].begin(), row[k].end(), record.begin() + store::DbaseColumnOffset(static_cast<int>(k)));
    record[store::DbaseColumnOffset(13) + 4] = '1';  // flowered May 1990
    if (later_years) {
      const size_t bl27 = store::kDbaseRecordLength + 26u * 12u;
      std::fill(record.begin() + static_cast<std::ptrdiff_t>(store::kDbaseRecordLength), record.end(), '0');
      record[bl27 + 2] = '1';
    }
    ASSERT_TRUE(table.WriteRecord(record).ok());
  }
  ASSERT_TRUE(table.Finish(platform::DateTime{}).ok());
}

struct Scenario {
  bool works;
  const char* action;   // "r" or "a"
  bool forced = false;  // at start-up, in place of an unusable collection file
  // The collection's first plant flowered after 2009 (SPINAX.BLX), and so
  // did the table's rows.
  bool later_years = false;
};

std::string Keys(const Scenario& s) {
  if (s.forced)
    return std::string("Enter\n") + (s.works ? "F4\nLeft\nEnter\n" : "") + "text import\nEnter\nEsc\ntext j\n";
  return std::string("Enter\nF3\n") + (s.works ? "F4\nLeft\nEnter\n" : "") + "text " + s.action +
         "\ntext import\nEnter\ntext n\nEsc\ntext j\n";
}

void Prepare(const Installation& inst, const Scenario& s) {
  if (s.works) inst.drive_c().Write("SPINDEX/IMPORT.TXT", kWorks);
  else WriteTable(inst, s.later_years);
  if (s.later_years) AddFlowering(inst, 6, {{2026, 4}, {2015, 9}});
  if (s.forced) std::filesystem::resize_file(inst.Path("spinax.DAT"), 65);
}

// What the files say after the next start: "" when all is well.
std::string Blx(const Installation& inst) {
  return inst.drive_c().Exists("SPINDEX/SPINAX.BLX") ? inst.drive_c().Read("SPINDEX/SPINAX.BLX") : "";
}

std::string Check(const Installation& inst, const Reference& ref) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const std::string blx = Blx(inst);
  const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  const bool is_new = ExpectOldOrNewCollection(dat, ref.Get("old.dat"), ref.Get("new.dat")) == Version::kNew;
  // An unusable collection file left as it was: the notes are the old ones.
  if (!is_new && dat.size() % PlantRecord::kSize != 0) {
    if (inf != ref.Get("old.inf") || idx != ref.Get("old.idx"))
      return "the info files of the unusable collection are not the old ones";
    if (inst.drive_c().Exists("SPINDEX/SPINAX.$RS")) return "a restore is still pending";
    return "";
  }
  const std::string& truth = ref.Get(is_new ? "new.inf" : "old.inf");
  const std::string& truth_blx = ref.Get(is_new ? "new.blx" : "old.blx");
  for (const std::string& p : Records(dat, PlantRecord::kSize)) {
    const uint16_t n = NumberOf(p);
    if (NotesOf(inf, blx, n) != NotesOf(truth, truth_blx, n) || InfoOf(inf, n).empty())
      return "the notes of plant " + std::to_string(n) + " are not that collection's";
  }
  if (idx != PlantsBitmap(dat)) return "the bitmap does not hold the plants' numbers";
  if (inst.drive_c().Exists("SPINDEX/SPINAX.$RS")) return "a restore is still pending";
  return "";
}

FaultSweep Import(const std::string& name, size_t cases, const Scenario& sc) {
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.prepare = [sc](const Installation& inst) { Prepare(inst, sc); };
  s.run = [sc](const Installation& inst, const Env& env) { return inst.Run(Probe(inst), {}, Keys(sc), env); };
  s.measure = [sc](Reference& ref) {
    Installation inst;
    Prepare(inst, sc);
    ref.Set("old.dat", inst.drive_c().Read("SPINDEX/spinax.DAT"));
    ref.Set("old.inf", inst.drive_c().Read("SPINDEX/spinax.INF"));
    ref.Set("old.idx", inst.drive_c().Read("SPINDEX/spinax.IDX"));
    ref.Set("old.blx", Blx(inst));
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = inst.Run(Probe(inst), {}, Keys(sc), CountingEnv(inst, log));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ref.Set("new.dat", inst.drive_c().Read("SPINDEX/spinax.DAT"));
    ref.Set("new.inf", inst.drive_c().Read("SPINDEX/spinax.INF"));
    ref.Set("new.blx", Blx(inst));
    ASSERT_NE(ref.Get("new.dat"), ref.Get("old.dat")) << "the import made no change";
    ASSERT_GT(CountLines(log), 10);  // the backups, the mark, the notes, the file, the end
    ref.SetPoints(Range(1, CountLines(log)));
    ref.SetLog(log, inst.dir());
  };
  s.check = [sc](const FaultRun& f) {
    if (f.killed()) {
      EXPECT_NE(f.result.exit_code, 0);
    }
    RunResult next = f.inst.Run("spinax.EXE", {}, kQuit);
    // A start cut off after its minute on a machine this loaded is started
    // once more: one that really hangs is cut off again.
    if (next.err.find("killed after 60 s") != std::string::npos) next = f.inst.Run("spinax.EXE", {}, kQuit);
    // Still unusable: the next start asks for the import again and Esc ends it.
    const bool still_unusable = sc.forced && f.inst.drive_c().Read("SPINDEX/spinax.DAT") == f.ref.Get("old.dat");
    EXPECT_EQ(next.exit_code, still_unusable ? 7 : 0) << next.err;
    EXPECT_EQ(Check(f.inst, f.ref), "") << " (" << f.result.exit_code << ")";
  };
  return s;
}

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {
      Import("replacing_by_a_Works_file", 53, {true, "r"}),
      Import("appending_a_Works_file", 40, {true, "a"}),
      Import("replacing_by_a_dBase_table", 53, {false, "r"}),
      Import("appending_a_dBase_table", 40, {false, "a"}),
      Import("a_Works_file_in_place_of_an_unusable_collection", 53, {true, "r", true}),
      Import("a_dBase_table_in_place_of_an_unusable_collection", 53, {false, "r", true}),
      // Years after 2009 in the collection and in the table's year columns.
      Import("replacing_by_a_dBase_table_beside_later_years", 65, {false, "r", false, true}),
      Import("appending_a_dBase_table_beside_later_years", 47, {false, "a", false, true}),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(ImportFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
