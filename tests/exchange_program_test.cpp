// The export of the data exchange window in the real program (F3 on the
// browse screen, F4 in the list screen): the Works text file and the dBase
// table of the sample collection, line by line and read back by an
// independent reader, the overwrite question, the marked entries of a
// list, and an export killed or failed at each of its file changes, which
// leaves the old file or the new one.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "store/dbase_table.h"
#include "store/family_table.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"
#include "tests/support/shell.h"

namespace spx::testing {
namespace {

std::vector<store::PlantRecord> Plants(const Installation& inst) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  std::vector<store::PlantRecord> out;
  for (size_t at = 0; at + store::PlantRecord::kSize <= dat.size(); at += store::PlantRecord::kSize)
    out.push_back(store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + at));
  return out;
}

store::InfoFields Info(const Installation& inst, uint16_t n) {
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  return store::InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) + (n - 1u) * store::InfoRecord::kSize)
      .fields;
}

std::string FamilyName(const Installation& inst, uint8_t n) {
  const std::string fam = inst.drive_c().Read("SPINDEX/spinax.FAM");
  if (n == 0 || size_t{n} * 20 > fam.size()) return "";
  const size_t at = (n - 1u) * 20;
  return fam.substr(at + 1, static_cast<uint8_t>(fam[at]));
}

// The Works line of a plant as the export writes it.
std::string WorksLine(const Installation& inst, const store::PlantRecord& r) {
  const std::string t = "\t";
  return r.NAME.str() + t + r.SPEC.str() + t + static_cast<char>(r.KARTE) + t + static_cast<char>(r.ORT1) + t +
         static_cast<char>(r.ORT2) + t + r.ORT3.str() + t + r.ORT4.str() + t + r.SCHALE.str() + t +
         std::to_string(r.InfoNumber()) + t + FamilyName(inst, Info(inst, r.InfoNumber()).FamilyNumber) + "\r\n";
}

// The exports below are made on a day of 2027: the table carries the 27
// columns of the fixed layout, then a flowering column for each year
// 2001..2027 (the sample flowered no later).
const Env kIn2027 = {{"SPINAX_TODAY", "2027-03-01 10:00:00"}};
constexpr int kLastYear = 2027;
constexpr size_t kColumns = 27 + (kLastYear - 2000);
constexpr size_t kHeader = 897 + 32 * (kLastYear - 2000), kRecord = 380 + 12 * (kLastYear - 2000);

// F4 in the window switches to Works (the settings start with dBase).
const char* const kWorksExport = "Enter\nF3\nF4\nLeft\nEnter\ntext w\nEnter\n";
const char* const kDbaseExport = "Enter\nF3\ntext w\nEnter\n";

TEST(ExchangeProgram, TheWorksExportHasALineForEveryPlant) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, kWorksExport);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  std::string want;
  for (const store::PlantRecord& p : Plants(inst)) want += WorksLine(inst, p);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.TXT"), want);
}

