// The import of the data exchange window in the whole program (R and A of
// F3): an export read back in place of the collection, every rejection of a
// row with its status message and the collection as before, and the rows'
// rules as the collection shows them afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_table.h"
#include "platform/dos_files.h"
#include "store/dbase_table.h"
#include "store/info_files.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/flowering.h"
#include "tests/support/installation.h"
#include "tests/support/shell.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;
using store::PlantRecord;

// SPINAX with its import connected, as an installed program is run.
std::string Probe(const Installation& inst) { return fs::relative(IMPORT_PROBE, inst.dir()).string(); }

// The day the runs have: exports in 2027 carry the years to 2027.
const char* const kToday = "2027-05-20 10:00:00";

RunResult RunImport(const Installation& inst, const std::string& keys) {
  const std::string log = inst.drive_c().path() + "/editor.txt";
  return inst.Run(Probe(inst), {}, keys, {{"IMPORT_EDITOR_LOG", log}, {"SPINAX_TODAY", kToday}});
}

std::vector<PlantRecord> Plants(const Installation& inst) {
  // A collection made anew takes the name as the program gives it.
  const std::string dat = inst.drive_c().Read(fs::exists(inst.Path("spinax.DAT")) ? "SPINDEX/spinax.DAT" : "SPINDEX/SPINAX.DAT");
  std::vector<PlantRecord> out;
  for (size_t at = 0; at + PlantRecord::kSize <= dat.size(); at += PlantRecord::kSize)
    out.push_back(PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + at));
  return out;
}

store::InfoFields Info(const Installation& inst, uint16_t n) {
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  if (n == 0 || size_t{n} * store::InfoRecord::kSize > inf.size()) return {};
  return store::InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) + (n - 1u) * store::InfoRecord::kSize)
      .fields;
}

