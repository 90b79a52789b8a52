// The record form's field rules without a screen, and the editor in the
// real program: what reaches SPINAX.DAT.
#include "edit/record_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/keys.h"
#include "base/text_utils.h"
#include "tests/support/installation.h"

namespace spx::edit {
namespace {

store::PlantRecord Plant() {
  store::PlantRecord r;
  r.NAME = "Mammillaria";
  r.SPEC = "bombycina";
  r.KARTE = 'N';
  r.ORT1 = 'C';
  r.ORT2 = 'D';
  r.ORT3 = "4";
  r.ORT4 = "5";
  r.SCHALE = "12";
  return r;
}

std::string Field(const store::PlantRecord& r, int l) {
  switch (l) {
    case line::kGenus: return r.NAME.str();
    case line::kSpecies: return r.SPEC.str();
    case line::kMap: return Letter(r.KARTE);
    case line::kFirstRow: return Letter(r.ORT1);
    case line::kLastRow: return Letter(r.ORT2);
    case line::kFirstColumn: return r.ORT3.str();
    case line::kLastColumn: return r.ORT4.str();
    default: return r.SCHALE.str();
  }
}

TEST(RecordForm, TypedKeysTable) {
  struct Case {
    const char* what;
    int line, column;
    uint8_t key;
    bool taken;
    std::string after;
  } cases[] = {
      {"a genus letter at column 1 is upper-cased", line::kGenus, 1, 'x', true, "Xammillaria"},
      {"later letters stay as typed", line::kGenus, 3, 'x', true, "Maxmillaria"},
      {"no digits in a genus", line::kGenus, 2, '7', false, "Mammillaria"},
      {"no \"*\" outside the lists", line::kGenus, 2, '*', false, "Mammillaria"},
      {"a species takes digits", line::kSpecies, 10, '2', true, "bombycina2"},
      {"but no comma", line::kSpecies, 2, ',', false, "bombycina"},
      {"nor a semicolon", line::kSpecies, 2, ';', false, "bombycina"},
      {"a map letter, upper-cased", line::kMap, 1, 's', true, "S"},
      {"no map X", line::kMap, 1, 'x', false, "N"},
      {"j on a row line stores I", line::kFirstRow, 1, 'j', true, "I"},
      {"rows end at T", line::kLastRow, 1, 'u', false, "D"},
      {"a column digit", line::kFirstColumn, 1, '9', true, "9"},
      {"no letter in a column", line::kFirstColumn, 1, 'a', false, "4"},
      {"no \"*\" in a column outside the lists", line::kLastColumn, 1, '*', false, "5"},
      {"a pot digit", line::kPot, 1, '7', true, "72"},
  };
  for (const Case& k : cases) {
    store::PlantRecord r = Plant();
    FieldState f{k.column, false, false};
    bool beep = false;
    EXPECT_EQ(TypeKey(r, k.line, k.key, f, &beep), k.taken) << k.what;
    EXPECT_EQ(Field(r, k.line), k.after) << k.what;
  }
}

TEST(RecordForm, BackspaceAndDelete) {
  store::PlantRecord r = Plant();
  FieldState f{2, false, false};
  ASSERT_TRUE(Backspace(r, line::kGenus, f));
  EXPECT_EQ(r.NAME.str(), "Ammillaria");  // the first letter upper-cased again
  EXPECT_EQ(f.column, 1);
  EXPECT_FALSE(Backspace(r, line::kGenus, f));  // at column 1
  r.ORT3 = "**";
  f.column = 2;
  ASSERT_TRUE(Backspace(r, line::kFirstColumn, f));
  EXPECT_EQ(r.ORT3.str(), "");
  EXPECT_FALSE(Delete(r, line::kMap, f));  // map and rows: refused
  r.ORT4 = "**";
  ASSERT_TRUE(Delete(r, line::kLastColumn, f));
  EXPECT_EQ(r.ORT4.str(), "");
}

TEST(RecordForm, NormalisingBeforeASave) {
  store::PlantRecord r = Plant();
  r.NAME = "  Mammillaria ";
  r.SCHALE = "07";
  r.ORT1 = 'D';
  r.ORT2 = 'B';
  r.ORT3 = "12";
  r.ORT4 = "3";
  Normalise(r, 0);
  EXPECT_EQ(r.NAME.str(), "Mammillaria");
  EXPECT_EQ(r.SCHALE.str(), "7");
  EXPECT_EQ(r.ORT1, 'B');
  EXPECT_EQ(r.ORT2, 'D');
  EXPECT_EQ(r.ORT3.str(), "3");
  EXPECT_EQ(r.ORT4.str(), "12");
  // Held within the south map (rows to R, 13 columns).
  r.ORT2 = 'T';
  r.ORT4 = "20";
  Normalise(r, 2);
  EXPECT_EQ(r.ORT2, 'R');
  EXPECT_EQ(r.ORT4.str(), "13");
}

TEST(RecordForm, TheFilterLinesTakeWhatTheyCanMean) {
  const struct {
    int line;
    const char* before;
    int column;
    const char* keys;
    const char* after;
    bool refused;  // the last key
  } cases[] = {
      {line::kMonth, "**", 1, "1", "1", false},        // a digit first clears "**"
      {line::kMonth, "**", 1, "12", "12", false},
      {line::kMonth, "**", 1, "13", "1", true},        // 13 is no month: the old value stays
      {line::kMonth, "**", 1, "0", "**", true},
      {line::kMonth, "5", 1, "*", "**", false},
      {line::kYear, "**", 1, "95", "95", false},
      {line::kYear, "**", 1, "00", "00", false},
      {line::kYear, "**", 1, "5", "**", true},         // 2050..2059: after today (2027)
      {line::kYear, "**", 1, "27", "27", false},       // 2027
      {line::kYear, "**", 1, "28", "2", true},         // 2028: after today
      {line::kYear, "**", 1, "3", "**", true},         // 2030..2039
      {line::kYear, "**", 1, "15", "15", false},       // 2015
      {line::kYear, "**", 1, "8", "**", true},         // 2080..2089: after today
      {line::kCd, "*", 1, "3", "3", false},
      {line::kCd, "3", 1, "x", "3", true},
  };
  for (const auto& c : cases) {
    store::SelectionRecord s;
    s.Reset();
    std::string& value = c.line == line::kMonth ? s.month : s.year;
    if (c.line == line::kCd) s.cd_digit = static_cast<uint8_t>(c.before[0]);
    else value = c.before;
    FieldState f{c.column, false, true};
    bool last = true;
    for (const char* k = c.keys; *k; ++k) last = TypeFilterKey(s, c.line, static_cast<uint8_t>(*k), f, 2027);
    const std::string now = c.line == line::kCd ? Letter(s.cd_digit) : value;
    EXPECT_EQ(now, c.after) << c.line << " " << c.keys;
    EXPECT_EQ(!last, c.refused) << c.line << " " << c.keys;
  }
  // Backspace: refused at column 1 and on "**", else the character before the cursor.
  store::SelectionRecord s;
  s.Reset();
  FieldState f{1, false, true};
  EXPECT_FALSE(FilterBackspace(s, line::kMonth, f));
  s.month = "12";
  f.column = 3;
  EXPECT_TRUE(FilterBackspace(s, line::kMonth, f));
  EXPECT_EQ(s.month, "1");
  // Tab negates the genus, species, bed, pot, CD and family lines only.
  for (int l = 0; l < kFilterLines; ++l)
    EXPECT_EQ(Negatable(l), l == 0 || l == 1 || l == 2 || l == 7 || l == 10 || l == 11) << l;
}

TEST(RecordForm, TheCursorIsDrawnWithinTheValueOnTheLinesTypedInto) {
  struct Case {
    const char* what;
    int line_number, column, length, shown;
  } cases[] = {
      {"genus: End stands behind the name", line::kGenus, kLastColumn, 11, 12},
      {"genus: within the name as it is", line::kGenus, 4, 11, 4},
      {"species, empty", line::kSpecies, 5, 0, 1},
      {"first column", line::kFirstColumn, kLastColumn, 2, 3},
      {"last column", line::kLastColumn, 2, 1, 2},
      {"pot: End stands behind its digits", line::kPot, kLastColumn, 2, 3},
      {"pot of one digit", line::kPot, 3, 1, 2},
      {"pot: within the value", line::kPot, 1, 2, 1},
      {"month", line::kMonth, 9, 2, 3},
      {"year", line::kYear, 2, 2, 2},
      {"map: always at 1", line::kMap, 5, 10, 1},
      {"row letter: always at 1", line::kFirstRow, 2, 1, 1},
      {"last row letter", line::kLastRow, kLastColumn, 1, 1},
      {"CD digit", line::kCd, 2, 1, 1},
      {"family", line::kFamily, 7, 19, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownColumn(c.line_number, c.column, c.length), c.shown) << c.what;
}

TEST(RecordForm, CompleteUnlessANameBeginsWithAQuestionMark) {
  store::PlantRecord r = Plant();
  EXPECT_TRUE(Complete(r));
  r.NAME.bytes[1] = '?';
  EXPECT_FALSE(Complete(r));
  r.NAME.bytes[0] = 0;  // an empty genus keeps the "?" behind its length
  EXPECT_FALSE(Complete(r));
}

// The editor in the real program on the sample installation.
std::string Plant0(const testing::Installation& inst) {
  return inst.drive_c().Read("SPINDEX/spinax.DAT").substr(0, 66);
}

TEST(RecordEditor, EditsReachTheFileOnlyWhenSaved) {
  struct Case {
    const char* what;
    std::string keys;
    bool changed;
  } cases[] = {
      {"Enter saves", "Enter\nF2\nEnd\ntext X\nEnter\nEsc\ntext j\n", true},
      {"Esc discards", "Enter\nF2\nEnd\ntext X\nEsc\nEsc\ntext j\n", false},
      {"PgDn saves and steps on", "Enter\nF2\nEnd\ntext X\nPgDn\nEsc\nEsc\ntext j\n", true},
  };
  for (const Case& k : cases) {
    testing::Installation inst;
    const std::string before = Plant0(inst);
    const testing::RunResult r = inst.Run("spinax.EXE", {}, k.keys);
    EXPECT_EQ(r.exit_code, 0) << k.what << r.err;
    EXPECT_EQ(Plant0(inst) != before, k.changed) << k.what;
    if (k.changed) {
      const store::PlantRecord p = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(Plant0(inst).data()));
      EXPECT_EQ(p.NAME.str(), "MammillariaX") << k.what;
    }
  }
}

TEST(RecordEditor, AClickOnTheMapSetsThePlace) {
  testing::Installation inst;
  // The last row's line: a click at (110, 190) on the north map (cells of
  // 20) is row 9 (K, since there is no J) and column 6.
  const testing::RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\nDown*4\nclick 110 190\nEnter\nEsc\ntext j\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const store::PlantRecord p = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(Plant0(inst).data()));
  EXPECT_EQ(p.ORT2, 'K');
  EXPECT_EQ(p.ORT4.str(), "6");
}

TEST(RecordEditor, F5MovesTheWindowWithTheMouseOrTheArrows) {
  testing::Installation inst;
  // The title bar's blue at a place of the window's top-left corner.
  const auto title_at = [](const testing::RunResult& r, int x, int y) {
    return r.screen.pixels[static_cast<size_t>((y + 5) * 640 + x + 20)] == 1;
  };
  const struct {
    const char* keys;
    int x, y;
  } cases[] = {
      {"", 240, 10},
      {"F5\nmove 100 150\nEnter\n", 100, 150},
      {"F5\nmove 639 479\nEnter\n", 560 - 293 - 7, 435 - 150 - 7},  // held on the screen
      {"F5\nDown*2\nLeft\nEnter\n", 230, 30},
      {"F5\nmove 100 150\nEsc\n", 100, 150},
  };
  for (const auto& c : cases) {
    const testing::RunResult r = inst.Run("spinax.EXE", {}, std::string("Enter\nF2\n") + c.keys);
    ASSERT_EQ(r.exit_code, 99) << c.keys << r.err;
    EXPECT_TRUE(title_at(r, c.x, c.y)) << c.keys;
    if (c.x != 240) {
      EXPECT_FALSE(title_at(r, 240, 10)) << c.keys;
    }
  }
}

TEST(RecordEditor, TheCursorStopsAtColumn26) {
  testing::Installation inst;
  const testing::RunResult at_end = inst.Run("spinax.EXE", {}, "Enter\nF2\nEnd\nRight\nEsc\nEsc\ntext j\n");
  const testing::RunResult before = inst.Run("spinax.EXE", {}, "Enter\nF2\nEnd\nLeft\nRight\nEsc\nEsc\ntext j\n");
  size_t beeps_end = 0, beeps_before = 0;
  for (const auto& t : at_end.tones) beeps_end += t == std::pair<unsigned, unsigned>{1000, 50};
  for (const auto& t : before.tones) beeps_before += t == std::pair<unsigned, unsigned>{1000, 50};
  EXPECT_EQ(beeps_end, beeps_before + 1);
}

}  // namespace
}  // namespace spx::edit