TEST(ExchangeProgram, TheDbaseExportIsReadBackByAnotherProgram) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, kDbaseExport, kIn2027);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const std::string table = inst.drive_c().Read("SPINDEX/ORIGINAL.DBF");
  const std::vector<store::PlantRecord> plants = Plants(inst);
  ASSERT_EQ(table.size(), kHeader + plants.size() * kRecord + 1);
  EXPECT_EQ(table.back(), '\x1a');
  // Every record, byte for byte, as the layout puts a plant and its notes.
  const auto pad_right = [](std::string t, size_t n) { t.resize(n, ' '); return t; };
  const auto pad_left = [](const std::string& t, size_t n) { return std::string(n - t.size(), ' ') + t; };
  for (size_t i = 0; i < plants.size(); ++i) {
    const store::PlantRecord& p = plants[i];
    const store::InfoFields f = Info(inst, p.InfoNumber());
    std::string want = " " + pad_right(p.NAME.str(), 25) + pad_right(p.SPEC.str(), 25) +
                       static_cast<char>(p.KARTE) + static_cast<char>(p.ORT1) + static_cast<char>(p.ORT2) +
                       pad_left(p.ORT3.str(), 2) + pad_left(p.ORT4.str(), 2) + pad_left(p.SCHALE.str(), 2) +
                       pad_left(std::to_string(p.InfoNumber()), 4);
    for (const auto* line : {&f.INFO1, &f.INFO2, &f.INFO3, &f.INFO4}) want += pad_right(line->str(), 40);
    for (int y = 1990; y <= 2000; ++y)
      for (int m = 1; m <= 12; ++m) want += f.BloomBit(y, m) ? '1' : '0';
    want += std::to_string(f.CD_NR) + pad_left(std::to_string(f.BILD_NR), 4) +
            pad_right(FamilyName(inst, f.FamilyNumber), 19);
    for (int y = 2001; y <= kLastYear; ++y)
      for (int m = 1; m <= 12; ++m) want += f.BloomBit(y, m) ? '1' : '0';
    EXPECT_EQ(table.substr(kHeader + i * kRecord, kRecord), want) << "plant " << i;
  }
  // Python's dbfread, from Debian, sees every row and its values.
  const std::string script = inst.drive_c().path() + "/read.py";
  inst.drive_c().Write("read.py",
                       "import sys, dbfread\n"
                       "t = dbfread.DBF(sys.argv[1], encoding='cp437')\n"
                       "print(len(t.fields), len(list(t)))\n"
                       "for row in t: print(row['NAME'], row['SPEC'], row['IDENT'], row['BL95'], row['FAMILIE'])\n");
  const std::string out_file = inst.drive_c().path() + "/read.out";
  const std::string command = "/usr/bin/python3 " + script + " " + inst.Path("ORIGINAL.DBF") + " > " + out_file + " 2>&1";
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread is not installed";
  ASSERT_EQ(std::system(command.c_str()), 0) << inst.drive_c().Read("read.out");
  const std::string read = inst.drive_c().Read("read.out");
  EXPECT_EQ(read.substr(0, read.find('\n')), std::to_string(kColumns) + " " + std::to_string(plants.size()));
  // The first plant: Mammillaria bombycina, number 6, flowered March and April 1995.
  EXPECT_NE(read.find("Mammillaria bombycina 6 001100000000 Cactaceae"), std::string::npos) << read;
}

TEST(ExchangeProgram, AnExistingFileIsOverwrittenOnlyOnYes) {
  const struct {
    const char* answer;
    bool replaced;
  } cases[] = {{"text n\n", false}, {"text j\n", true}};
  for (const auto& c : cases) {
    Installation inst;
    inst.drive_c().Write("SPINDEX/SPINAX.TXT", "keep me\r\n");
    const RunResult r = inst.Run("spinax.EXE", {}, std::string(kWorksExport) + c.answer);
    ASSERT_EQ(r.exit_code, 99) << r.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.TXT") == "keep me\r\n", !c.replaced) << c.answer;
  }
}

// The settings' export format (the byte at 13 of SPINAX.CFG, 1 = Works)
// is the window's at the start; a switch there holds for the rest of the run.
TEST(ExchangeProgram, TheWindowStartsInTheSettingsFormatAndKeepsASwitch) {
  const std::string works_import = "Rebutia\tfiebrigii\tN\r\n";
  const struct {
    const char* what;
    char format;
    const char* keys;  // after the title's key
    const char* written;
    const char* not_written;
  } cases[] = {
      {"dBase set", 0, "F3\ntext w\nEnter\n", "ORIGINAL.DBF", "SPINAX.TXT"},
      {"Works set", 1, "F3\ntext w\nEnter\n", "SPINAX.TXT", "ORIGINAL.DBF"},
      {"Works set, dBase chosen in a window before", 1, "F3\nF4\nLeft\nEnter\nEsc\nF3\ntext w\nEnter\n",
       "ORIGINAL.DBF", "SPINAX.TXT"},
      // The import's name is looked up with the format's extension.
      {"Works set, an import", 1, "F3\ntext a\ntext import\nEnter\ntext n\n", "", ""},
  };
  for (const auto& c : cases) {
    Installation inst;
    std::string cfg = inst.drive_c().Read("SPINDEX/SPINAX.CFG");
    cfg[13] = c.format;
    inst.drive_c().Write("SPINDEX/SPINAX.CFG", cfg);
    inst.drive_c().Write("SPINDEX/IMPORT.TXT", works_import);
    const size_t plants = Plants(inst).size();
    const RunResult r = inst.Run("spinax.EXE", {}, std::string("Enter\n") + c.keys);
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    if (*c.written != '\0') {
      EXPECT_TRUE(inst.drive_c().Exists(std::string("SPINDEX/") + c.written)) << c.what;
      EXPECT_FALSE(inst.drive_c().Exists(std::string("SPINDEX/") + c.not_written)) << c.what;
    } else {
      ASSERT_EQ(Plants(inst).size(), plants + 1) << c.what;
      EXPECT_EQ(Plants(inst).back().NAME.str(), "Rebutia") << c.what;
    }
  }
  // The window's status line says so: WORKS, as after a switch to it.
  Installation inst;
  const RunResult switched = inst.Run("spinax.EXE", {}, "Enter\nF3\nF4\nLeft\nEnter\n");
  std::string cfg = inst.drive_c().Read("SPINDEX/SPINAX.CFG");
  cfg[13] = 1;
  inst.drive_c().Write("SPINDEX/SPINAX.CFG", cfg);
  const RunResult set = inst.Run("spinax.EXE", {}, "Enter\nF3\n");
  ASSERT_TRUE(switched.has_screen && set.has_screen);
  for (int y = 297; y <= 309; ++y)
    for (int x = 334; x <= 378; ++x)
      ASSERT_EQ(set.screen.pixels[static_cast<size_t>(y * 640 + x)], switched.screen.pixels[static_cast<size_t>(y * 640 + x)])
          << x << "," << y;
}

