// The import's row rules without a screen: Works lines and dBase records
// cut into slots, and the slots turned into a plant and its notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/data_exchange.h"
#include "exchange/import.h"
#include "platform/dos_files.h"
#include "store/dbase_table.h"
#include "store/family_table.h"
#include "tests/support/temp_dir.h"

namespace spx::exchange {
namespace {

Slots WorksSlots(const std::string& line) {
  Slots s;
  SplitWorksLine(line, &s);
  return s;
}

std::string Place(const store::PlantRecord& p) {
  return std::string(1, static_cast<char>(p.KARTE)) + static_cast<char>(p.ORT1) + static_cast<char>(p.ORT2) +
         p.ORT3.str() + "-" + p.ORT4.str();
}

TEST(ImportRows, AWorksLineBecomesAPlant) {
  const struct {
    std::string line;
    int reason;
    std::string name, spec, place, bowl;
    int number;
  } cases[] = {
      {"Mammillaria\tbombycina\tN\tA\tB\t1\t2\t5\t6\tCactaceae", 0, "Mammillaria", "bombycina", "NAB1-2", "5", 6},
      {"  Mammillaria\tx\tN", 4, "", "", "", "", 0},                 // a name must start with a capital
      {"mammillaria\tx\tN", 4, "", "", "", "", 0},
      {"\x8e" "rger\tx\tN", 4, "", "", "", "", 0},                       // not A..Z
      {"Rebutia\tx\tX", 4, "", "", "", "", 0},                        // bed not A, N or S
      {"Rebutia\tx\t", 4, "", "", "", "", 0},
      {"Rebutia\tx\ts", 0, "Rebutia", "x", "SOO1-1", "99", 0},         // the bed letter upper-cased
      {"Rebutia\tx\ta\tb\tc\t10\t11\t 7\t12", 0, "Rebutia", "x", "ABC10-11", "7", 12},
      {"Rebutia\tx\tN\tA\tB\t1\t\t5", 0, "Rebutia", "x", "NOO1-1", "5", 0},   // a place field empty
      {"Rebutia\tx\tN\tU\tB\t1\t2", 0, "Rebutia", "x", "NOO1-1", "99", 0},    // row past T
      {"Rebutia\tx\tN\tA\tB\tx\t2", 0, "Rebutia", "x", "NOO1-1", "99", 0},    // column not a number
      {"Rebutia\tx\tN\tA\tB\t123\t2", 0, "Rebutia", "x", "NAB12-2", "99", 0},  // two characters of it
      {"Rebutia\tx\tN\t\t\t\t\tab\t-3", 0, "Rebutia", "x", "NOO1-1", "99", -3},
      {"Rebutia\tx\tN\t\t\t\t\t123\tx7", 0, "Rebutia", "x", "NOO1-1", "12", 0},
      {"Rebutia " + std::string(30, 'y') + "\t  spec  \tN", 0, "Rebutia " + std::string(17, 'y'), "spec", "NOO1-1",
       "99", 0},
  };
  for (const auto& c : cases) {
    const RowPlant row = ReadRowPlant(WorksSlots(c.line), {});
    EXPECT_EQ(row.reason, c.reason) << c.line;
    if (c.reason != 0) continue;
    EXPECT_EQ(row.plant.NAME.str(), c.name) << c.line;
    EXPECT_EQ(row.plant.SPEC.str(), c.spec) << c.line;
    EXPECT_EQ(Place(row.plant), c.place) << c.line;
    EXPECT_EQ(row.plant.SCHALE.str(), c.bowl) << c.line;
    EXPECT_EQ(row.number, c.number) << c.line;
  }
}

TEST(ImportRows, TheDictionaryCompletesOnlyWhatTheRowLacks) {
  const struct {
    std::string line;
    bool works;
    int level;
    std::vector<bool> asked;  // genus_only of each call, in order
    std::string place;
    uint8_t family;
  } cases[] = {
      // No place: the dictionary gives place and family; the Works family field is not read then.
      {"Rebutia\tx\tN\t\t\t\t\t\t\tCactaceae", true, 0, {false}, "NDE3-4", 9},
      // A place: the Works family field, the dictionary not asked.
      {"Rebutia\tx\tN\tA\tB\t1\t2\t\t\tFamB", true, 0, {}, "NAB1-2", 2},
      // A place but an unknown family: the dictionary for the family only.
      {"Rebutia\tx\tN\tA\tB\t1\t2\t\t\tNone", true, 0, {true}, "NAB1-2", 9},
      // A table of names only: no family column, so the family is asked for even after the place.
      {"Rebutia\tx\tN", false, 1, {false, true}, "NDE3-4", 9},
  };
  store::FamilyTable families;
  {
    testing::TempDir dir;
    dir.Write("FAM", std::string("\x04" "FamA") + std::string(15, '\0') + "\x04" "FamB" + std::string(15, '\0'));
    platform::DosFs files{platform::DosFs::Env{{"HOME", dir.path()}}};
    ASSERT_TRUE(families.Load(files, "C:\\FAM").ok());
  }
  for (const auto& c : cases) {
    std::vector<bool> asked;
    const Completion complete = [&](bool genus_only, store::PlantRecord* p, uint8_t* family) {
      asked.push_back(genus_only);
      if (!genus_only) {
        p->ORT1 = 'D';
        p->ORT2 = 'E';
        p->ORT3 = "3";
        p->ORT4 = "4";
      }
      *family = 9;
    };
    const Slots slots = WorksSlots(c.line);
    RowPlant row = ReadRowPlant(slots, complete);
    ASSERT_EQ(row.reason, 0) << c.line;
    const store::InfoFields notes = ReadRowNotes(slots, RowSource{c.works, c.level}, families, complete, &row);
    EXPECT_EQ(asked, c.asked) << c.line;
    EXPECT_EQ(Place(row.plant), c.place) << c.line;
    EXPECT_EQ(notes.FamilyNumber, c.family) << c.line;
  }
}

TEST(ImportRows, TheNotesOfATableFollowItsLevel) {
  Slots slots;
  slots[1] = "Rebutia";
  slots[3] = "N";
  slots[10] = "note one";
  slots[14] = "100000000001";  // 1990: January and December
  slots[24] = "010000000000";  // 2000: February
  slots[25] = "3";
  slots[26] = "  17";
  const struct {
    int level;
    std::string cd, picture;
    bool bloom;
    int cd_nr, bild_nr;
  } cases[] = {
      {1, "3", "17", false, 0, 0},
      {2, "3", "17", true, 0, 0},
      {3, "3", "17", true, 3, 17},
      {3, "3", "0", true, 0, 0},     // no picture: no CD either
      {3, "12", "17", true, 0, 0},   // a CD past 9
      {3, "0", "17", true, 0, 0},    // CD 0 reads no picture
      {3, "3", "256", true, 0, 0},
  };
  for (const auto& c : cases) {
    slots[25] = c.cd;
    slots[26] = c.picture;
    RowPlant row = ReadRowPlant(slots, {});
    const store::InfoFields notes = ReadRowNotes(slots, RowSource{false, c.level}, store::FamilyTable{}, {}, &row);
    EXPECT_EQ(notes.INFO1.str(), "note one" + std::string(32, ' ')) << c.level;
    EXPECT_EQ(notes.INFO2.str(), std::string(40, ' ')) << c.level;
    EXPECT_EQ(notes.BloomBit(1990, 1), c.bloom) << c.level;
    EXPECT_EQ(notes.BloomBit(1990, 12), c.bloom) << c.level;
    EXPECT_EQ(notes.BloomBit(2000, 2), c.bloom) << c.level;
    EXPECT_FALSE(notes.BloomBit(1990, 2)) << c.level;
    EXPECT_EQ(notes.CD_NR, c.cd_nr) << c.level << " " << c.cd << " " << c.picture;
    EXPECT_EQ(notes.BILD_NR, c.bild_nr) << c.level << " " << c.cd << " " << c.picture;
  }
}

TEST(ImportRows, WorksFilesAreCutIntoLinesAndSlots) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } files[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\n\r\n", {"a", "b", ""}},
      {"a\r\n\x1a" "b\r\n", {"a"}},
      {"", {}},
  };
  for (const auto& f : files)
    EXPECT_EQ(SplitWorksFile(std::vector<uint8_t>(f.bytes.begin(), f.bytes.end())), f.lines) << f.bytes;
  // Thirteen fields at most; the rest of the line is left out.
  std::string line;
  for (int k = 1; k <= 15; ++k) line += std::to_string(k) + "\t";
  const Slots s = WorksSlots(line);
  EXPECT_EQ(s[13], "13");
  EXPECT_EQ(s[14], "");
}