platform::DosFs Files(const Installation& inst) {
  platform::DosFs files{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  EXPECT_EQ(files.ChDir("C:\\SPINDEX"), platform::io::kOk);
  return files;
}

// The status message of a reason, as the installed text table has it.
std::string StatusText(const Installation& inst, int reason) {
  platform::DosFs files = Files(inst);
  base::TextTable texts;
  EXPECT_TRUE(texts.Load(files).ok());
  return texts.Text(base::TextId{&base::text_layout::kS21, reason});
}

// What the editor would have been started with: the program, then the
// file, the line and the reason with blanks as '_'.
std::string EditorCall(const Installation& inst, int line, int reason) {
  std::string why = StatusText(inst, reason);
  for (char& c : why)
    if (c == ' ') c = '_';
  return "SPINAXED.EXE |IMPORT.TXT " + std::to_string(line) + " " + why + "\n";
}

// A dBase table of the first `columns` columns of the layout, one row a
// vector of field texts (missing ones empty), built byte by byte.
void WriteTable(const Installation& inst, int columns, const std::vector<std::vector<std::string>>& rows) {
  std::string t(32, '\0');
  uint16_t record_length = 1;
  for (int k = 0; k < columns; ++k) {
    std::string d(32, '\0');
    const store::DbaseColumn& c = store::kDbaseColumns[static_cast<size_t>(k)];
    d.replace(0, std::string(c.name).size(), c.name);
    d[11] = c.type;
    d[16] = static_cast<char>(c.length);
    t += d;
    record_length = static_cast<uint16_t>(record_length + c.length);
  }
  t += '\x0d';
  const auto header = static_cast<uint16_t>(t.size());
  t[0] = 3;
  for (size_t i = 0; i < 4; ++i) t[4 + i] = static_cast<char>(rows.size() >> (8 * i));
  t[8] = static_cast<char>(header & 0xFF);
  t[9] = static_cast<char>(header >> 8);
  t[10] = static_cast<char>(record_length & 0xFF);
  t[11] = static_cast<char>(record_length >> 8);
  for (const auto& row : rows) {
    std::string r = " ";
    for (int k = 0; k < columns; ++k) {
      const size_t length = store::kDbaseColumns[static_cast<size_t>(k)].length;
      std::string field = static_cast<size_t>(k) < row.size() ? row[static_cast<size_t>(k)] : "";
      field.resize(length, ' ');
      r += field;
    }
    t += r;
  }
  t += '\x1a';
  inst.drive_c().Write("SPINDEX/IMPORT.DBF", t);
}

// The keys: the title, F3, the action, the file IMPORT, no working copy.
std::string Keys(const char* action, bool works) {
  return std::string("Enter\nF3\n") + (works ? "F4\nLeft\nEnter\n" : "") + "text " + action +
         "\ntext import\nEnter\ntext n\n";
}

// A plant without a place ("*" rows, "**" columns) comes back with the
// place O1 to O1 the rows' rules give a place that is no number; every
// other plant comes back byte for byte.
PlantRecord AsImported(PlantRecord p) {
  if (p.ORT1 == '*') {
    p.ORT1 = 'O';
    p.ORT2 = 'O';
    p.ORT3.bytes = {1, '1', 0};  // as a fresh record has it, nothing behind the text
    p.ORT4.bytes = {1, '1', 0};
  }
  return p;
}

// An export in each format read back at once in place of the collection,
// in an installation without the dictionary (a plant without a family
// stays without one).
struct RoundTrip {
  const char* format;
  const char* keys;
  bool notes_carried;  // the dBase table holds the notes, the Works file only the family
};
const RoundTrip kRoundTrips[] = {
    {"Works", "Enter\nF3\nF4\nLeft\nEnter\ntext w\nEnter\nF3\ntext r\nEnter\ntext n\n", false},
    {"dBase", "Enter\nF3\ntext w\nEnter\nF3\ntext r\nEnter\ntext n\n", true},
};

void DropDictionary(const Installation& inst) {
  fs::remove(inst.Path("spinax.DCT"));
  fs::remove(inst.Path("spinax.CTL"));
}

TEST(ImportProgram, AnExportReadBackGivesTheSameCollection) {
  for (const RoundTrip& c : kRoundTrips) {
    Installation inst;
    DropDictionary(inst);
    const std::vector<PlantRecord> before = Plants(inst);
    std::vector<store::InfoFields> notes;
    int placeless = 0;
    for (const PlantRecord& p : before) {
      notes.push_back(Info(inst, p.InfoNumber()));
      placeless += p.ORT1 == '*' ? 1 : 0;
    }
    ASSERT_GT(placeless, 0);
    ASSERT_LT(placeless, static_cast<int>(before.size()) / 2);
    const RunResult r = RunImport(inst, c.keys);
    ASSERT_EQ(r.exit_code, 99) << c.format << r.err;
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    ASSERT_EQ(dat.size(), before.size() * PlantRecord::kSize) << c.format;
    for (size_t i = 0; i < before.size(); ++i) {
      const auto bytes = AsImported(before[i]).Bytes();
      EXPECT_EQ(dat.substr(i * PlantRecord::kSize, PlantRecord::kSize), std::string(bytes.begin(), bytes.end()))
          << c.format << " plant " << i;
    }
    for (size_t i = 0; i < before.size(); ++i) {
      const store::InfoFields now = Info(inst, before[i].InfoNumber());
      if (c.notes_carried) {
        EXPECT_EQ(now, notes[i]) << c.format << " plant " << before[i].InfoNumber();
      } else {
        EXPECT_EQ(now.FamilyNumber, notes[i].FamilyNumber) << c.format << " plant " << before[i].InfoNumber();
      }
    }
    EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.$RS")) << c.format;
  }
}

// A full collection of 8,184 plants (every number the import checks), with
// umlauts, places, pots, flowering, photos and families, exported and read
// back in place of itself in both formats.
void LayOutFullCollection(const Installation& inst) {
  static const char* const kGenera[] = {"Astrophytum", "Echinopsis", "Gymnocalycium", "Lithops",
                                        "Mammillaria", "Notocactus", "Rebutia", "Sulcorebutia"};
  static const char* const kSpecies[] = {"m\x81lleri", "bomb\x94ycina", "fiebrigii", "asterias", "s\x84ndlin"};
  static const char* const kNotes[] = {"Fundort: Coahuila, Mexiko", "Winter hell, 6-8 \xf8" "C", "Samen von S\x94hnel",
                                       "Bl\x81hte rosa, willig"};
  constexpr uint8_t kMaps[] = {'N', 'S', 'A'};
  const std::string fam = inst.drive_c().Read("SPINDEX/spinax.FAM");
  const int families = static_cast<int>(fam.size() / 20);
  std::string dat, inf, idx(store::InfoFiles::kBitmapSize, '\0');
  for (int n = 1; n <= store::kHighestCheckedNumber; ++n) {
    PlantRecord p;
    p.NAME = std::string(kGenera[n % 8]);
    p.SPEC = std::string(kSpecies[n % 5]) + " " + std::to_string(n);
    p.KARTE = kMaps[n % 3];
    p.ORT1 = static_cast<uint8_t>('A' + n % 20);
    p.ORT2 = static_cast<uint8_t>('A' + (n / 20) % 20);
    p.ORT3 = std::to_string(1 + n % 12);
    p.ORT4 = std::to_string(1 + n % 15);
    p.SCHALE = std::to_string(1 + n % 99);
    p.IDENT = static_cast<uint16_t>(n);
    const auto bytes = p.Bytes();
    dat.append(bytes.begin(), bytes.end());
    store::InfoRecord r;
    r.number = static_cast<uint16_t>(n);
    base::PascalString<40>* lines[] = {&r.fields.INFO1, &r.fields.INFO2, &r.fields.INFO3, &r.fields.INFO4};
    for (int i = 0; i < 4; ++i) {
      const std::string note = i <= n % 4 ? kNotes[(n + i) % 4] : "";
      *lines[i] = note + std::string(40 - note.size(), ' ');
    }
    for (int y = 1990; y <= 2000; ++y)
      if ((n + y) % 3 == 0) r.fields.ToggleBloomBit(y, 1 + (n + y) % 12);
    if (n % 4 != 0) {
      r.fields.CD_NR = static_cast<uint8_t>(1 + n % 9);
      r.fields.BILD_NR = static_cast<uint8_t>(1 + n % 255);
    }
    r.fields.FamilyNumber = static_cast<uint8_t>(1 + n % families);
    const auto info = r.Bytes();
    inf.append(info.begin(), info.end());
    idx[static_cast<size_t>(n / 8)] = static_cast<char>(idx[static_cast<size_t>(n / 8)] | (1 << (n % 8)));
  }
  inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
  inst.drive_c().Write("SPINDEX/spinax.INF", inf);
  inst.drive_c().Write("SPINDEX/spinax.IDX", idx);
}

TEST(ImportProgram, AnExportOfAFullCollectionReadsBackTheSame) {
  for (const RoundTrip& c : kRoundTrips) {
    Installation inst;
    DropDictionary(inst);
    fs::remove(inst.Path("SPINAX.IND"));
    LayOutFullCollection(inst);
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
    const RunResult r = RunImport(inst, c.keys);
    ASSERT_EQ(r.exit_code, 99) << c.format << r.err;
    // The import did run: the export has every plant, the backup set was made.
    if (c.notes_carried) {
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/ORIGINAL.DBF").size(),
                store::DbaseHeaderLength(2027) + 1u + store::DbaseRecordLength(2027) * size_t{store::kHighestCheckedNumber});
    } else {
      const std::string works = inst.drive_c().Read("SPINDEX/SPINAX.TXT");
      EXPECT_EQ(std::count(works.begin(), works.end(), '\n'), store::kHighestCheckedNumber);
    }
    EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.BAK")) << c.format;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT") == dat, true) << c.format << ": the collection file differs";
    if (c.notes_carried) {
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF") == inf, true) << c.format << ": the notes differ";
    } else {
      for (uint16_t n = 1; n <= store::kHighestCheckedNumber; n += 97)
        EXPECT_EQ(Info(inst, n).FamilyNumber,
                  store::InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) + (n - 1u) * store::InfoRecord::kSize)
                      .fields.FamilyNumber)
            << c.format << " plant " << n;
    }
    EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.$RS")) << c.format;
  }
}

