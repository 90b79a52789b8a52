#include "store/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace spx::store {
namespace {

namespace line = filter_line;

// Info records for plants 1 and 2 in a fresh directory; plant 3 has none.
struct Files {
  testing::TempDir dir;
  platform::DosFs fs{platform::DosFs::Env{{"SPINAX_DRIVE_C", dir.path()}}};
  InfoFiles info{fs};
  Files() {
    EXPECT_EQ(fs.ChDir("C:\\"), 0);
    bool valid = false;
    EXPECT_EQ(info.Open(&valid), platform::io::kOk);
    for (uint16_t n : {uint16_t{1}, uint16_t{2}}) EXPECT_EQ(info.UseInfoSlot(n), platform::io::kOk);
    // Plant 1: flowered April and May 1995, March 1996, June 2005 and July
    // 2027; CD 3, family 4.
    EXPECT_TRUE(info.ReadInfoRecord(1).ok());
    info.edit_info().ToggleBloomBit(1995, 4);
    info.edit_info().ToggleBloomBit(1995, 5);
    info.edit_info().ToggleBloomBit(1996, 3);
    info.edit_info().ToggleBloomBit(2005, 6);
    info.edit_info().ToggleBloomBit(2027, 7);
    info.edit_info().CD_NR = 3;
    info.edit_info().FamilyNumber = 4;
    EXPECT_TRUE(info.WriteInfoRecord(1).ok());
    // Plant 2: flowered in May 1995, February and May 2027; no CD, family 1.
    EXPECT_TRUE(info.ReadInfoRecord(2).ok());
    info.edit_info().ToggleBloomBit(1995, 5);
    info.edit_info().ToggleBloomBit(2027, 2);
    info.edit_info().ToggleBloomBit(2027, 5);
    info.edit_info().FamilyNumber = 1;
    EXPECT_TRUE(info.WriteInfoRecord(2).ok());
  }
};

PlantRecord Plant(const char* genus, const char* species, uint8_t map, const char* place, const char* pot,
                  uint16_t number) {
  PlantRecord r;
  r.NAME = genus;
  r.SPEC = species;
  r.KARTE = map;
  const std::string p = place;  // "B2-C3" or "*"
  if (p == "*") {
    r.ORT1 = r.ORT2 = '*';
    r.ORT3 = r.ORT4 = "**";
  } else {
    const size_t dash = p.find('-');
    r.ORT1 = static_cast<uint8_t>(p[0]);
    r.ORT3 = p.substr(1, dash - 1);
    r.ORT2 = static_cast<uint8_t>(p[dash + 1]);
    r.ORT4 = p.substr(dash + 2);
  }
  r.SCHALE = pot;
  r.IDENT = number;
  return r;
}

TEST(Selection, TheResetSelectsEveryPlantWithOrWithoutAPlace) {
  Files f;
  SelectionRecord s;
  s.Reset();
  for (const PlantRecord& p : {Plant("Abc", "x", 'N', "B2-C3", "7", 1), Plant("Zz", "", 'A', "*", "", 3),
                               Plant("Mammillaria", "bombycina", 'S', "B0-B0", "12", 2)})
    EXPECT_TRUE(Selected(s, p, f.info)) << p.NAME.str();
}

TEST(Selection, EachCriterionAndItsNegation) {
  Files f;
  const PlantRecord ab = Plant("Abromeitiella", "brevifolia", 'N', "B2-C3", "7", 1);
  const PlantRecord ac = Plant("Acanthocalycium", "spiniflorum", 'S', "E5-E5", "12", 2);
  const PlantRecord bb = Plant("Bbx", "brevifolia", 'A', "A1-A1", " 7", 3);  // no info record
  using Change = std::function<void(SelectionRecord&)>;
  const struct {
    const char* what;
    Change change;
    bool ab, ac, bb;
  } cases[] = {
      {"genus pattern Ab*", [](SelectionRecord& s) { s.pattern.NAME = "Ab"; }, true, false, false},
      {"genus Ab* negated: first not A and second not b",
       [](SelectionRecord& s) { s.pattern.NAME = "Ab"; s.negate[line::kGenus] = true; }, false, false, false},
      {"genus *c negated", [](SelectionRecord& s) { s.pattern.NAME = "*c"; s.negate[line::kGenus] = true; },
       true, false, true},
      {"species *re", [](SelectionRecord& s) { s.pattern.SPEC = "*re"; }, true, false, true},
      {"map S", [](SelectionRecord& s) { s.pattern.KARTE = 'S'; }, false, true, false},
      {"map S negated", [](SelectionRecord& s) { s.pattern.KARTE = 'S'; s.negate[line::kMap] = true; }, true,
       false, true},
      {"pot 7", [](SelectionRecord& s) { s.pattern.SCHALE = "7"; }, true, false, true},
      {"pot 7 negated", [](SelectionRecord& s) { s.pattern.SCHALE = "7"; s.negate[line::kPot] = true; }, false,
       true, false},
      {"pot 1*", [](SelectionRecord& s) { s.pattern.SCHALE = "1*"; }, false, true, false},
      {"pot *2 negated", [](SelectionRecord& s) { s.pattern.SCHALE = "*2"; s.negate[line::kPot] = true; }, true,
       false, true},
      {"rows C to E, columns 3 to 5", [](SelectionRecord& s) {
         s.pattern.ORT1 = 'C'; s.pattern.ORT2 = 'E'; s.pattern.ORT3 = "3"; s.pattern.ORT4 = "5"; }, true, true,
       false},
      {"row A only", [](SelectionRecord& s) { s.pattern.ORT1 = 'A'; s.pattern.ORT2 = 'A'; }, false, false, true},
      {"May 1995", [](SelectionRecord& s) { s.month = "5"; s.year = "95"; }, true, true, true},
      {"May 1995, first flowering", [](SelectionRecord& s) {
         s.month = "5"; s.year = "95"; s.first_flowering = true; }, false, true, true},
      {"any month of 1996", [](SelectionRecord& s) { s.year = "96"; }, true, false, true},
      {"April of any year", [](SelectionRecord& s) { s.month = "4"; }, true, false, true},
      {"year 00 is 2000", [](SelectionRecord& s) { s.year = "00"; }, false, false, true},
      {"May 2027", [](SelectionRecord& s) { s.month = "5"; s.year = "27"; }, false, true, true},
      {"May 2027, first flowering", [](SelectionRecord& s) {
         s.month = "5"; s.year = "27"; s.first_flowering = true; }, false, false, true},
      {"any month of 2005", [](SelectionRecord& s) { s.year = "05"; }, true, false, true},
      {"July of any year", [](SelectionRecord& s) { s.month = "7"; }, true, false, true},
      {"February of any year", [](SelectionRecord& s) { s.month = "2"; }, false, true, true},
      {"CD 3", [](SelectionRecord& s) { s.cd_digit = '3'; }, true, false, true},
      {"CD 3 negated", [](SelectionRecord& s) { s.cd_digit = '3'; s.negate[line::kCd] = true; }, false, true,
       true},
      {"no CD (0)", [](SelectionRecord& s) { s.cd_digit = '0'; }, false, true, true},
      {"family 4", [](SelectionRecord& s) { s.family = 4; }, true, false, true},
      {"family 4 negated", [](SelectionRecord& s) { s.family = 4; s.negate[line::kFamily] = true; }, false, true,
       true},
  };
  for (const auto& c : cases) {
    SelectionRecord s;
    s.Reset();
    c.change(s);
    s.Normalise();
    EXPECT_EQ(Selected(s, ab, f.info), c.ab) << c.what << ": Abromeitiella";
    EXPECT_EQ(Selected(s, ac, f.info), c.ac) << c.what << ": Acanthocalycium";
    EXPECT_EQ(Selected(s, bb, f.info), c.bb) << c.what << ": Bbx, without notes";
  }
}

// The years typed into the filter and the plant sheets' range.
TEST(Selection, TypedYearsRunFrom1990ToToday) {
  const struct {
    const char* digits;
    int this_year;
    int year;  // 0: refused
  } cases[] = {
      {"90", 2027, 1990}, {"99", 2027, 1999}, {"00", 2027, 2000}, {"09", 2027, 2009},
      {"27", 2027, 2027}, {"28", 2027, 0},    {"89", 2089, 2089}, {"89", 2027, 0},
      {"1990", 2027, 1990}, {"2027", 2027, 2027}, {"2028", 2027, 0}, {"1989", 2027, 0},
      {"5", 2027, 0},     {"199", 2027, 0},   {"", 2027, 0},      {"2a", 2027, 0},
      {"96", 1996, 1996}, {"97", 1996, 0},    {"00", 1996, 0},
  };
  for (const auto& c : cases) {
    const std::optional<int> y = TypedYear(c.digits, c.this_year);
    EXPECT_EQ(y.value_or(0), c.year) << c.digits << " in " << c.this_year;
  }
  for (int yy = 0; yy <= 99; ++yy) EXPECT_EQ(TwoDigitYear(yy), yy >= 90 ? 1900 + yy : 2000 + yy) << yy;
}

TEST(Selection, NormalisingFillsTheNamesAndRightJustifiesThePot) {
  SelectionRecord s;
  s.Reset();
  s.pattern.NAME = "Ma";
  s.pattern.SPEC = "";
  s.pattern.SCHALE = "*";
  s.first_flowering = true;
  s.Normalise();
  EXPECT_EQ(s.pattern.NAME.str(), "Ma" + std::string(23, '*'));
  EXPECT_EQ(s.pattern.SPEC.str(), std::string(25, '*'));
  EXPECT_EQ(s.pattern.SCHALE.str(), " *");
  s.Reset();
  EXPECT_TRUE(s.first_flowering);  // the option outlives a reset
}

}  // namespace
}  // namespace spx::store
