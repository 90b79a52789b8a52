// The record codecs, and the shipped sample installation built from
// data/families.txt and data/sample/collection.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/family_table.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_source.h"

namespace spx {
namespace {

using store::InfoRecord;
using store::PlantRecord;

// Bytes that differ from each other and from zero, like a worn record.
template <size_t N>
std::array<uint8_t, N> Pattern(uint8_t seed) {
  std::array<uint8_t, N> b{};
  for (size_t i = 0; i < N; ++i) b[i] = static_cast<uint8_t>(seed + 37 * i);
  return b;
}

TEST(PlantRecordCodec, RoundTripKeepsEveryByte) {
  auto bytes = Pattern<PlantRecord::kSize>(11);
  bytes[0] = 4;       // NAME "Aloe" with old text behind it
  bytes[26] = 0;      // SPEC empty, 25 bytes of junk behind
  bytes[55] = 200;    // ORT3 with a length beyond its field
  bytes[64] = 0x39;   // IDENT 0x7039: mark bit and number 0x3039
  bytes[65] = 0x70;
  std::copy_n("Aloe", 4, bytes.begin() + 1);
  const PlantRecord r = PlantRecord::Decode(bytes.data());
  EXPECT_EQ(r.Bytes(), bytes);
  EXPECT_EQ(r.NAME.str(), "Aloe");
  EXPECT_EQ(r.SPEC.str(), "");
  EXPECT_EQ(r.ORT3.length(), 2u);
  EXPECT_EQ(r.KARTE, bytes[52]);
  EXPECT_EQ(r.IDENT, 0x7039);
  EXPECT_EQ(r.InfoNumber(), 0x3039);
}

TEST(PlantRecordCodec, NewRecordHasZerosBehindAndCutsLongTexts) {
  PlantRecord r;
  r.NAME = std::string("Mammillaria");
  r.SPEC = std::string("bocasana var. multilanata forma");  // 31 characters
  r.IDENT = 66;
  const auto b = r.Bytes();
  EXPECT_EQ(b[0], 11);
  EXPECT_TRUE(std::all_of(b.begin() + 12, b.begin() + 26, [](uint8_t c) { return c == 0; }));
  EXPECT_EQ(b[26], 25);
  EXPECT_EQ(r.SPEC.str(), "bocasana var. multilanata");
  EXPECT_EQ(b[52], 'N');
  EXPECT_EQ(b[53], '*');
  EXPECT_EQ(b[64], 66);
  EXPECT_EQ(b[65], 0);
}

TEST(InfoRecordCodec, RoundTripKeepsEveryByte) {
  auto bytes = Pattern<InfoRecord::kSize>(3);
  bytes[0] = 0x2C;  // own number 300
  bytes[1] = 0x01;
  bytes[2] = 7;     // INFO1 of 7 characters, junk behind
  bytes[125] = 41;  // INFO4 length beyond its field
  const InfoRecord r = InfoRecord::Decode(bytes.data());
  EXPECT_EQ(r.Bytes(), bytes);
  EXPECT_EQ(r.number, 300);
  EXPECT_EQ(r.fields.INFO1.length(), 7u);
  EXPECT_EQ(r.fields.INFO4.length(), 40u);
  EXPECT_EQ(r.fields.bloom[0], bytes[166]);
  EXPECT_EQ(r.fields.bloom[29], bytes[195]);
  EXPECT_EQ(r.fields.CD_NR, bytes[196]);
  EXPECT_EQ(r.fields.BILD_NR, bytes[197]);
  EXPECT_EQ(r.fields.FamilyNumber, bytes[198]);
}

TEST(InfoRecordCodec, FloweringBitsRunMostSignificantFirst) {
  const struct {
    int year, month;
    int index;        // -1: outside the calendar
    size_t byte;  // where the bit lies in the 30 bytes of SPINAX.INF (below 30)
    int value;    // or the 120 after 2009 (30 and on), and the byte it makes
  } cases[] = {
      {1990, 1, 0, 0, 128},    {1991, 3, 14, 1, 2},      {1990, 8, 7, 0, 1},
      {1990, 9, 8, 1, 128},    {2009, 12, 239, 29, 1},   {1989, 12, -1, 0, 0},
      {2010, 1, 240, 30, 128}, {2027, 5, 448, 56, 128},  {2027, 12, 455, 56, 1},
      {2089, 12, 1199, 149, 1}, {2090, 1, -1, 0, 0},     {1995, 0, -1, 0, 0},
      {1995, 13, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month));
    EXPECT_EQ(store::BloomIndex(c.year, c.month), c.index);
    InfoRecord r;
    r.fields.ToggleBloomBit(c.year, c.month);
    const auto b = r.Bytes();
    // The record's own bits, and the years after 2009 apart from them.
    std::array<uint8_t, 30> expected{};
    std::array<uint8_t, store::kLaterBloomBytes> later{};
    if (c.index >= 0 && c.byte < 30) expected[c.byte] = static_cast<uint8_t>(c.value);
    if (c.index >= 0 && c.byte >= 30) later[c.byte - 30] = static_cast<uint8_t>(c.value);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), b.begin() + 166));
    EXPECT_EQ(r.fields.later_bloom, later);
    EXPECT_EQ(r.fields.BloomBit(c.year, c.month), c.index >= 0);
    r.fields.ToggleBloomBit(c.year, c.month);
    EXPECT_FALSE(r.fields.BloomBit(c.year, c.month));
  }
}