// Every year 1990..today of 8,184 plants through the dBase table: an export,
// a replacing import of it and a second export give the same table, every
// plant's flowering is as it was, and dbfread, GDAL and LibreOffice read
// the year columns after the 27 by name.
TEST(ImportProgram, EveryYearTo2027ComesBackThroughTheDbaseTable) {
  constexpr uint16_t kPlants = store::kHighestCheckedNumber;
  Installation inst;
  DropDictionary(inst);
  fs::remove(inst.Path("SPINAX.IND"));
  LayOutFullCollection(inst);
  const auto later = [](uint16_t n) {
    std::vector<std::pair<int, int>> months;
    for (int y = 2001; y <= 2027; ++y)
      if ((n + y) % 3 == 0) months.emplace_back(y, 1 + (n + y) % 12);
    if (n % 7 == 0) months.emplace_back(2027, 5);
    return months;
  };
  AddFlowerings(inst, kPlants, later);
  const std::vector<store::InfoFields> before = ReadAllNotes(inst, kPlants);
  ASSERT_TRUE(before[6].BloomBit(2027, 5));  // plant 7
  ASSERT_EQ(RunImport(inst, "Enter\nF3\ntext w\nEnter\n").exit_code, 99);
  const std::string first = inst.drive_c().Read("SPINDEX/ORIGINAL.DBF");
  ASSERT_EQ(first.size(), store::DbaseHeaderLength(2027) + 1u + size_t{store::DbaseRecordLength(2027)} * kPlants);
  const RunResult imported = RunImport(inst, "Enter\nF3\ntext r\nEnter\ntext n\n");
  ASSERT_EQ(imported.exit_code, 99) << imported.err;
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.BL!"));  // the backup set holds the years too
  const std::vector<store::InfoFields> after = ReadAllNotes(inst, kPlants);
  for (uint16_t n = 1; n <= kPlants; ++n)
    for (int y = 1990; y <= 2027; ++y)
      for (int m = 1; m <= 12; ++m)
        ASSERT_EQ(after[n - 1u].BloomBit(y, m), before[n - 1u].BloomBit(y, m)) << "plant " << n << " " << y << "/" << m;
  ASSERT_EQ(RunImport(inst, "Enter\nF3\ntext w\nEnter\ntext j\n").exit_code, 99);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/ORIGINAL.DBF") == first, true) << "the second export differs";

  // What the readers see of plants 1, 7 and 8,184: BL01, BL15, BL27.
  const auto months = [&](uint16_t n, int year) {
    std::string v;
    for (int m = 1; m <= 12; ++m) v += before[n - 1u].BloomBit(year, m) ? '1' : '0';
    return v;
  };
  std::string want;
  for (const uint16_t n : {uint16_t{1}, uint16_t{7}, kPlants})
    want += std::to_string(n) + " " + months(n, 2001) + " " + months(n, 2015) + " " + months(n, 2027) + "\n";
  const std::string table = inst.Path("ORIGINAL.DBF");
  int status = 0;
  const std::string read = Shell(
      "/usr/bin/python3 -c \"import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp437')\n"
      "print(len(t.fields), t.field_names[27], t.field_names[-1])\n"
      "for row in t:\n"
      "  if row['IDENT'] in (1, 7, 8184): print(row['IDENT'], row['BL01'], row['BL15'], row['BL27'])\" " + table + " 2>&1",
      &status);
  ASSERT_EQ(status, 0) << read;
  EXPECT_EQ(read, "54 BL01 BL27\n" + want);
  const std::string ogr = Shell("ogrinfo -al -q -where 'IDENT IN (1, 7, 8184)' " + table + " 2>&1", &status);
  ASSERT_EQ(status, 0) << ogr;
  for (const uint16_t n : {uint16_t{1}, uint16_t{7}, kPlants})
    EXPECT_NE(ogr.find("  BL27 (String) = " + months(n, 2027)), std::string::npos) << n << ogr;
  const std::string lo = Shell("cd " + inst.drive_c().path() + " && HOME=" + inst.drive_c().path() +
                                   " soffice --headless -env:UserInstallation=file://" + inst.drive_c().path() +
                                   "/lo-profile --convert-to csv --outdir out " + table + " 2>&1",
                               &status);
  ASSERT_EQ(status, 0) << lo;
  std::string csv = inst.drive_c().Read("out/ORIGINAL.csv");
  csv.erase(std::remove(csv.begin(), csv.end(), '\r'), csv.end());
  const std::string head = csv.substr(0, csv.find('\n'));
  EXPECT_NE(head.find("\"FAMILIE,C,19\",\"BL01,C,12\",\"BL02,C,12\""), std::string::npos) << head;
  const std::string last = "\"BL26,C,12\",\"BL27,C,12\"";
  EXPECT_EQ(head.substr(head.size() - last.size()), last) << head;
  // Plant 7's row (and those of its pattern) ends in its years 2001..2027.
  std::string tail;
  for (int y = 2001; y <= 2027; ++y) tail += "," + months(7, y);
  EXPECT_NE(csv.find(tail + "\n"), std::string::npos);
}