TEST(ExchangeProgram, TheListExportsItsMarkedEntries) {
  Installation inst;
  // The eight Mammillaria, the first two unmarked: six lines.
  const RunResult r =
      inst.Run("spinax.EXE", {}, "Enter\nF4\nF3\ntext Mam\nEnter\nSpace\nDown\nSpace\nF4\nEnter\n", kIn2027);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const std::string table = inst.drive_c().Read("SPINDEX/REPORT.DBF");
  EXPECT_EQ(table.size(), kHeader + 6 * kRecord + 1u);
  EXPECT_EQ(table.find("bombycina"), std::string::npos);
  EXPECT_NE(table.find("plumosa"), std::string::npos);
}

// An export killed or failed at any change leaves the old file or the new.
FaultSweep Export(const std::string& name, size_t cases, const std::string& keys, const std::string& file) {
  static const std::string old_bytes = "the export of last year\r\n";
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.prepare = [file](const Installation& inst) { inst.drive_c().Write("SPINDEX/" + file, old_bytes); };
  s.run = [keys](const Installation& inst, const Env& env) {
    return inst.Run("spinax.EXE", {}, keys + "text j\n", env);
  };
  s.measure = [file, prepare = s.prepare, run = s.run](Reference& ref) {
    Installation inst;
    prepare(inst);
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = run(inst, CountingEnv(inst, log));
    ASSERT_EQ(r.exit_code, 99) << r.err;
    ref.Set("new", inst.drive_c().Read("SPINDEX/" + file));
    ASSERT_NE(ref.Get("new"), old_bytes);
    ref.SetPoints(Range(1, CountLines(log)));
    ref.SetLog(log, inst.dir());
  };
  // The date in a table's header is today's in both runs.
  s.check = [file](const FaultRun& f) {
    ExpectOldOrNew(file, f.inst.drive_c().Read("SPINDEX/" + file), old_bytes, f.ref.Get("new"));
  };
  return s;
}

