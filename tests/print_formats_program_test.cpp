// The four print formats from the real program, caught through the file
// destination (the bytes as they would reach the parallel port) and
// compared byte for byte with the bytes built from the formats' rules
// (tests/print_rules.h) for a small collection laid into the installation;
// and the plants that selections of the filter form take into the list,
// as the labels of its marked entries show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/pascal_string.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/print_rules.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/flowering.h"
#include "tests/support/installation.h"

namespace spx::print {
namespace {

using testing::Installation;
using testing::RunResult;

// Five plants, the second (Ferocactus) to be unmarked: three on CD 1, on
// pictures 4, 2 and 1 (none on 3), one on CD 2, one without notes.
const std::vector<Plant> kFive = {
    {12, "Astrophytum", "asterias", 'N', 'B', 'B', "3", "3", "B 3", "7", true, 1, 4, 1, "gelbe Blueten",
     {{1995, 5}, {1995, 6}, {1996, 7}, {2025, 5}, {2027, 5}}},
    {7, "Ferocactus", "latispinus", 'N', 'A', 'A', "1", "1", "A 1", "2", false},
    {5, "Echinofossulocactus", "lamellosus var. fasciatus", 'S', 'C', 'D', "1", "4", "C-D 1-4", "12", true, 1, 2,
     2, "aus Samen"},
    {140, "Mammillaria", "bocasana", 'A', 'E', 'E', "2", "5", "E 2-5", "3", true, 1, 1, 0, "", {{1996, 3}, {2026, 7}}},
    {33, "Rebutia", "minuscula", 'N', 'F', 'F', "9", "9", "F 9", "8", true, 2, 3, 1, "rot",
     {{1995, 4}, {2027, 2}, {2027, 5}}},
};

std::string Raw(const std::array<uint8_t, store::PlantRecord::kSize>& b) {
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// The collection, its notes and bitmap, the two families of the rules and
// a margin of three spaces, laid into the installation.
void LayOut(const Installation& inst, const std::vector<Plant>& plants) {
  std::string dat;
  uint16_t highest = 0;
  for (const Plant& p : plants) {
    const store::PlantRecord r = Record(p);
    dat += Raw(r.Bytes());
    highest = std::max(highest, p.number);
  }
  // A plant without notes has no record of its own: it cannot be read.
  std::string inf(size_t{highest} * store::InfoRecord::kSize, '\0');
  for (const Plant& p : plants) {
    if (p.cd == 0 && p.picture == 0 && p.family == 0 && std::string(p.note).empty()) continue;
    store::InfoRecord rec;
    rec.number = p.number;
    rec.fields.INFO1 = p.note;
    rec.fields.INFO2 = "Notiz 2";
    rec.fields.INFO4 = "Herkunft";
    rec.fields.CD_NR = p.cd;
    rec.fields.BILD_NR = p.picture;
    rec.fields.FamilyNumber = p.family;
    for (const auto& [year, month] : p.bloom) rec.fields.ToggleBloomBit(year, month);
    const auto bytes = rec.Bytes();
    inf.replace((p.number - 1u) * store::InfoRecord::kSize, bytes.size(),
                std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string fam;
  for (const char* name : kFamilies) {
    base::PascalString<19> s;
    s = name;
    fam.append(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size());
  }
  std::string cfg = inst.drive_c().Read("SPINDEX/SPINAX.CFG");
  ASSERT_GT(cfg.size(), 126u);
  cfg[126] = static_cast<char>(kMargin.size());  // LeftMargin
  inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
  inst.drive_c().Write("SPINDEX/spinax.INF", inf);
  inst.drive_c().Write("SPINDEX/spinax.IDX", testing::PlantsBitmap(dat));
  inst.drive_c().Write("SPINDEX/SPINAX.FAM", fam);
  inst.drive_c().Write("SPINDEX/SPINAX.CFG", cfg);
  // The years after 2009 beside SPINAX.INF, as the program keeps them.
  for (const Plant& p : plants) {
    std::vector<std::pair<int, int>> later;
    for (const auto& [year, month] : p.bloom)
      if (year > store::kLastInfoBloomYear) later.emplace_back(year, month);
    if (!later.empty()) testing::AddFlowering(inst, p.number, later);
  }
}

TEST(PrintProgramFormats, EachFormatSendsTheBytesItsRulesGive) {
  const std::vector<Plant>& p = kFive;
  // The list with every plant, the Ferocactus unmarked; the format chosen
  // from the plant list on; the question for an unsorted collection.
  const auto chosen = [](int format) {
    std::string keys = "Enter\nF4\nDown\nSpace\nF2\n";
    for (int i = 0; i < format; ++i) keys += "Right\n";
    return keys + "Enter\ntext j\n";
  };
  const std::pair<int, int> years{1995, 1996};
  const std::string sheets_end = kBoldOn + kMargin + "Datum: 15.6.1996  Seite 1\r\n" + kMargin +
                                 std::string(77, '=') + "\r\n" + kBoldOff + "\f";
  const std::string labels = LabelRow(p[0], &p[2]) + LabelRow(p[3], &p[4]);
  const struct {
    const char* what;
    std::string keys;
    std::string bytes;
  } cases[] = {
      {"0, the plant list", chosen(0) + "text Kakteen\nEnter\nEnter\n",
       kListSetup + Head(kKakteen, 1, 1) + ListLine(p[0]) + ListLine(p[2]) + ListLine(p[3]) + ListLine(p[4]) +
           "\f"},
      {"1, the labels", chosen(1) + "Enter\n", kLabelSetup + labels},
      {"1, the labels after the test pattern", chosen(1) + "text T\nEnter\n", kLabelSetup + kTestPattern + labels},
      // From 1995: the last digit of this year's 1996 typed anew.
      {"2, the plant sheets", chosen(2) + "Backspace\ntext 5\nEnter\nEnter\n",
       kSheetSetup + kRule + Sheet(p[0], years) + Sheet(p[2], years) + Sheet(p[3], years) + Sheet(p[4], years) +
           sheets_end},
      // The CD chosen in the filter form (its eleventh line); every plant of
      // CD 1 listed and marked; the title typed over the CD's name; the text
      // for picture 3, which no plant is on.
      {"3, the Photo-CD index",
       "Enter\nF4\nF3\nDown*10\ntext 1\nEnter\nF2\nRight*3\nEnter\nBackspace\ntext Sammlung 1\nEnter\nEnter\n"
       "text Kaktus im Topf\nEnter\n",
       kListSetup + Head(Spaces(12) + "Sammlung 1" + Spaces(13), 1, 1, true) + IndexLine(1, p[3]) +
           IndexLine(2, p[2]) + kMargin + "   3" + Spaces(8) + "Kaktus im Topf\r\n" + IndexLine(4, p[0]) + "\f"},
  };
  for (const auto& c : cases) {
    Installation inst;
    LayOut(inst, kFive);
    const std::map<std::string, std::string> env = {
        {"SPINAX_PRINTER", "file:" + inst.drive_c().path() + "/printed.prn"},
        {"SPINAX_TODAY", "1996-06-15 10:00:00"}};
    const RunResult r = inst.Run("spinax.EXE", {}, c.keys, env);
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    SCOPED_TRACE(c.what);
    ExpectBytes(inst.drive_c().Read("printed.prn"), c.bytes);
  }
}

// In 2027 the plant sheets print any years up to today's: 2025 typed as
// two digits, to this year; a later year is refused with the tone first.
TEST(PrintProgramFormats, ThePlantSheetsPrintTheYearsUpToToday) {
  const std::vector<Plant>& p = kFive;
  const std::pair<int, int> years{2025, 2027};
  const std::string sheets_end = kBoldOn + kMargin + "Datum: 20.5.2027  Seite 1\r\n" + kMargin +
                                 std::string(77, '=') + "\r\n" + kBoldOff + "\f";
  Installation inst;
  LayOut(inst, kFive);
  const std::map<std::string, std::string> env = {
      {"SPINAX_PRINTER", "file:" + inst.drive_c().path() + "/printed.prn"},
      {"SPINAX_TODAY", "2027-05-20 10:00:00"}};
  const RunResult r = inst.Run(
      "spinax.EXE", {},
      "Enter\nF4\nDown\nSpace\nF2\nRight*2\nEnter\ntext j\nDown\nBackspace*4\ntext 28\nEnter\n"
      "Backspace*2\nUp\nBackspace*4\ntext 25\nDown\ntext 2027\nEnter\nEnter\n",
      env);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  ExpectBytes(inst.drive_c().Read("printed.prn"), kSheetSetup + kRule + Sheet(p[0], years) + Sheet(p[2], years) +
                                                      Sheet(p[3], years) + Sheet(p[4], years) + sheets_end);
  size_t beeps = 0;
  for (const auto& tone : r.tones) beeps += tone == std::pair<unsigned, unsigned>{1000, 50};
  EXPECT_EQ(beeps, 1u);  // 2028
}

// The genera of the plants a selection lists, as the labels of all its
// marked entries print them; "" when it lists none (and nothing prints).
std::string Listed(const std::string& filter_keys) {
  Installation inst;
  LayOut(inst, kFive);
  const std::map<std::string, std::string> env = {
      {"SPINAX_PRINTER", "file:" + inst.drive_c().path() + "/printed.prn"}, {"SPINAX_TODAY", "2027-05-20 10:00:00"}};
  const RunResult r =
      inst.Run("spinax.EXE", {}, "Enter\nF4\nF3\n" + filter_keys + "Enter\nF2\nRight\nEnter\ntext j\nEnter\n", env);
  EXPECT_EQ(r.exit_code, 99) << filter_keys << r.err;
  if (!inst.drive_c().Exists("printed.prn")) return "";
  const std::string printed = inst.drive_c().Read("printed.prn");
  std::string genera;
  for (const Plant& p : kFive)
    if (printed.find(p.genus) != std::string::npos) genera += std::string(genera.empty() ? "" : " ") + p.genus;
  return genera;
}

TEST(ListProgramSelections, TheListHoldsThePlantsTheSelectionTakes) {
  const struct {
    const char* what;
    const char* keys;
    const char* genera;
  } cases[] = {
      {"a genus pattern", "text Ech\n", "Echinofossulocactus"},
      // Negated, each letter typed must differ.
      {"negated", "text Ech\nTab\n", "Astrophytum Ferocactus Mammillaria Rebutia"},
      {"a species pattern with a wildcard", "Down\ntext *a\n", "Ferocactus Echinofossulocactus"},
      {"another bed", "Down*2\ntext S\nTab\n", "Astrophytum Ferocactus Mammillaria Rebutia"},
      // The Ferocactus has no notes to read: it passes the flowering and
      // family tests.
      {"flowered in 1995", "Down*9\ntext 95\n", "Astrophytum Ferocactus Rebutia"},
      {"flowered in May 1995", "Down*8\ntext 05\nDown\ntext 95\n", "Astrophytum Ferocactus"},
      {"first flowered in June 1995 (not in May)", "F3\nDown*8\ntext 06\nDown\ntext 95\n", "Ferocactus"},
      // Years after 2009, today in May 2027.
      {"flowered in May 2027", "Down*8\ntext 05\nDown\ntext 27\n", "Astrophytum Ferocactus Rebutia"},
      {"first flowered in May 2027 (not in February)", "F3\nDown*8\ntext 05\nDown\ntext 27\n",
       "Astrophytum Ferocactus"},
      {"flowered in 2026", "Down*9\ntext 26\n", "Ferocactus Mammillaria"},
      {"flowered in a July", "Down*8\ntext 07\n", "Astrophytum Ferocactus Mammillaria"},
      {"flowered in a May, 1995 or 2027", "Down*8\ntext 05\n", "Astrophytum Ferocactus Rebutia"},
      // The family list: the first line is any family, then the families.
      {"a family", "Down*11\ntext x\nDown\nEnter\n", "Astrophytum Ferocactus Rebutia"},
      {"another family", "Down*11\ntext x\nDown*2\nEnter\n", "Ferocactus Echinofossulocactus"},
      {"not that family", "Down*11\ntext x\nDown*2\nEnter\nTab\n", "Astrophytum Ferocactus Mammillaria Rebutia"},
      {"nothing", "text Zz\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(c.keys), c.genera) << c.what;
}

}  // namespace
}  // namespace spx::print