// The collection holds 8,184 plants: of a longer file, in either format,
// the first 8,184 rows become the collection and the rest is not read.
TEST(ImportProgram, OfALongerFileTheFirst8184RowsBecomeTheCollection) {
  constexpr int kHeld = store::kHighestCheckedNumber;
  for (const bool works : {true, false}) {
    for (const int rows : {kHeld, kHeld + 1, 9000}) {
      const std::string what = std::string(works ? "Works" : "dBase") + ", " + std::to_string(rows) + " rows";
      Installation inst;
      // Rows with a place and a number: nothing to complete, none handed out.
      std::string text;
      std::vector<std::vector<std::string>> table;
      for (int n = 1; n <= rows; ++n) {
        const std::string number = std::to_string(n);
        if (works) text += "Rebutia\tn" + number + "\tN\tA\tB\t1\t2\t3\t" + number + "\r\n";
        else table.push_back({"Rebutia", "n" + number, "N", "A", "B", " 1", " 2", " 3", number});
      }
      if (works) inst.drive_c().Write("SPINDEX/IMPORT.TXT", text);
      else WriteTable(inst, 27, table);
      const RunResult r = RunImport(inst, Keys("r", works));
      ASSERT_EQ(r.exit_code, 99) << what << r.err;
      const std::vector<PlantRecord> plants = Plants(inst);
      EXPECT_EQ(plants.size(), size_t{kHeld}) << what;
      int in_order = 0;  // leading plants that are the file's rows
      while (in_order < static_cast<int>(plants.size()) &&
             plants[static_cast<size_t>(in_order)].InfoNumber() == in_order + 1 &&
             plants[static_cast<size_t>(in_order)].SPEC.str() == "n" + std::to_string(in_order + 1))
        ++in_order;
      EXPECT_EQ(in_order, kHeld) << what;
      // Numbers 1..8,184 in use, none past them; a notes record for each.
      std::string idx(store::InfoFiles::kBitmapSize, '\0');
      for (int n = 1; n <= kHeld; ++n) {
        char& byte = idx[static_cast<size_t>(n / 8)];
        byte = static_cast<char>(byte | (1 << (n % 8)));
      }
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX") == idx, true) << what;
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF").size(), size_t{kHeld} * store::InfoRecord::kSize) << what;
      EXPECT_TRUE(inst.drive_c().Read("editor.txt").empty()) << what;
      EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.$RS")) << what;
    }
  }
}