const std::vector<FaultSweep>& ExportSweeps() {
  static const std::vector<FaultSweep> sweeps = {
      Export("Works_file", 7, kWorksExport, "SPINAX.TXT"),
      Export("dBase_table", 15, kDbaseExport, "ORIGINAL.DBF"),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(ExportFaults, FaultPoint, ::testing::ValuesIn(FaultCases(ExportSweeps())), FaultCaseName);

// ---- the programs collectors use, reading the export and writing tables ----

bool Installed(const std::string& probe) {
  int status = 0;
  (void)Shell(probe + " >/dev/null 2>&1", &status);
  return status == 0;
}

std::string RightTrimmed(const std::string& t) { return t.substr(0, t.find_last_not_of(' ') + 1); }

// The values of every plant as SPINAX holds them (the 27 columns of the
// fixed layout, then the years 2001..2027), as a reader shows them: text in
// UTF-8 without the padding, numbers as numbers.
std::vector<std::array<std::string, kColumns>> Held(const Installation& inst) {
  std::vector<std::array<std::string, kColumns>> out;
  // A plant without a place has "**" there: no number, no value to a reader.
  const auto number = [](const std::string& t) {
    const std::string digits = t.substr(t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::string();
    return std::to_string(std::stoi(digits));
  };
  const auto text = [](const std::string& t) { return platform::Cp437ToUtf8(RightTrimmed(t)); };
  for (const store::PlantRecord& p : Plants(inst)) {
    const store::InfoFields f = Info(inst, p.InfoNumber());
    std::array<std::string, kColumns> v;
    v[0] = text(p.NAME.str());
    v[1] = text(p.SPEC.str());
    v[2] = std::string(1, static_cast<char>(p.KARTE));
    v[3] = std::string(1, static_cast<char>(p.ORT1));
    v[4] = std::string(1, static_cast<char>(p.ORT2));
    v[5] = number(p.ORT3.str());
    v[6] = number(p.ORT4.str());
    v[7] = number(p.SCHALE.str());
    v[8] = std::to_string(p.InfoNumber());
    v[9] = text(f.INFO1.str());
    v[10] = text(f.INFO2.str());
    v[11] = text(f.INFO3.str());
    v[12] = text(f.INFO4.str());
    for (int y = 0; y < 11; ++y)
      for (int m = 1; m <= 12; ++m) v[static_cast<size_t>(13 + y)] += f.BloomBit(1990 + y, m) ? '1' : '0';
    v[24] = std::to_string(f.CD_NR);
    v[25] = std::to_string(f.BILD_NR);
    v[26] = text(FamilyName(inst, f.FamilyNumber));
    for (int y = 2001; y <= kLastYear; ++y)
      for (int m = 1; m <= 12; ++m) v[static_cast<size_t>(26 + y - 2000)] += f.BloomBit(y, m) ? '1' : '0';
    out.push_back(v);
  }
  return out;
}

// The sample's notes carry umlauts and a degree sign: they must come out whole.
TEST(ExchangeReaders, DbfreadAndOgrinfoSeeEveryValueOfTheExportedTable) {
  Installation inst;
  ASSERT_EQ(inst.Run("spinax.EXE", {}, kDbaseExport, kIn2027).exit_code, 99);
  const std::vector<std::array<std::string, kColumns>> held = Held(inst);
  ASSERT_FALSE(held.empty());
  bool umlaut = false;
  for (const auto& v : held) umlaut = umlaut || v[9].find("\xc3") != std::string::npos || v[10].find("\xc3") != std::string::npos;
  ASSERT_TRUE(umlaut) << "the sample should hold notes with umlauts";
  // The code page is named beside the table for the readers that look for it.
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/ORIGINAL.CPG"), "437");
  const std::string table = inst.Path("ORIGINAL.DBF");
  int status = 0;
  if (Installed("/usr/bin/python3 -c 'import dbfread'")) {
    // Python's dbfread, told the code page: one line a row, the values apart.
    const std::string out = Shell(
        "/usr/bin/python3 -c \"import sys, dbfread\n"
        "for row in dbfread.DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict'):\n"
        "  print(chr(31).join('' if v is None else str(v) for v in row.values()))\" " + table + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string line;
    for (const auto& v : held) {
      ASSERT_TRUE(std::getline(lines, line));
      std::string want;
      for (size_t k = 0; k < kColumns; ++k) want += (k ? "\x1f" : "") + v[k];
      EXPECT_EQ(line, want);
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
  } else {
    ADD_FAILURE() << "python3-dbfread is not installed (scripts/setup installs it)";
  }
  if (Installed("ogrinfo --version")) {
    // GDAL, told nothing: it finds the code page in the side file.
    const std::string out = Shell("ogrinfo -al -q " + table + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("OGRFeature", 0) == 0) rows.emplace_back();
      const size_t equals = line.find(") = ");
      if (rows.empty() || line.rfind("  ", 0) != 0 || equals == std::string::npos) continue;
      rows.back().push_back(line.substr(equals + 4));
    }
    ASSERT_EQ(rows.size(), held.size()) << out;
    for (size_t p = 0; p < held.size(); ++p) {
      ASSERT_EQ(rows[p].size(), kColumns);
      for (size_t k = 0; k < kColumns; ++k)
        EXPECT_EQ(rows[p][k], held[p][k].empty() ? "(null)" : held[p][k]) << "plant " << p << ", column " << k;
    }
  } else {
    ADD_FAILURE() << "ogrinfo is not installed (scripts/setup installs gdal-bin)";
  }
}

// The header's date counts the years since 1900, as the readers do: a
// table exported in 2027 is one of 2027 to them, not of 1927.
TEST(ExchangeReaders, DbfreadAndOgrinfoSeeTheDayOfTheExport) {
  Installation inst;
  ASSERT_EQ(inst.Run("spinax.EXE", {}, kDbaseExport, {{"SPINAX_TODAY", "2027-03-01 10:00:00"}}).exit_code, 99);
  const std::string table = inst.Path("ORIGINAL.DBF");
  const struct {
    const char* reader;
    std::string probe, command, date;
  } readers[] = {
      {"dbfread", "/usr/bin/python3 -c 'import dbfread'",
       "/usr/bin/python3 -c \"import sys, dbfread; print(dbfread.DBF(sys.argv[1]).date)\" " + table, "2027-03-01\n"},
      {"ogrinfo", "ogrinfo --version", "ogrinfo -so -al " + table + " | grep DBF_DATE_LAST_UPDATE",
       "  DBF_DATE_LAST_UPDATE=2027-03-01\n"},
  };
  for (const auto& r : readers) {
    if (!Installed(r.probe)) {
      ADD_FAILURE() << r.reader << " is not installed (scripts/setup installs it)";
      continue;
    }
    int status = 0;
    const std::string out = Shell(r.command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << r.reader << ": " << out;
    EXPECT_EQ(out, r.date) << r.reader;
  }
}

// soffice with a private profile in the installation's drive, headless.
std::string Soffice(const Installation& inst, const std::string& arguments, int* status) {
  return Shell("cd " + inst.drive_c().path() + " && HOME=" + inst.drive_c().path() +
                   " soffice --headless -env:UserInstallation=file://" + inst.drive_c().path() + "/lo-profile " +
                   arguments + " 2>&1",
               status);
}

TEST(ExchangeReaders, LibreOfficeReadsTheWorksFileValueForValue) {
  if (!Installed("soffice --version")) {
    ADD_FAILURE() << "LibreOffice is not installed (scripts/setup installs libreoffice-calc-nogui)";
    return;
  }
  Installation inst;
  ASSERT_EQ(inst.Run("spinax.EXE", {}, kWorksExport).exit_code, 99);
  // Told what a Works user tells it: tabs, code page 437, every column text.
  std::string columns;
  for (int k = 1; k <= 10; ++k) columns += (k > 1 ? "/" : "") + std::to_string(k) + "/2";
  int status = 0;
  const std::string out = Soffice(inst,
                                  "--infilter='Text - txt - csv (StarCalc):9,34,3,1," + columns +
                                      "' --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76,1' --outdir out " +
                                      inst.Path("SPINAX.TXT"),
                                  &status);
  ASSERT_EQ(status, 0) << out;
  std::istringstream lines(inst.drive_c().Read("out/SPINAX.csv"));
  std::string line;
  const std::vector<std::array<std::string, kColumns>> held = Held(inst);
  const std::vector<store::PlantRecord> plants = Plants(inst);
  for (size_t p = 0; p < plants.size(); ++p) {
    ASSERT_TRUE(std::getline(lines, line)) << "plant " << p;
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) {
      if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
      cells.push_back(cell);
    }
    // An empty last cell (a plant without family) leaves no text behind the tab.
    if (cells.size() < 10) cells.resize(10);
    const store::PlantRecord& r = plants[p];
    const std::vector<std::string> want = {held[p][0], held[p][1], held[p][2], held[p][3], held[p][4],
                                           platform::Cp437ToUtf8(r.ORT3.str()), platform::Cp437ToUtf8(r.ORT4.str()),
                                           platform::Cp437ToUtf8(r.SCHALE.str()), held[p][8], held[p][26]};
    EXPECT_EQ(cells, want) << "plant " << p;
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

// Tables that GDAL and LibreOffice make from a spreadsheet's CSV of the same
// 27 columns: each is read in, or refused as a table that does not fit,
// leaving the collection as it was; never anything in between.
TEST(ExchangeReaders, TablesMadeByGdalAndLibreOfficeImportOrAreRefused) {
  const char* const kCsv =
      "NAME,SPEC,KARTE,ORT1,ORT2,ORT3,ORT4,SCHALE,IDENT,INFO1,INFO2,INFO3,INFO4,BL90,BL91,BL92,BL93,BL94,BL95,"
      "BL96,BL97,BL98,BL99,BL00,CD_NR,BILD_NR,FAMILIE\n"
      "Rebutia,fiebrigii,N,A,B,1,2,3,9,\"S\xc3\xb6hnel, 6-8 \xc2\xb0" "C\",,,,000000000000,000000000000,000000000000,"
      "000000000000,000000000000,000000000000,000000000000,000000000000,000000000000,000000000000,000000000000,1,12,"
      "Cactaceae\n"
      "Lithops,lesliei,S,C,D,4,5,6,31,Bl\xc3\xbc" "te gelb,,,,000010000000,000000000000,000000000000,000000000000,"
      "000000000000,000000000000,000000000000,000000000000,000000000000,000000000000,000000000000,0,0,Aizoaceae\n";
  // GDAL told the columns' types and widths (its .csvt side file) makes the
  // table as SPINAX writes it, which must be read in.
  std::string csvt;
  for (const store::DbaseColumn& c : store::kDbaseColumns)
    csvt += std::string(csvt.empty() ? "" : ",") + (c.type == 'C' ? "\"String(" : "\"Integer(") +
            std::to_string(c.length) + ")\"";
  struct Maker {
    const char* what;
    const char* probe;
    std::string command;  // makes made/rows.dbf from rows.csv in the drive's root
    bool with_types;
  } makers[] = {
      {"GDAL", "ogr2ogr --version", "ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=CP437 made rows.csv", false},
      {"GDAL with the column types", "ogr2ogr --version",
       "ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=CP437 made rows.csv", true},
      {"LibreOffice", "soffice --version", "", false},
  };
  for (const Maker& m : makers) {
    if (!Installed(m.probe)) {
      ADD_FAILURE() << m.what << " is not installed (scripts/setup installs it)";
      continue;
    }
    Installation inst;
    inst.drive_c().Write("rows.csv", kCsv);
    if (m.with_types) inst.drive_c().Write("rows.csvt", csvt);
    int status = 0;
    const std::string out =
        m.command.empty()
            ? Soffice(inst, "--infilter='Text - txt - csv (StarCalc):44,34,76,1' --convert-to dbf:dBase:IBM_437 --outdir made rows.csv",
                      &status)
            : Shell("cd " + inst.drive_c().path() + " && " + m.command + " 2>&1", &status);
    ASSERT_EQ(status, 0) << m.what << ": " << out;
    inst.drive_c().Write("SPINDEX/MADE.DBF", inst.drive_c().Read("made/rows.dbf"));
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    const RunResult r =
        inst.Run("spinax.EXE", {}, "Enter\nF3\ntext r\ntext made\nEnter\ntext n\nEsc\ntext j\n");
    EXPECT_EQ(r.exit_code, 0) << m.what << r.err;
    const std::vector<store::PlantRecord> plants = Plants(inst);
    if (inst.drive_c().Read("SPINDEX/spinax.DAT") == dat) {
      EXPECT_FALSE(m.with_types) << m.what << ": a table of the very layout is refused";
      bool status_tone = false;
      for (const auto& tone : r.tones) status_tone = status_tone || tone == std::pair<unsigned, unsigned>{1000, 100};
      EXPECT_TRUE(status_tone) << m.what << ": refused without its status message";
      std::printf("[ exchange ] the table %s makes is refused as not fitting\n", m.what);
      std::fflush(stdout);
    } else {
      ASSERT_EQ(plants.size(), 2u) << m.what;
      EXPECT_EQ(plants[0].NAME.str(), "Rebutia") << m.what;
      EXPECT_EQ(plants[1].SPEC.str(), "lesliei") << m.what;
      EXPECT_EQ(RightTrimmed(Info(inst, plants[0].InfoNumber()).INFO1.str()), platform::Utf8ToCp437("S\xc3\xb6hnel, 6-8 \xc2\xb0" "C"))
          << m.what;
      std::printf("[ exchange ] the table %s makes is read in\n", m.what);
      std::fflush(stdout);
    }
  }
}

}  // namespace
}  // namespace spx::testing