namespace spx::edit {
namespace {

size_t Plants(const testing::Installation& inst) { return inst.drive_c().Read("SPINDEX/spinax.DAT").size() / 66; }

TEST(RecordEditor, InsertsAndDeletesThroughItsKeys) {
  struct Case {
    const char* what;
    std::string keys;
    int change;  // in the number of plants
  } cases[] = {
      // F2 makes a copy before the first plant; Home and "Z" name it over the "?".
      {"F2 then a name", "Enter\nF2\nF2\nHome\ntext Zzz\nDown\nHome\ntext z\nEnter\nEsc\ntext j\n", +1},
      {"F2 left unnamed is removed again", "Enter\nF2\nF2\nEsc\nEsc\ntext j\n", 0},
      {"F3 answered yes", "Enter\nF2\nF3\ntext j\nEsc\nEsc\ntext j\n", -1},
      {"F3 answered no", "Enter\nF2\nF3\ntext n\nEsc\nEsc\ntext j\n", 0},
      // PgDn past the last plant makes a copy to be named; left unnamed, it goes again.
      {"PgDn at the end, then Esc", "Enter\nEnd\nF2\nPgDn\nEsc\nEsc\ntext j\n", 0},
      {"PgDn at the end, named", "Enter\nEnd\nF2\nPgDn\nHome\ntext Zzz\nDown\nHome\ntext z\nEnter\nEsc\ntext j\n", +1},
  };
  for (const Case& k : cases) {
    testing::Installation inst;
    const size_t before = Plants(inst);
    const testing::RunResult r = inst.Run("spinax.EXE", {}, k.keys);
    EXPECT_EQ(r.exit_code, 0) << k.what << r.err;
    EXPECT_EQ(static_cast<int>(Plants(inst)) - static_cast<int>(before), k.change) << k.what;
  }
}

}  // namespace
}  // namespace spx::edit

