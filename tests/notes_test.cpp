// The key steps of the plant notes, apart from the screen: the note lines,
// the flowering calendar's cursor, the Photo-CD and picture numbers, and
// the collection's time stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "notes/calendar.h"
#include "notes/note_lines.h"
#include "notes/photo_numbers.h"
#include "ui/plant_header.h"

namespace spx::testing {
namespace {

namespace key = base::key;
using notes::CalendarCursor;
using notes::NoteLines;
using notes::PhotoNumbers;

constexpr uint8_t kCtrlY = 25;
const std::string kSpaces(40, ' ');

std::string Padded(const std::string& s) { return s + std::string(40 - s.size(), ' '); }

// The notes window's pass: the line drawn (and the cursor moved on) when
// it was changed, then the key.
struct NotesRun {
  explicit NotesRun(const store::InfoFields& info) : lines(info) {}
  void Keys(const std::vector<uint8_t>& keys) {
    for (uint8_t k : keys) {
      if (lines.redraw()) lines.Redrawn();
      const ui::FormStep step = lines.Key(k, insert);
      beeps += step.beeps;
      if (step.outcome == ui::FormOutcome::kOther) others.push_back(k);
    }
    if (lines.redraw()) lines.Redrawn();
  }
  NoteLines lines;
  bool insert = false;
  int beeps = 0;
  std::vector<uint8_t> others;
};

store::InfoFields Notes(const std::string& a, const std::string& b = kSpaces,
                        const std::string& c = kSpaces, const std::string& d = kSpaces) {
  store::InfoFields info;
  info.INFO1 = a;
  info.INFO2 = b;
  info.INFO3 = c;
  info.INFO4 = d;
  return info;
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(NoteLines, KeysOnTheFourLines) {
  const std::vector<uint8_t> to_line2_end = {key::kDown, key::kEnd};
  struct Case {
    const char* what;
    store::InfoFields start;
    std::vector<uint8_t> keys;
    bool insert;
    int line, column;
    std::vector<std::string> expect;  // lines 1..4, empty: as they started
    int beeps;
  } cases[] = {
      {"typing overwrites and moves on",
       Notes(kSpaces),
       Text("ab"),
       false,
       1,
       3,
       {Padded("ab")},
       0},
      {"typing an umlaut", Notes(kSpaces), {0x81}, false, 1, 2, {Padded("\x81")}, 0},
      {"column 40 of line 2 runs on to line 3",
       Notes(kSpaces, Padded("x")),
       Join(to_line2_end, Text("y")),
       false,
       3,
       1,
       {kSpaces, Padded("x").substr(0, 39) + "y"},
       0},
      {"column 40 of line 4 stays",
       Notes(kSpaces),
       {key::kDown, key::kDown, key::kDown, key::kEnd, 'x', 'y'},
       false,
       4,
       40,
       {kSpaces, kSpaces, kSpaces, kSpaces.substr(0, 39) + "y"},
       0},
      {"insert moves the rest on and cuts at 40",
       Notes(Padded("abc").substr(0, 39) + "Z"),
       {key::kRight, 'X'},
       true,
       1,
       3,
       {"aXbc" + std::string(36, ' ')},
       0},
      {"Backspace at column 1 beeps", Notes(Padded("abc")), {key::kBackspace}, false, 1, 1, {}, 1},
      {"Backspace deletes before the cursor",
       Notes(Padded("abc")),
       {key::kRight, key::kRight, key::kBackspace},
       false,
       1,
       2,
       {Padded("ac")},
       0},
      {"Del pulls the line to the cursor",
       Notes(Padded("abc")),
       {key::kDel},
       false,
       1,
       1,
       {Padded("bc")},
       0},
      {"Ctrl-Y empties the line",
       Notes(Padded("abc")),
       {key::kRight, kCtrlY},
       false,
       1,
       1,
       {kSpaces},
       0},
      {"Enter on line 4 wraps to line 1",
       Notes(kSpaces),
       {key::kDown, key::kDown, key::kDown, key::kRight, key::kEnter},
       false,
       1,
       1,
       {},
       0},
      {"Up on line 1 and Down on line 4 beep",
       Notes(kSpaces),
       {key::kUp, key::kDown, key::kDown, key::kDown, key::kDown},
       false,
       4,
       1,
       {},
       2},
      {"Left from column 1 goes to the line above",
       Notes(kSpaces),
       {key::kDown, key::kLeft},
       false,
       1,
       40,
       {},
       0},
      {"Left at the very start beeps", Notes(kSpaces), {key::kLeft}, false, 1, 1, {}, 1},
      {"Right from column 40 goes to the next line",
       Notes(kSpaces),
       {key::kEnd, key::kRight},
       false,
       2,
       1,
       {},
       0},
      {"Right at the very end beeps",
       Notes(kSpaces),
       {key::kDown, key::kDown, key::kDown, key::kEnd, key::kRight},
       false,
       4,
       40,
       {},
       1},
      {"Home and End", Notes(kSpaces), {key::kEnd, key::kHome}, false, 1, 1, {}, 0},
      {"a short line is filled up to the cursor",
       Notes("ab"),
       {key::kEnd, 'z'},
       false,
       2,
       1,
       {kSpaces.substr(0, 37).insert(0, "ab") + "z"},
       0},
  };
  for (const Case& k : cases) {
    NotesRun run(k.start);
    run.insert = k.insert;
    run.Keys(k.keys);
    EXPECT_EQ(run.lines.line(), k.line) << k.what;
    EXPECT_EQ(run.lines.column(), k.column) << k.what;
    EXPECT_EQ(run.beeps, k.beeps) << k.what;
    EXPECT_TRUE(run.others.empty()) << k.what;
    const std::string start[] = {k.start.INFO1.str(), k.start.INFO2.str(), k.start.INFO3.str(),
                                 k.start.INFO4.str()};
    for (int i = 1; i <= 4; ++i) {
      const size_t at = static_cast<size_t>(i - 1);
      const std::string& want = at < k.expect.size() ? k.expect[at] : start[at];
      EXPECT_EQ(run.lines.text(i), want) << k.what << ", line " << i;
    }
  }
}

TEST(NoteLines, InsTogglesAndOtherKeysAreTheWindowsOwn) {
  NotesRun run(Notes(kSpaces));
  run.Keys({key::kIns});
  EXPECT_TRUE(run.insert);
  run.Keys({key::kIns, key::kF2, key::kPgDn, key::kEsc, key::kTab, key::kShiftTab});
  EXPECT_FALSE(run.insert);
  EXPECT_EQ(run.others,
            (std::vector<uint8_t>{key::kF2, key::kPgDn, key::kEsc, key::kTab, key::kShiftTab}));
}

TEST(NoteLines, AClickPutsTheCursorOnItsLineAndColumn) {
  struct Case {
    int x, y;
    bool taken;
    int line, column;
  } cases[] = {{159, 236, true, 1, 1},  {477, 314, true, 4, 40}, {200, 262, true, 2, 6},
               {158, 242, false, 1, 0}, {300, 235, false, 1, 0}, {478, 300, false, 1, 0}};
  for (const Case& k : cases) {
    NoteLines lines(Notes(kSpaces));
    EXPECT_EQ(lines.Click(k.x, k.y), k.taken) << k.x << "," << k.y;
    EXPECT_EQ(lines.line(), k.line) << k.x << "," << k.y;
    EXPECT_EQ(lines.column(), k.column) << k.x << "," << k.y;
  }
}

TEST(NoteLines, ALineLeftAloneKeepsItsBytesBehindTheLength) {
  store::InfoFields info = Notes("abc", "def");
  info.INFO1.bytes[10] = 'Q';  // behind the length
  NotesRun run(info);
  run.Keys({key::kDown, 'x'});
  store::InfoFields out = info;
  run.lines.StoreInto(out);
  EXPECT_EQ(out.INFO1.bytes, info.INFO1.bytes);
  EXPECT_EQ(out.INFO2.str(), "xef");
}

TEST(FlowerCalendar, TheCursorStaysBetween1990AndTodaysMonth) {
  using Move = bool (CalendarCursor::*)();
  const Move up = &CalendarCursor::Up, down = &CalendarCursor::Down, left = &CalendarCursor::Left,
             right = &CalendarCursor::Right, back = &CalendarCursor::Back, on = &CalendarCursor::On;
  struct Step {
    Move move;
    bool ok;
    int top, row, month;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"today's month is the last",
       {{right, false, 1996, 2, 6}, {left, true, 1996, 2, 5}, {right, true, 1996, 2, 6}}},
      {"no year after today's", {{down, false, 1996, 2, 6}, {on, false, 1996, 2, 6}}},
      {"up a row, on past December into today's year",
       {{up, true, 1996, 1, 6},
        {right, true, 1996, 1, 7},
        {right, true, 1996, 1, 8},
        {right, true, 1996, 1, 9},
        {right, true, 1996, 1, 10},
        {right, true, 1996, 1, 11},
        {right, true, 1996, 1, 12},
        {right, true, 1996, 2, 1}}},
      {"down into today's year ends at today's month",
       {{up, true, 1996, 1, 6}, {right, true, 1996, 1, 7}, {down, true, 1996, 2, 6}}},
      {"the grid goes back to 1990 and no further",
       {{up, true, 1996, 1, 6},
        {up, true, 1996, 0, 6},
        {back, true, 1995, 0, 6},
        {back, true, 1994, 0, 6},
        {back, true, 1993, 0, 6},
        {back, true, 1992, 0, 6},
        {back, false, 1992, 0, 6},
        {up, false, 1992, 0, 6}}},
      {"the grid scrolls back and on",
       {{up, true, 1996, 1, 6},
        {up, true, 1996, 0, 6},
        {up, true, 1995, 0, 6},
        {down, true, 1995, 1, 6},
        {down, true, 1995, 2, 6},
        {down, true, 1996, 2, 6}}},
  };
  for (const Case& k : cases) {
    CalendarCursor c({1996, 6});
    int i = 0;
    for (const Step& s : k.steps) {
      EXPECT_EQ((c.*s.move)(), s.ok) << k.what << ", step " << i;
      EXPECT_EQ(c.top(), s.top) << k.what << ", step " << i;
      EXPECT_EQ(c.row(), s.row) << k.what << ", step " << i;
      EXPECT_EQ(c.month(), s.month) << k.what << ", step " << i;
      ++i;
    }
  }
  // Left across a year boundary on the top row, and the first January.
  CalendarCursor first({1992, 3});
  EXPECT_TRUE(first.Select(0, 1));
  EXPECT_EQ(first.year(), 1990);
  EXPECT_FALSE(first.Left());
  EXPECT_FALSE(first.Up());
  EXPECT_TRUE(first.Select(1, 1));
  EXPECT_TRUE(first.Left());
  EXPECT_EQ(first.year(), 1990);
  EXPECT_EQ(first.month(), 12);
}

TEST(FlowerCalendar, AClickSelectsAMonthButNotOneStillToCome) {
  CalendarCursor c({1996, 6});
  EXPECT_FALSE(c.Select(2, 7));
  EXPECT_EQ(c.month(), 6);
  EXPECT_TRUE(c.Select(1, 12));
  EXPECT_EQ(c.year(), 1995);
  EXPECT_TRUE(c.Select(2, 6));
  struct Case {
    int x, y;
    bool on_grid;
    int row, month;
  } cases[] = {{141, 369, true, 0, 1},
               {523, 406, true, 2, 12},
               {300, 390, true, 1, 6},
               {140, 380, false, 0, 0},
               {300, 407, false, 0, 0}};
  for (const Case& k : cases) {
    const auto cell = notes::CalendarCellAt(k.x, k.y);
    ASSERT_EQ(cell.has_value(), k.on_grid) << k.x << "," << k.y;
    if (!cell) continue;
    EXPECT_EQ(cell->row, k.row) << k.x << "," << k.y;
    EXPECT_EQ(cell->month, k.month) << k.x << "," << k.y;
  }
}

TEST(FlowerCalendar, TheGridEndsAtTodayOrAtTheLastYearKept) {
  struct Case {
    int year, month;
    int end_year, end_month;
  } cases[] = {{1996, 6, 1996, 6}, {2009, 3, 2009, 3}, {2025, 3, 2025, 3}, {2027, 5, 2027, 5},
               {2089, 12, 2089, 12}, {2095, 3, 2089, 12}, {1991, 5, 1992, 12}};
  for (const Case& k : cases) {
    platform::DateTime today;
    today.year = k.year;
    today.month = k.month;
    const notes::CalendarEnd end = notes::CalendarEndFor(today);
    EXPECT_EQ(end.year, k.end_year) << k.year;
    EXPECT_EQ(end.month, k.end_month) << k.year;
  }
}

TEST(PhotoNumbers, TheCdDigitThenThePictureNumber) {
  struct Case {
    const char* what;
    uint8_t cd, picture;
    std::vector<uint8_t> keys;
    bool done;
    uint8_t end_cd, end_picture;
    std::string text;
    int beeps;
  } cases[] = {
      {"a new CD and picture",
       1,
       4,
       {'3', key::kEnter, key::kDel, '1', '2', key::kEnter},
       true,
       3,
       12,
       "12",
       0},
      {"a full number refuses digits", 2, 5, {key::kEnter, '7'}, false, 2, 5, "0005", 1},
      {"0000 is typed over", 2, 5, {key::kEnter, key::kDel, '7'}, false, 2, 5, "7", 0},
      {"256 and more are refused",
       2,
       5,
       {key::kEnter, key::kDel, '3', '0', '0', key::kEnter},
       false,
       2,
       5,
       "300",
       1},
      {"Backspace shortens",
       2,
       5,
       {key::kEnter, key::kDel, '3', '0', '0', key::kBackspace, key::kEnter},
       true,
       2,
       30,
       "30",
       0},
      {"Backspace on nothing beeps",
       2,
       5,
       {key::kEnter, key::kBackspace, key::kBackspace, key::kBackspace, key::kBackspace,
        key::kBackspace},
       false,
       2,
       5,
       "",
       1},
      {"no picture clears the CD",
       2,
       5,
       {key::kEnter, key::kBackspace, key::kBackspace, key::kBackspace, key::kBackspace,
        key::kEnter},
       true,
       0,
       0,
       "",
       0},
      {"no CD clears the picture", 2, 5, {key::kDel, key::kEnter}, true, 0, 0, "", 0},
      {"Esc in the picture step changes nothing",
       2,
       5,
       {key::kEnter, key::kDel, key::kEsc},
       true,
       2,
       5,
       "0000",
       0},
      {"Esc after a new CD keeps it", 2, 5, {'4', key::kEsc}, true, 4, 5, "", 0},
      {"a CD without a picture is none", 0, 0, {'4', key::kEsc}, true, 0, 0, "", 0},
  };
  for (const Case& k : cases) {
    PhotoNumbers entry(k.cd, k.picture);
    int beeps = 0;
    for (uint8_t key : k.keys) {
      const ui::FormStep step = entry.Key(key);
      EXPECT_NE(step.outcome, ui::FormOutcome::kOther) << k.what << ", key " << int(key);
      beeps += step.beeps;
    }
    EXPECT_EQ(entry.step() == PhotoNumbers::Step::kDone, k.done) << k.what;
    EXPECT_EQ(entry.cd(), k.end_cd) << k.what;
    EXPECT_EQ(entry.picture(), k.end_picture) << k.what;
    EXPECT_EQ(entry.picture_text(), k.text) << k.what;
    EXPECT_EQ(beeps, k.beeps) << k.what;
  }
  // Help and any other key are the caller's.
  PhotoNumbers entry(1, 1);
  EXPECT_EQ(entry.Key(key::kF1).outcome, ui::FormOutcome::kOther);
  EXPECT_EQ(entry.Key('x').outcome, ui::FormOutcome::kOther);
  EXPECT_EQ(notes::PictureText(7), "0007");
  EXPECT_EQ(notes::PictureText(255), "0255");
}

TEST(InformationWindow, TheCollectionsTimeStampInBothStyles) {
  struct Case {
    int hour;
    uint8_t style;
    const char* text;
  } cases[] = {
      {6, 'G', "04.12.1996,06:30:05"},     {6, 'E', "12/04/1996,06:30:05 AM"},
      {0, 'E', "12/04/1996,12:30:05 AM"},  {12, 'E', "12/04/1996,12:30:05 PM"},
      {13, 'E', "12/04/1996,01:30:05 PM"}, {23, 'E', "12/04/1996,11:30:05 PM"},
      {23, 'G', "04.12.1996,23:30:05"},    {6, 'X', ""},
  };
  for (const Case& k : cases) {
    platform::FileTime t;
    t.year = 1996;
    t.month = 12;
    t.day = 4;
    t.hour = k.hour;
    t.minute = 30;
    t.second = 5;
    EXPECT_EQ(ui::TimeStampText(t, k.style), k.text) << k.hour << " " << k.style;
  }
}

}  // namespace
}  // namespace spx::testing