// An append stops when the collection is full: the old plants all kept,
// then the file's rows up to 8,184 plants in all, in either format.
TEST(ImportProgram, AnAppendEndsWhenTheCollectionHolds8184Plants) {
  constexpr int kHeld = store::kHighestCheckedNumber;
  for (const bool works : {true, false}) {
    const std::string what = works ? "Works" : "dBase";
    Installation inst;
    const std::vector<PlantRecord> old_plants = Plants(inst);
    // Rows without a number: each is handed the next free one.
    std::string text;
    std::vector<std::vector<std::string>> table;
    for (int n = 1; n <= kHeld; ++n) {
      const std::string spec = "n" + std::to_string(n);
      if (works) text += "Rebutia\t" + spec + "\tN\tA\tB\t1\t2\t3\r\n";
      else table.push_back({"Rebutia", spec, "N", "A", "B", " 1", " 2", " 3"});
    }
    if (works) inst.drive_c().Write("SPINDEX/IMPORT.TXT", text);
    else WriteTable(inst, 27, table);
    const RunResult r = RunImport(inst, Keys("a", works));
    ASSERT_EQ(r.exit_code, 99) << what << r.err;
    const std::vector<PlantRecord> plants = Plants(inst);
    ASSERT_EQ(plants.size(), size_t{kHeld}) << what;
    for (size_t i = 0; i < old_plants.size(); ++i)
      EXPECT_EQ(plants[i].SPEC.str(), old_plants[i].SPEC.str()) << what << i;
    EXPECT_EQ(plants.back().SPEC.str(), "n" + std::to_string(kHeld - static_cast<int>(old_plants.size()))) << what;
    // Every plant's number is one the start-up's check looks at.
    for (const PlantRecord& p : plants) EXPECT_LE(p.InfoNumber(), kHeld) << what;
  }
}