namespace spx::edit {
namespace {

TEST(RecordEditor, F4SortsTheCollection) {
  testing::Installation inst;
  // Right from the genus button to the species one, Enter, then leave.
  const testing::RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\nF4\nRight\nEnter\nEsc\nEsc\ntext j\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  ASSERT_EQ(dat.size() % 66, 0u);
  std::vector<std::string> keys;
  for (size_t at = 0; at < dat.size(); at += 66) {
    const auto p = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + at);
    keys.push_back(base::UpperGerman(p.SPEC.str() + p.NAME.str()));
  }
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  const std::string ind = inst.drive_c().Read("SPINDEX/SPINAX.IND");
  ASSERT_EQ(ind.size(), 203u);
  EXPECT_EQ(ind[0], 1);  // sorted
  EXPECT_EQ(ind[1], 1);  // by species
}

}  // namespace
}  // namespace spx::edit

namespace spx::edit {
namespace {

TEST(RecordEditor, F7OpensTheNotesAndTheyAreWritten) {
  testing::Installation inst;
  const std::string before = inst.drive_c().Read("SPINDEX/spinax.INF");
  // The first plant's notes: one letter over the first note line, leave.
  const testing::RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\nF7\ntext Q\nEsc\nEsc\nEsc\ntext j\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string after = inst.drive_c().Read("SPINDEX/spinax.INF");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before);
  // Only the first plant's record changed.
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const uint16_t n = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data())).InfoNumber();
  const size_t at = (n - 1u) * 199u;
  EXPECT_EQ(after.substr(0, at), before.substr(0, at));
  EXPECT_EQ(after.substr(at + 199), before.substr(at + 199));
}

}  // namespace
}  // namespace spx::edit
