/*
 * Checks how the editor's command line becomes its start state, how that state is played out event
 * by event, and what key sequences leave on the calculator's display. ReadCommandLine turns
 * arguments into a StartState, which the tests compare field by field, format with MessageText or
 * pass repeatedly to StepEvent. Each StepEvent call continues from the state the previous one
 * left, so the order of calls matters. The language test works on temporary directories instead,
 * and the calculator cases feed keys one at a time.
 */
#include "spinaxed/start_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace spx::spinaxed {
namespace {

TEST(EditorStart, CommandLineFillsTheStartState) {
  struct Case {
    std::vector<std::string> args;
    // True for exactly three arguments; with two or four the file, line and message are all
    // ignored.
    bool parameter_mode;
    // The line number less one: "5" gives 4 and "-3" gives -4. Text that is not wholly a number,
    // and 40000, count as 0 and so give -1.
    int moves;
    bool pending;
    std::string message;
    // Filled only by a lone argument, and kept at full length: the 118 characters of long_path
    // must survive, unlike the file name in parameter mode, which is cut to 79.
    std::string open_first;
  };
  const std::string long_path = "/home/sammler/" + std::string(100, 'k') + ".txt";
  const Case cases[] = {
      {{}, false, 0, false, "", ""},
      {{"A.TXT"}, false, 0, false, "", "A.TXT"},
      {{long_path}, false, 0, false, "", long_path},
      {{"A.TXT", "3"}, false, 0, false, "", ""},
      {{"A.TXT", "3", "x", "y"}, false, 0, false, "", ""},
      {{"A.TXT", "1", "Zu_viele_Felder"}, true, 0, true, "Zu viele Felder", ""},
      {{"A.TXT", "5", "m"}, true, 4, false, "m", ""},
      {{"A.TXT", "0", "m"}, true, -1, false, "m", ""},
      {{"A.TXT", "zwei", "m"}, true, -1, false, "m", ""},
      {{"A.TXT", "12x", "m"}, true, -1, false, "m", ""},
      {{"A.TXT", "-3", "m"}, true, -4, false, "m", ""},
      {{"A.TXT", "+2", "__"}, true, 1, false, "  ", ""},
      {{"A.TXT", "40000", "m"}, true, -1, false, "m", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args.empty() ? "-" : c.args[0]);
    StartState s = ReadCommandLine(c.args);
    EXPECT_EQ(s.parameter_mode, c.parameter_mode);
    EXPECT_EQ(s.first_event, c.parameter_mode);
    EXPECT_EQ(s.line_moves, c.moves);
    EXPECT_EQ(s.message_pending, c.pending);
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(s.open_first, c.open_first);
  }
}

TEST(EditorStart, LongArgumentsAreCut) {
  StartState s = ReadCommandLine({std::string(100, 'f'), "1", std::string(300, 'm')});
  EXPECT_EQ(s.file.size(), 79u);
  EXPECT_EQ(s.message.size(), 255u);
}

TEST(EditorStart, MessageTextCentresBothLinesAndKeepsTheNumberAsTyped) {
  StartState s = ReadCommandLine({"A.TXT", "+07", "Feld_fehlt"});
  // The literals are split after \x03 because the F or E that follows is a hex digit and would be
  // taken into the escape.
  EXPECT_EQ(MessageText(s), "\x03" "Fehler: Feld fehlt\r\r\x03" "in Zeile +07");
  s = ReadCommandLine({"A.TXT", "1", "Field_missing"});
  s.english = true;
  EXPECT_EQ(MessageText(s), "\x03" "Error: Field missing\r\r\x03" "in line 1");
}

// The language is the installation's: that of the text table beside the
// program, whatever the case of its name; German without one.
TEST(EditorStart, TheInstallationsTextTableTellsTheLanguage) {
  const std::filesystem::path texts = std::filesystem::path(SPINAX_DIST_DIR).parent_path() / "texts";
  const struct {
    const char* what;
    const char* table;  // under build/texts; empty: none
    const char* name;
    bool english;
  } cases[] = {
      {"the English set", "english/SPINAX.HLP", "spinax.HLP", true},
      {"the English set, upper case", "english/SPINAX.HLP", "SPINAX.HLP", true},
      {"the German set", "SPINAX.HLP", "spinax.HLP", false},
      {"no table", "", "", false},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    // Without a table the copy is skipped, leaving the directory empty to test the German default.
    if (*c.table != '\0') std::filesystem::copy_file(texts / c.table, dir / c.name);
    EXPECT_EQ(EnglishTextTableIn(dir.path()), c.english) << c.what;
  }
}

// One string per event: O open, D line down, S line start, . unchanged;
// "!" before a letter shows the box first, after it shows it afterwards.
std::string Walk(std::vector<std::string> args, int events) {
  StartState s = ReadCommandLine(args);
  std::string out;
  for (int i = 0; i < events; ++i) {
    EventStep st = StepEvent(s);
    if (st.message_before) out += '!';
    // Indexes by the action's numeric value, so the letters must stay in the enum's order.
    out += ".ODS"[static_cast<int>(st.action)];
    if (st.message_after) out += '!';
  }
  return out;
}

TEST(EditorStart, EventsWalkToTheFaultyLine) {
  struct Case {
    std::vector<std::string> args;
    std::string events;
  };
  const Case cases[] = {
      {{"A.TXT", "1", "m"}, "O!S...."},
      {{"A.TXT", "2", "m"}, "OD!....."},
      {{"A.TXT", "5", "m"}, "ODDDD!..."},
      {{"A.TXT", "0", "m"}, "O......"},
      {{"A.TXT", "x", "m"}, "O......"},
      {{"A.TXT", "5"}, "......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    // Marks are not events: "OD!....." has eight characters but takes seven steps.
    EXPECT_EQ(Walk(c.args, static_cast<int>(c.events.size()) - (int)std::count(c.events.begin(), c.events.end(), '!')), c.events);
  }
}

}  // namespace
}  // namespace spx::spinaxed

#include "spinaxed/calculator.h"

namespace spx::spinaxed {
namespace {

TEST(EditorCalculator, KeysGiveTheDisplay) {
  struct Case {
    std::string keys;
    std::string display;
  };
  // An error holds until C, a second decimal point is ignored, 10% after 200+ shows 20, and =
  // without a second operand reuses the first, so 3*= gives 9.
  const Case cases[] = {
      {"", "0"},
      {"12+30=", "42"},
      {"2+3*4=", "20"},  // one operation at a time, left to right
      {"7/2=", "3.5"},
      {"1/0=", "Error"},
      {"1/0=5", "Error"},
      {"1/0=C", "0"},
      {"1..5", "1.5"},
      {"123\b", "12"},
      {"5_", "-5"},
      {"200+10%", "20"},
      {"3*=", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Calculator calc;
    for (char k : c.keys) calc.Key(k);
    EXPECT_EQ(calc.display(), c.display);
  }
}

}  // namespace
}  // namespace spx::spinaxed