TEST(ImportProgram, ARejectedRowLeavesTheCollectionAsItWas) {
  const struct {
    const char* what;
    const char* action;
    std::string works;  // the Works file, or "" for the dBase table below
    std::vector<std::vector<std::string>> table;
    int reason;
    int line;  // the editor's line; 0: no editor (a dBase table, or a reason no edit of the line mends)
  } cases[] = {
      {"a name in lower case", "r", "Echinopsis\tspec\tN\r\nrebutia\tminuscula\tN\r\n", {}, 4, 2},
      {"the bed letter X", "a", "Echinopsis\tspec\tN\r\nRebutia\tminuscula\tX\r\n", {}, 4, 2},
      {"a plant number twice when replacing", "r",
       "Echinopsis\tspec\tN\t\t\t\t\t\t7\r\nRebutia\tminuscula\tN\t\t\t\t\t\t7\r\n", {}, 5, 2},
      {"an empty line", "r", "Echinopsis\tspec\tN\r\n\r\nRebutia\tminuscula\tN\r\n", {}, 8, 2},
      {"a line of 92 characters", "a", "Echinopsis\tspec\tN\r\n" + std::string(92, 'A') + "\r\n", {}, 8, 2},
      {"a plant number past the bitmap", "r",
       "Echinopsis\tspec\tN\r\nRebutia\tminuscula\tN\t\t\t\t\t\t8192\r\n", {}, 6, 0},
      {"the bed letter X in a table", "r", "", {{"Echinopsis", "spec", "N"}, {"Rebutia", "minuscula", "X"}}, 4, 0},
      {"a number twice in a table", "r", "",
       {{"Echinopsis", "spec", "N", "", "", "", "", "", "   7"}, {"Rebutia", "minuscula", "N", "", "", "", "", "", "   7"}},
       5, 0},
      {"a number past the bitmap in a table", "a", "",
       {{"Echinopsis", "spec", "N"}, {"Rebutia", "minuscula", "N", "", "", "", "", "", "8192"}}, 6, 0},
  };
  for (const auto& c : cases) {
    Installation inst;
    const bool works = !c.works.empty();
    if (works) inst.drive_c().Write("SPINDEX/IMPORT.TXT", c.works);
    else WriteTable(inst, 27, c.table);
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
    const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
    const RunResult r = RunImport(inst, Keys(c.action, works));
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), dat) << c.what;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf) << c.what;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX"), idx) << c.what;
    // The status message sounds its tone; a Works file goes to the editor.
    bool status_tone = false;
    for (const auto& tone : r.tones) status_tone = status_tone || tone == std::pair<unsigned, unsigned>{1000, 100};
    EXPECT_TRUE(status_tone) << c.what;
    EXPECT_EQ(inst.drive_c().Read("editor.txt"), c.line == 0 ? "" : EditorCall(inst, c.line, c.reason)) << c.what;
  }
}