// --- the sample tool's checks ---------------------------------------------

const std::vector<std::string> kFamilies = {"Cactaceae", "Aizoaceae", "Crassulaceae"};

// A one-plant collection with one line replaced (1-based), or appended.
std::string Collection(size_t replace_line, const std::string& with) {
  std::vector<std::string> lines = {
      "plant 3 Mammillaria bombycina",  // 1
      "  place N A1-B2",                // 2
      "  bowl 7",                       // 3
      "  family Cactaceae",             // 4
      "  photo 1 4",                    // 5
      "  bloom 1994: 5 6; 1995: 5",     // 6
      "  note Fundort: Coahuila",       // 7
  };
  if (replace_line > lines.size()) {
    lines.push_back(with);
  } else if (replace_line > 0) {
    lines[replace_line - 1] = with;
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST(SampleSource, RefusesWhatTheFilesCannotHold) {
  const std::string genus26(26, 'a');
  const struct {
    size_t line;
    std::string text;
    std::string error;
  } cases[] = {
      {1, "plant 3 A" + genus26.substr(1) + " bombycina",
       "c.txt:1: genus \"A" + genus26.substr(1) + "\" is longer than 25 characters"},
      {1, "plant 3 Mammillaria " + genus26,
       "c.txt:1: species \"" + genus26 + "\" is longer than 25 characters"},
      {1, "plant 3 mammillaria bombycina", "c.txt:1: genus \"mammillaria\" is not capitalised"},
      {1, "plant 3 Mammillaria Bombycina", "c.txt:1: species \"Bombycina\" is not lower case"},
      {1, "plant 3 Mammillaria", "c.txt:1: a plant needs a genus and a species"},
      {1, "plant 0 Mammillaria bombycina", "c.txt:1: plant number \"0\" is not a number 1..8184"},
      {1, "plant 8185 Mammillaria bombycina",
       "c.txt:1: plant number \"8185\" is not a number 1..8184"},
      {8, "plant 3 Rebutia minuscula", "c.txt:8: plant number 3 is used twice (first at line 1)"},
      {2, "  place N A28", "c.txt:2: cell \"A28\" is outside the map: map N has rows A..T and columns 1..27"},
      {2, "  place N U1", "c.txt:2: cell \"U1\" is outside the map: map N has rows A..T and columns 1..27"},
      {2, "  place S A1-N14", "c.txt:2: cell \"N14\" is outside the map: map S has rows A..R and columns 1..13"},
      {2, "  place A P1", "c.txt:2: cell \"P1\" is outside the map: map A has rows A..O and columns 1..14"},
      {2, "  place N J3", "c.txt:2: cell \"J3\" uses row J, which the maps skip (I, then K)"},
      {2, "  place N 3A", "c.txt:2: cell \"3A\" is not a row letter and a column"},
      {2, "  place N A0-B2", "c.txt:2: a place without marker has column 0 in both cells"},
      {2, "  place X A1", "c.txt:2: map \"X\" is not N, S or A"},
      {2, "  place n A1", "c.txt:2: map \"n\" is not N, S or A"},
      {2, "  place N", "c.txt:2: place needs a map and cells (or *)"},
      {2, "  # placed later", "c.txt:1: plant 3 has no place line"},
      {3, "  bowl 100", "c.txt:3: bowl \"100\" is not a number 0..99"},
      {3, "  bowl -1", "c.txt:3: bowl \"-1\" is not a number 0..99"},
      {8, "  bowl 2", "c.txt:8: a second bowl line for this plant"},
      {4, "  family Cactacea", "c.txt:4: unknown family \"Cactacea\""},
      {4, "  family cactaceae", "c.txt:4: unknown family \"cactaceae\""},
      {5, "  photo 1 0", "c.txt:5: a photo has both a Photo-CD and a picture number, or neither"},
      {5, "  photo 10 4", "c.txt:5: photo needs a Photo-CD number 0..9 and a picture number 0..255"},
      {5, "  photo 1 256", "c.txt:5: photo needs a Photo-CD number 0..9 and a picture number 0..255"},
      {6, "  bloom 1989: 5", "c.txt:6: flowering year \"1989\" is outside 1990..2009"},
      {6, "  bloom 1994: 5; 2010: 4", "c.txt:6: flowering year \"2010\" is outside 1990..2009"},
      {6, "  bloom 1994: 13", "c.txt:6: month \"13\" is not 1..12"},
      {6, "  bloom 1994: 5 5", "c.txt:6: month 5 of 1994 is given twice"},
      {6, "  bloom 1994", "c.txt:6: flowering is written \"year: month month ...; year: ...\""},
      {7, "  note " + std::string(41, 'x'), "c.txt:7: note is longer than 40 characters (41)"},
      {8, "  colour red", "c.txt:8: unknown line \"colour\""},
      {7, "  note Preis 12 \xE2\x82\xAC", "c.txt:7: a character outside code page 437 (or not UTF-8)"},
  };
  for (const auto& c : cases) {
    std::vector<tools::SamplePlant> plants;
    std::string error;
    EXPECT_FALSE(tools::ParseCollection("c.txt", Collection(c.line, c.text), kFamilies, &plants, &error))
        << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }

  // Four notes are the most a plant has.
  std::string text = Collection(0, "");
  for (int i = 0; i < 4; ++i) text += "  note more\n";
  std::vector<tools::SamplePlant> plants;
  std::string error;
  EXPECT_FALSE(tools::ParseCollection("c.txt", text, kFamilies, &plants, &error));
  EXPECT_EQ(error, "c.txt:11: a plant has at most four note lines");
  EXPECT_FALSE(tools::ParseCollection("c.txt", "bowl 3\n", kFamilies, &plants, &error));
  EXPECT_EQ(error, "c.txt:1: \"bowl\" before the first plant");
  EXPECT_FALSE(tools::ParseCollection("c.txt", "# nothing\n", kFamilies, &plants, &error));
  EXPECT_EQ(error, "c.txt:1: the collection has no plants");
}

TEST(SampleSource, TakesEveryFormOfPlaceAndCountsCodePageCharacters) {
  const struct {
    std::string place;
    uint8_t karte, ort1, ort2;
    const char* ort3;
    const char* ort4;
  } cases[] = {
      {"N A1-B2", 'N', 'A', 'B', "1", "2"},
      {"N T27", 'N', 'T', 'T', "27", "27"},     // the last cell of map N
      {"S R13-K1", 'S', 'R', 'K', "13", "1"},   // kept as written
      {"A O14", 'A', 'O', 'O', "14", "14"},
      {"S C0", 'S', 'C', 'C', "0", "0"},        // a row, no marker
      {"A *", 'A', '*', '*', "**", "**"},
  };
  for (const auto& c : cases) {
    std::vector<tools::SamplePlant> plants;
    std::string error;
    ASSERT_TRUE(tools::ParseCollection("c.txt", Collection(2, "place " + c.place), kFamilies,
                                       &plants, &error))
        << error;
    const PlantRecord& r = plants.at(0).plant;
    EXPECT_EQ(r.KARTE, c.karte) << c.place;
    EXPECT_EQ(r.ORT1, c.ort1) << c.place;
    EXPECT_EQ(r.ORT2, c.ort2) << c.place;
    EXPECT_EQ(r.ORT3.str(), c.ort3) << c.place;
    EXPECT_EQ(r.ORT4.str(), c.ort4) << c.place;
  }

  // 40 umlauts are 80 bytes of UTF-8 but 40 characters of the code page.
  std::string umlauts;
  for (int i = 0; i < 40; ++i) umlauts += "\xC3\xBC";
  std::vector<tools::SamplePlant> plants;
  std::string error;
  ASSERT_TRUE(tools::ParseCollection("c.txt", Collection(7, "note " + umlauts), kFamilies, &plants,
                                     &error))
      << error;
  EXPECT_EQ(plants[0].info.INFO1.str(), std::string(40, '\x81'));
  EXPECT_EQ(plants[0].info.INFO2.str(), std::string(40, ' '));
  EXPECT_EQ(plants[0].info.FamilyNumber, 1);
  EXPECT_EQ(plants[0].plant.SCHALE.str(), "7");
}

TEST(SampleSource, RefusesABadFamilyList) {
  std::string hundred, hundred_one;
  for (int i = 1; i <= 101; ++i) (i <= 100 ? hundred : hundred_one) += "Family" + std::to_string(i) + "\n";
  const struct {
    std::string text;
    std::string error;  // empty: accepted
  } cases[] = {
      {"# comment\nCactaceae\n\nAizoaceae\n", ""},
      {hundred, ""},
      {hundred + hundred_one, "f.txt:101: more than 100 families"},
      {"Cactaceae\nAizoaceaeAizoaceaeAiz\n", "f.txt:2: family \"AizoaceaeAizoaceaeAiz\" is longer than 19 characters"},
      {"Cactaceae\nAizoaceae\nCactaceae\n", "f.txt:3: family \"Cactaceae\" is listed twice (first at line 1)"},
      {"# none\n", "f.txt:1: the family list is empty"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> families;
    std::string error;
    EXPECT_EQ(tools::ParseFamilies("f.txt", c.text, &families, &error), c.error.empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// --- the shipped sample ----------------------------------------------------

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(SPINAX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Shipped {
  std::vector<std::string> families;
  std::vector<tools::SamplePlant> plants;
  tools::SampleFiles files;
  uint16_t highest = 0;  // the highest info number

  Shipped() {
    std::string error;
    EXPECT_TRUE(tools::ParseFamilies("families.txt", ReadSource("data/families.txt"), &families,
                                     &error))
        << error;
    EXPECT_TRUE(tools::ParseCollection("collection.txt", ReadSource("data/sample/collection.txt"),
                                       families, &plants, &error))
        << error;
    files = tools::BuildSampleFiles(families, plants);
    for (const auto& p : plants) highest = std::max(highest, p.plant.InfoNumber());
  }
};

TEST(ShippedSample, FilesHaveTheirRecordSizesAndEveryNumberIsMarked) {
  const Shipped s;
  ASSERT_GE(s.plants.size(), 50u);
  ASSERT_GE(s.families.size(), 20u);
  EXPECT_EQ(s.families.front(), "Cactaceae");
  EXPECT_EQ(s.files.dat.size(), PlantRecord::kSize * s.plants.size());
  EXPECT_EQ(s.files.inf.size(), InfoRecord::kSize * s.highest);
  EXPECT_EQ(s.files.idx.size(), 1024u);
  EXPECT_EQ(s.files.fam.size(), store::kFamilyRecordSize * s.families.size());

  std::set<size_t> used;
  for (size_t i = 0; i < s.plants.size(); ++i) {
    const PlantRecord r = PlantRecord::Decode(&s.files.dat[i * PlantRecord::kSize]);
    EXPECT_EQ(r, s.plants[i].plant);  // in the order of the source
    used.insert(r.InfoNumber());
    EXPECT_EQ(r.IDENT & ~PlantRecord::kInfoMask, 0);
  }
  for (size_t n = 0; n < 8192; ++n) {
    const bool marked = (s.files.idx[n / 8] & (1 << (n % 8))) != 0;
    EXPECT_EQ(marked, used.count(n) == 1) << n;
  }

  // Info record n at position n - 1; numbers without a plant are empty.
  std::map<size_t, const tools::SamplePlant*> by_number;
  for (const auto& p : s.plants) by_number[p.plant.InfoNumber()] = &p;
  int empty = 0;
  for (size_t n = 1; n <= s.highest; ++n) {
    const InfoRecord r = InfoRecord::Decode(&s.files.inf[(n - 1) * InfoRecord::kSize]);
    EXPECT_EQ(r.number, n);
    if (const auto it = by_number.find(n); it != by_number.end()) {
      EXPECT_EQ(r.fields, it->second->info) << n;
      for (const auto* line : {&r.fields.INFO1, &r.fields.INFO2, &r.fields.INFO3, &r.fields.INFO4}) {
        EXPECT_EQ(line->length(), 40u) << n;
      }
    } else {
      ++empty;
      store::InfoFields blank;
      blank.INFO1 = blank.INFO2 = blank.INFO3 = blank.INFO4 = std::string(40, ' ');
      EXPECT_EQ(r.fields, blank) << n;
    }
  }
  EXPECT_EQ(empty, s.highest - static_cast<int>(s.plants.size()));
}

TEST(ShippedSample, TheProgramReadsTheWrittenFiles) {
  const Shipped s;
  testing::TempDir dir;
  std::string error;
  ASSERT_TRUE(tools::WriteSampleFiles(s.files, dir.path() + "/SPINDEX", &error)) << error;
  platform::DosFs fs(platform::DosFs::Env{{"HOME", "/nonexistent-home"},
                                          {"SPINAX_DRIVE_C", dir.path()}});
  ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), platform::io::kOk);

  store::FamilyTable families;
  ASSERT_TRUE(families.Load(fs).ok());
  ASSERT_EQ(families.count(), static_cast<int>(s.families.size()));
  for (int k = 1; k <= families.count(); ++k) {
    const std::string& name = s.families[static_cast<size_t>(k - 1)];
    EXPECT_EQ(families.FamilyName(k), name);
    EXPECT_EQ(families.FindFamily(name), k);
  }

  platform::DosFile f;
  ASSERT_EQ(fs.Reset(f, "spinax.dat", PlantRecord::kSize, platform::OpenMode::kRead),
            platform::io::kOk);
  uint32_t records = 0;
  ASSERT_EQ(fs.FileSize(f, &records), platform::io::kOk);
  EXPECT_EQ(records, s.plants.size());
  EXPECT_EQ(fs.Close(f), platform::io::kOk);
  ASSERT_EQ(fs.Reset(f, "SPINAX.INF", InfoRecord::kSize, platform::OpenMode::kRead),
            platform::io::kOk);
  ASSERT_EQ(fs.FileSize(f, &records), platform::io::kOk);
  EXPECT_EQ(records, static_cast<uint32_t>(s.highest));
  EXPECT_EQ(fs.Close(f), platform::io::kOk);
  ASSERT_EQ(fs.Reset(f, "SPINAX.IDX", 1024, platform::OpenMode::kRead), platform::io::kOk);
  ASSERT_EQ(fs.FileSize(f, &records), platform::io::kOk);
  EXPECT_EQ(records, 1u);
  EXPECT_EQ(fs.Close(f), platform::io::kOk);
}

// Cell rectangles of the beds and benches drawn on a bed map; 0-based rows
// (J skipped) and 1-based columns, ordered.
struct Rect {
  int row1, col1, row2, col2;
};

int RowIndex(int letter) { return letter - 'A' - (letter > 'J' ? 1 : 0); }

std::vector<Rect> BedsOf(const std::string& picture_source) {
  std::vector<Rect> beds;
  std::istringstream in(ReadSource(picture_source));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string op, fill, edge, a, b;
    if (!(words >> op >> fill >> edge >> a >> b) || (op != "bed" && op != "bench")) continue;
    const int r1 = RowIndex(a[0]), r2 = RowIndex(b[0]);
    const int c1 = std::stoi(a.substr(1)), c2 = std::stoi(b.substr(1));
    beds.push_back({std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)});
  }
  return beds;
}

TEST(ShippedSample, PlantsStandOnBedsAndBenches) {
  const Shipped s;
  const std::map<uint8_t, std::vector<Rect>> beds = {
      {'N', BedsOf("data/pictures/spinax_n.txt")},
      {'S', BedsOf("data/pictures/spinax_s.txt")},
      {'A', BedsOf("data/pictures/spinax_a.txt")},
  };
  for (const auto& [map, rects] : beds) ASSERT_FALSE(rects.empty()) << map;

  std::map<uint8_t, int> per_map;
  int without_place = 0, without_marker = 0;
  for (const auto& p : s.plants) {
    const PlantRecord& r = p.plant;
    ++per_map[r.KARTE];
    if (r.ORT1 == '*') {
      ++without_place;
      continue;
    }
    const int r1 = std::min(RowIndex(r.ORT1), RowIndex(r.ORT2));
    const int r2 = std::max(RowIndex(r.ORT1), RowIndex(r.ORT2));
    const int c1 = std::min(std::stoi(r.ORT3.str()), std::stoi(r.ORT4.str()));
    const int c2 = std::max(std::stoi(r.ORT3.str()), std::stoi(r.ORT4.str()));
    const bool no_marker = c1 == 0;
    without_marker += no_marker;
    const auto& on = beds.at(r.KARTE);
    // A plant without a column still stands in a row that has a bed.
    const bool placed = std::any_of(on.begin(), on.end(), [&](const Rect& b) {
      return r1 >= b.row1 && r2 <= b.row2 && (no_marker || (c1 >= b.col1 && c2 <= b.col2));
    });
    EXPECT_TRUE(placed) << "plant " << r.InfoNumber() << " at line " << p.line;
  }
  EXPECT_EQ(per_map.size(), 3u);
  EXPECT_GT(without_place, 0);
  EXPECT_GT(without_marker, 0);
}

}  // namespace
}  // namespace spx