TEST(ImportRows, NumbersAreReadAsPascalReadsThem) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"0", true, 0},   {"12", true, 12},   {"-4", true, -4},    {"+4", true, 4},    {"", false, 0},
               {"-", false, 0},  {"1a", false, 0},   {" 1", false, 0},    {"32767", true, 32767},
               {"32768", false, 0}, {"-32768", true, -32768}, {"99999", false, 0}};
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(ReadNumber(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(ImportRows, ATableRecordIsCutIntoItsOwnFields) {
  testing::TempDir dir;
  platform::DosFs files{platform::DosFs::Env{{"HOME", dir.path()}}};
  {
    store::DbaseTable out(files);
    ASSERT_TRUE(out.Create("C:\\T.DBF").ok());
    std::vector<uint8_t> record(store::kDbaseRecordLength, ' ');
    const std::string name = "Rebutia";
    std::copy(name.begin(), name.end(), record.begin() + 1);
    record[store::DbaseColumnOffset(1) + 3] = 0;  // a zero byte ends a field
    record[store::DbaseColumnOffset(26)] = 'F';
    ASSERT_TRUE(out.WriteRecord(record).ok());
    ASSERT_TRUE(out.Finish(platform::DateTime{}).ok());
  }
  store::DbaseTable in(files);
  ASSERT_EQ(in.Open("C:\\T.DBF"), 0);
  std::vector<uint8_t> record;
  ASSERT_TRUE(in.ReadRecord(&record).ok());
  Slots s;
  SplitDbaseRecord(record, in, &s);
  EXPECT_EQ(s[1], "Rebutia" + std::string(18, ' '));
  EXPECT_EQ(s[2], "   ");
  EXPECT_EQ(s[27], "F" + std::string(18, ' '));
}

// A table of another program's making: the 27 columns, then year columns
// in any order among columns of its own. Each BLyy column (yy 01..89, 12
// characters) is read as its year; anything else behind the 27 is passed
// over, a BL95 there too (the 1990s are the fixed layout's).
TEST(ImportRows, YearColumnsBehindTheFixedLayoutAreReadByName) {
  struct Extra {
    const char* name;
    char type;
    uint8_t length;
    const char* value;
  };
  const std::vector<Extra> extra = {{"BL27", 'C', 12, "000010000000"}, {"NOTE", 'C', 5, "hallo"},
                                    {"BL15", 'C', 12, "100000000001"}, {"BL95", 'C', 12, "111111111111"},
                                    {"BL03", 'C', 11, "11111111111"},  {"BL2X", 'C', 12, "111111111111"}};
  std::string header(32, '\0'), records;
  header[0] = 3;
  std::string record(1, ' ');
  for (const store::DbaseColumn& c : store::kDbaseColumns) {
    std::string d(32, '\0');
    d.replace(0, std::string(c.name).size(), c.name);
    d[11] = c.type;
    d[16] = static_cast<char>(c.length);
    header += d;
    record += std::string(c.length, c.type == 'C' ? ' ' : '0');
  }
  record.replace(1, 7, "Rebutia");
  record.replace(store::DbaseColumnOffset(13), 12, "000001000000");  // June 1990
  for (const Extra& e : extra) {
    std::string d(32, '\0');
    d.replace(0, std::string(e.name).size(), e.name);
    d[11] = e.type;
    d[16] = static_cast<char>(e.length);
    header += d;
    record += e.value;
  }
  header += '\r';
  const size_t header_length = header.size();
  header[4] = 1;
  header[8] = static_cast<char>(header_length & 0xFF);
  header[9] = static_cast<char>(header_length >> 8);
  header[10] = static_cast<char>(record.size() & 0xFF);
  header[11] = static_cast<char>(record.size() >> 8);
  testing::TempDir dir;
  dir.Write("T.DBF", header + record + "\x1a");
  platform::DosFs files{platform::DosFs::Env{{"HOME", dir.path()}, {"SPINAX_DRIVE_C", dir.path()}}};
  store::DbaseTable in(files);
  ASSERT_EQ(in.Open("C:\\T.DBF"), 0);
  ASSERT_EQ(in.CheckColumns(), store::dbase_level::kFamily);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(in.ReadRecord(&bytes).ok());
  Slots slots;
  SplitDbaseRecord(bytes, in, &slots);
  RowPlant row;
  const store::InfoFields notes =
      ReadRowNotes(slots, RowSource{false, store::dbase_level::kFamily}, store::FamilyTable{}, {}, &row);
  std::string flowered;
  for (int y = 1990; y <= 2089; ++y)
    for (int m = 1; m <= 12; ++m)
      if (notes.BloomBit(y, m)) flowered += std::to_string(y) + "/" + std::to_string(m) + " ";
  EXPECT_EQ(flowered, "1990/6 2015/1 2015/12 2027/5 ");
}

}  // namespace
}  // namespace spx::exchange