// A Works file appended or replacing, and what the collection's last
// plants are afterwards.
TEST(ImportProgram, TheRowsBecomePlantsByTheirRules) {
  const std::vector<PlantRecord> sample = Plants(Installation());
  const uint16_t first_free = [&] {
    for (uint16_t n = 1;; ++n) {
      bool used = false;
      for (const PlantRecord& p : sample) used = used || p.InfoNumber() == n;
      if (!used) return n;
    }
  }();
  struct Want {
    std::string name, spec, place, bowl;
    int number;  // -1: the first free one
  };
  const struct {
    const char* what;
    const char* action;
    std::string works;
    size_t added;  // plants after the sample's (append) or in all (replace)
    std::vector<Want> last;
  } cases[] = {
      {"an empty number gets the first free one", "a", "Echinopsis\tspec\tn\tB\tC\t1\t2\t5\t\r\n", 1,
       {{"Echinopsis", "spec", "NBC12", "5", -1}}},
      {"a row without place gets O1 to O1", "a", "Echinopsis\tspec\tS\r\n", 1, {{"Echinopsis", "spec", "SOO11", "99", -1}}},
      {"a bowl of two letters becomes 99", "a", "Echinopsis\tspec\tA\tb\tc\t 3\t4\tab\t\r\n", 1,
       {{"Echinopsis", "spec", "ABC34", "99", -1}}},
      {"a place past T is no place", "a", "Echinopsis\tspec\tN\tU\tC\t1\t2\t7\t\r\n", 1,
       {{"Echinopsis", "spec", "NOO11", "7", -1}}},
      {"a used number when appending adds nothing", "a",
       "Echinopsis\tspec\tN\t\t\t\t\t\t" + std::to_string(sample[0].InfoNumber()) + "\r\n", 0, {}},
      {"replacing takes the numbers as given", "r", "Echinopsis\tspec\tN\t\t\t\t\t\t12\r\nGymno\tx\tN\r\n", 2,
       {{"Echinopsis", "spec", "NOO11", "99", 12}, {"Gymno", "x", "NOO11", "99", 1}}},
      {"the highest number the bitmap holds", "r", "Echinopsis\tspec\tN\t\t\t\t\t\t8191\r\n", 1,
       {{"Echinopsis", "spec", "NOO11", "99", 8191}}},
      {"a line of 91 characters", "a", "Echinopsis\tspec\tN\t\t\t\t\t\t\t" + std::string(67, 'x') + "\r\n", 1,
       {{"Echinopsis", "spec", "NOO11", "99", -1}}},
  };
  for (const auto& c : cases) {
    Installation inst;
    // Without the species dictionary nothing completes a row.
    fs::remove(inst.Path("spinax.DCT"));
    fs::remove(inst.Path("spinax.CTL"));
    inst.drive_c().Write("SPINDEX/IMPORT.TXT", c.works);
    const RunResult r = RunImport(inst, Keys(c.action, true));
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    const std::vector<PlantRecord> now = Plants(inst);
    const size_t kept = std::string(c.action) == "a" ? sample.size() : 0;
    ASSERT_EQ(now.size(), kept + c.added) << c.what;
    for (size_t i = 0; i < kept; ++i) EXPECT_EQ(now[i], sample[i]) << c.what;
    for (size_t i = 0; i < c.last.size(); ++i) {
      const PlantRecord& p = now[kept + i];
      const Want& w = c.last[i];
      const std::string place = std::string(1, static_cast<char>(p.KARTE)) + static_cast<char>(p.ORT1) +
                                static_cast<char>(p.ORT2) + p.ORT3.str() + p.ORT4.str();
      EXPECT_EQ(p.NAME.str(), w.name) << c.what;
      EXPECT_EQ(p.SPEC.str(), w.spec) << c.what;
      EXPECT_EQ(place, w.place) << c.what;
      EXPECT_EQ(p.SCHALE.str(), w.bowl) << c.what;
      EXPECT_EQ(p.InfoNumber(), w.number < 0 ? first_free : w.number) << c.what;
      EXPECT_EQ(Info(inst, p.InfoNumber()).INFO1.str(), std::string(40, ' ')) << c.what;
    }
    EXPECT_TRUE(inst.drive_c().Read("editor.txt").empty()) << c.what;
  }
}

TEST(ImportProgram, ATableOfThirteenColumnsImportsNamesAndNotesAfterTwoNotices) {
  Installation inst;
  fs::remove(inst.Path("spinax.DCT"));
  fs::remove(inst.Path("spinax.CTL"));
  WriteTable(inst, 13, {{"Rebutia", "minuscula", "N", "B", "C", " 3", " 4", " 5", "  40", "first note", "", "", "last"}});
  const RunResult r = RunImport(inst, Keys("r", false));
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const std::vector<PlantRecord> now = Plants(inst);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].NAME.str(), "Rebutia");
  EXPECT_EQ(now[0].ORT3.str(), "3");
  EXPECT_EQ(now[0].InfoNumber(), 40);
  const store::InfoFields info = Info(inst, 40);
  EXPECT_EQ(info.INFO1.str(), "first note" + std::string(30, ' '));
  EXPECT_EQ(info.INFO4.str(), "last" + std::string(36, ' '));
  EXPECT_EQ(info.bloom, (std::array<uint8_t, 30>{}));
  EXPECT_EQ(info.CD_NR, 0);
  EXPECT_EQ(info.BILD_NR, 0);
  // No family column and no dictionary: no family.
  EXPECT_EQ(info.FamilyNumber, 0);
  // The two notices, each with its tone.
  int notices = 0;
  for (const auto& tone : r.tones) notices += tone == std::pair<unsigned, unsigned>{1000, 50} ? 1 : 0;
  EXPECT_EQ(notices, 2);
}

}  // namespace
}  // namespace spx::testing

