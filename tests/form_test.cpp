// The form's key step, without a screen: what each editing key does to the
// current line, the column and the values, and what it leaves to the owner.
#include "ui/form.h"

#include <gtest/gtest.h>

#include "base/keys.h"

namespace spx::ui {
namespace {

namespace key = base::key;

bool Printable(uint8_t k) { return k >= 32 && k <= 90; }
bool Digit(uint8_t k) { return k >= '0' && k <= '9'; }

// Three lines: a name of up to 5 characters, a chosen value, two digits.
struct Fixture {
  explicit Fixture(std::string name_text = "", std::string digit_text = "")
      : name(std::move(name_text)),
        digits(std::move(digit_text)),
        form({{&name, 5}, {}, {&digits, 2, Digit}}, Printable, state) {}
  base::ScreenState state;
  std::string name, digits;
  Form form;
};

TEST(Form, KeyStepTable) {
  struct Case {
    const char* what;
    int line, column;
    const char* name;
    bool insert;
    uint8_t key;
    FormOutcome outcome;
    int beeps;
    int line_after, column_after;
    const char* name_after;
  } cases[] = {
      {"typing appends", 0, 1, "", false, 'A', FormOutcome::kHandled, 0, 0, 2, "A"},
      {"typing overwrites", 0, 2, "ABC", false, 'X', FormOutcome::kHandled, 0, 0, 3, "AXC"},
      {"typing inserts", 0, 2, "ABC", true, 'X', FormOutcome::kHandled, 0, 0, 3, "AXBC"},
      {"full line: last place, beep", 0, 6, "ABCDE", false, 'X', FormOutcome::kHandled, 1, 0, 6, "ABCDX"},
      {"a chosen line leaves the character to the owner", 1, 1, "", false, 'N', FormOutcome::kChoose, 0, 1, 1, ""},
      {"a digit line refuses a letter", 2, 1, "", false, 'A', FormOutcome::kHandled, 1, 2, 1, ""},
      {"Del at the column", 0, 2, "ABC", false, key::kDel, FormOutcome::kHandled, 0, 0, 2, "AC"},
      {"Del past the end", 0, 4, "ABC", false, key::kDel, FormOutcome::kHandled, 1, 0, 4, "ABC"},
      {"Backspace", 0, 3, "ABC", false, key::kBackspace, FormOutcome::kHandled, 0, 0, 2, "AC"},
      {"Backspace at column 1 beeps, then deletes there", 0, 1, "ABC", false, key::kBackspace,
       FormOutcome::kHandled, 1, 0, 1, "BC"},
      {"Backspace on a chosen line beeps twice", 1, 1, "", false, key::kBackspace, FormOutcome::kHandled, 2, 1, 1,
       ""},
      {"Up wraps to the last line", 0, 3, "AB", false, key::kUp, FormOutcome::kHandled, 0, 2, 1, "AB"},
      {"Down", 0, 3, "AB", false, key::kDown, FormOutcome::kHandled, 0, 1, 1, "AB"},
      {"Down wraps to the first line", 2, 1, "AB", false, key::kDown, FormOutcome::kHandled, 0, 0, 1, "AB"},
      {"End", 0, 1, "ABC", false, key::kEnd, FormOutcome::kHandled, 0, 0, 4, "ABC"},
      {"Home", 0, 3, "ABC", false, key::kHome, FormOutcome::kHandled, 0, 0, 1, "ABC"},
      {"Left", 0, 3, "ABC", false, key::kLeft, FormOutcome::kHandled, 0, 0, 2, "ABC"},
      {"Left at column 1", 0, 1, "ABC", false, key::kLeft, FormOutcome::kHandled, 1, 0, 1, "ABC"},
      {"Right", 0, 3, "ABC", false, key::kRight, FormOutcome::kHandled, 0, 0, 4, "ABC"},
      {"Right past the end", 0, 4, "ABC", false, key::kRight, FormOutcome::kHandled, 1, 0, 4, "ABC"},
      {"Right on a chosen line", 1, 1, "", false, key::kRight, FormOutcome::kHandled, 1, 1, 1, ""},
      {"Enter is the owner's", 0, 2, "ABC", false, key::kEnter, FormOutcome::kOther, 0, 0, 2, "ABC"},
      {"F1 is the owner's", 0, 2, "ABC", false, key::kF1, FormOutcome::kOther, 0, 0, 2, "ABC"},
  };
  for (const Case& k : cases) {
    Fixture f(k.name);
    f.form.Select(k.line, 1);
    f.state.CursorPos = k.column;
    f.state.InsertMode = k.insert;
    const FormStep step = f.form.Key(k.key);
    EXPECT_EQ(step.outcome, k.outcome) << k.what;
    EXPECT_EQ(step.beeps, k.beeps) << k.what;
    EXPECT_EQ(f.form.line(), k.line_after) << k.what;
    EXPECT_EQ(f.form.column(), k.column_after) << k.what;
    EXPECT_EQ(f.name, k.name_after) << k.what;
  }
}

TEST(Form, InsToggles) {
  Fixture f;
  EXPECT_EQ(f.form.Key(key::kIns).outcome, FormOutcome::kHandled);
  EXPECT_TRUE(f.state.InsertMode);
  (void)f.form.Key(key::kIns);
  EXPECT_FALSE(f.state.InsertMode);
}

TEST(Form, TheDigitLineTakesDigitsUpToItsLength) {
  Fixture f("", "");
  f.form.Select(2, 1);
  for (uint8_t k : std::initializer_list<uint8_t>{'4', '2'}) EXPECT_EQ(f.form.Key(k).beeps, 0);
  EXPECT_EQ(f.digits, "42");
  EXPECT_EQ(f.form.Key('7').beeps, 1);  // full: the last place takes it
  EXPECT_EQ(f.digits, "47");
}

TEST(Form, ASelectionKeepsTheColumnWithinTheValue) {
  Fixture f("ABC");
  f.form.Select(0, 9);
  EXPECT_EQ(f.form.column(), 4);  // just after the value
  f.form.Select(0, 2);
  EXPECT_EQ(f.form.column(), 2);
  f.form.Select(1, 5);
  EXPECT_EQ(f.form.line(), 1);
  EXPECT_EQ(f.form.column(), 1);  // a chosen line has no columns
}

}  // namespace
}  // namespace spx::ui