namespace spx::testing {
namespace {

// A start on a missing or unusable collection lands in the import's file
// name input: the Works file read in becomes the collection, what was left
// of the old file is kept beside it, and the old notes are in the backup
// set. A rejected row leaves everything as it was and asks again; Esc ends.
TEST(ImportProgram, AStartOnAnUnusableCollectionImportsANewOne) {
  const char* const kRows = "Rebutia\tfiebrigii\tN\tA\tB\t1\t2\t3\t9\tCactaceae\r\nLithops\tlesliei\tS\r\n";
  const char* const kRejected = "Rebutia\tfiebrigii\tN\r\nLithops\tlesliei\tX\r\n";
  // Past the title: F4 switches the file name to the Works file SPINAX.TXT.
  const std::string kImport = "Enter\nF4\nLeft\nEnter\nEnter\n";
  for (const bool missing : {true, false}) {
    const char* what = missing ? "no collection file" : "a collection of 65 bytes";
    // The installation with its collection file gone or cut short, and its
    // files as they were then.
    struct Before {
      std::string inf, idx, dat;
    };
    const auto make_unusable = [missing](const Installation& inst, const char* rows) {
      Before b{inst.drive_c().Read("SPINDEX/spinax.INF"), inst.drive_c().Read("SPINDEX/spinax.IDX"), ""};
      if (missing) fs::remove(inst.Path("spinax.DAT"));
      else fs::resize_file(inst.Path("spinax.DAT"), 65);
      if (!missing) b.dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
      inst.drive_c().Write("SPINDEX/SPINAX.TXT", rows);
      return b;
    };
    {
      Installation inst;
      const Before before = make_unusable(inst, kRows);
      const std::string& inf = before.inf;
      const std::string& idx = before.idx;
      const std::string& old_dat = before.dat;
      const RunResult r = RunImport(inst, kImport + "Esc\ntext j\n");
      EXPECT_EQ(r.exit_code, 0) << what << r.err << r.out;
      const std::vector<PlantRecord> plants = Plants(inst);
      ASSERT_EQ(plants.size(), 2u) << what;
      EXPECT_EQ(plants[0].NAME.str(), "Rebutia") << what;
      EXPECT_EQ(plants[0].InfoNumber(), 9) << what;
      EXPECT_EQ(plants[1].SPEC.str(), "lesliei") << what;
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.IN!"), inf) << what;
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.ID!"), idx) << what;
      EXPECT_EQ(fs::exists(inst.Path("SPINAX.DA~")), !missing) << what;
      if (!missing) {
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.DA~"), old_dat) << what;
      }
      EXPECT_FALSE(fs::exists(inst.Path("SPINAX.$RS"))) << what;
      EXPECT_FALSE(fs::exists(inst.Path("SPINAX.$AT"))) << what;  // no working copy is asked for
    }
    {
      Installation inst;
      const Before before = make_unusable(inst, kRejected);
      const std::string& inf = before.inf;
      const std::string& idx = before.idx;
      const std::string& old_dat = before.dat;
      // The second row is rejected: the editor, then the window again, left with Esc.
      const RunResult r = RunImport(inst, kImport + "Esc\n");
      EXPECT_EQ(r.exit_code, 7) << what << r.err << r.out;
      EXPECT_EQ(fs::exists(inst.Path("spinax.DAT")), !missing) << what;
      if (!missing) {
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), old_dat) << what;
      }
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf) << what;
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX"), idx) << what;
      EXPECT_FALSE(fs::exists(inst.Path("SPINAX.$RS"))) << what;
      EXPECT_EQ(inst.drive_c().Read("editor.txt"), "SPINAXED.EXE |SPINAX.TXT 2 " + [&] {
        std::string why = StatusText(inst, 4);
        for (char& c : why)
          if (c == ' ') c = '_';
        return why;
      }() + "\n") << what;
    }
  }
}

}  // namespace
}  // namespace spx::testing


namespace spx::testing {
namespace {

// Yes to the working copy: the collection, bitmap and notes as they were
// go to SPINAX.$AT, .$DX and .$NF before anything changes, and a second
// import in the same run does not ask again.
TEST(ImportProgram, AWorkingCopyOnYesHoldsTheCollectionBefore) {
  Installation inst;
  inst.drive_c().Write("SPINDEX/IMPORT.TXT", "Rebutia\tfiebrigii\tN\r\n");
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const std::string idx = inst.drive_c().Read("SPINDEX/spinax.IDX");
  std::string keys = Keys("a", true);
  keys.replace(keys.rfind("text n"), 6, "text j");
  // The second append goes straight on: no question takes the "Esc" that follows.
  const RunResult r = RunImport(inst, keys + "F3\ntext a\ntext import\nEnter\nEsc\ntext j\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.$AT"), dat);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.$NF"), inf);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.$DX"), idx);
  EXPECT_EQ(Plants(inst).size(), dat.size() / PlantRecord::kSize + 2);  // appended twice
}

}  // namespace
}  // namespace spx::testing
