#include "lists/lists_screens.h"
#include "ui/family_list.h"

#include <gtest/gtest.h>

#include "tests/support/desk.h"
#include "ui/dialog_frame.h"
#include "ui/list_view.h"
#include "ui/scroll_bar.h"

namespace spx::ui {
namespace {

using platform::InputEvent;
using Kind = InputEvent::Kind;

TEST(ChooseFamily, StartPosition) {
  struct Case {
    int n;
    ListPosition pos;
  } cases[] = {{0, {0, 1}}, {19, {0, 20}}, {20, {1, 20}}, {45, {26, 20}}};
  for (const Case& k : cases) EXPECT_EQ(FamilyListStart(k.n), k.pos) << k.n;
}

// A pick list over 60 families F01..F60.
struct Picker : testing::Desk {
  Picker() {
    std::string fam;
    for (int i = 1; i <= 60; ++i) {
      std::string rec(20, '\0');
      const std::string name = "F" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      rec[0] = static_cast<char>(name.size());
      rec.replace(1, name.size(), name);
      fam += rec;
    }
    dir.Write("SPINAX.FAM", fam);
    EXPECT_TRUE(families.Load(m.files, "C:\\SPINAX.FAM").ok());
  }
  // Runs the list from n with these keys; returns the result and n.
  std::pair<bool, int> Pick(int n, const std::vector<InputEvent>& input) {
    m.Feed(input);
    uint8_t v = static_cast<uint8_t>(n);
    const bool chosen = ChooseFamily(ui, families, v);
    return {chosen, v};
  }
  store::FamilyTable families;
};

InputEvent Key(uint8_t scan_or_char, bool extended) {
  return extended ? InputEvent{Kind::kKey, {0, scan_or_char}} : InputEvent{Kind::kKey, {scan_or_char, 0}};
}
const InputEvent kEnter = Key(13, false), kEsc = Key(27, false), kUp = Key(72, true),
                 kDown = Key(80, true), kHome = Key(71, true), kEnd = Key(79, true),
                 kPgUp = Key(73, true), kPgDn = Key(81, true);

TEST(ChooseFamily, KeysMoveTheSelection) {
  struct Case {
    const char* what;
    int n;
    std::vector<InputEvent> keys;
    bool chosen;
    int result;
  } cases[] = {
      {"Enter at once", 45, {kEnter}, true, 45},
      {"Up", 45, {kUp, kEnter}, true, 44},
      {"Down scrolls on", 45, {kDown, kEnter}, true, 46},
      {"Esc after moving", 45, {kDown, kDown, kEsc}, false, 45},
      {"Home", 45, {kHome, kEnter}, true, 0},
      {"End", 3, {kEnd, kEnter}, true, 60},
      {"Down at the end beeps", 60, {kDown, kEnter}, true, 60},
      {"Up at the top beeps", 0, {kUp, kEnter}, true, 0},
      {"PgDn", 0, {kPgDn, kEnter}, true, 20},
      {"PgUp back", 45, {kPgUp, kEnter}, true, 25},
      {"a click on row 1", 45, {InputEvent{Kind::kClick, {}, 50, 60, 0, 0}, kEnter}, true, 26},
      {"a click on the selected row", 45, {InputEvent{Kind::kClick, {}, 50, 305, 0, 0}}, true, 45},
  };
  for (const Case& k : cases) {
    Picker p;
    const auto [chosen, n] = p.Pick(k.n, k.keys);
    EXPECT_EQ(chosen, k.chosen) << k.what;
    EXPECT_EQ(n, k.result) << k.what;
    EXPECT_EQ(p.ui.depth(), 0) << k.what;
    EXPECT_EQ(p.state.ScreenMode, base::Screen::kBrowse) << k.what;
  }
}


// ---- The toolkit's list widgets, as the family list and the other windows use them ----

namespace key = base::key;

// Twenty rows 13 pixels apart, as the family list has them.
constexpr ListLayout kTwentyRows{.rows = 20,
                                 .ground = {15, 56, 177, 315},
                                 .pitch = 13,
                                 .band_x1 = 15,
                                 .band_x2 = 177,
                                 .band_y0 = 43,
                                 .band_height = 12,
                                 .text_x = 19,
                                 .text_y0 = 45,
                                 .click = {10, 56, 177, 321},
                                 .click_y0 = 43,
                                 .click_pitch = 13};

struct KeyCase {
  const char* what;
  int count;
  ListPosition from;
  uint8_t key;
  ListPosition to;
  int beeps;
};

void ExpectSteps(ListKeys keys, const std::vector<KeyCase>& cases) {
  testing::Desk d;
  for (const KeyCase& c : cases) {
    ListView view(d.g, kTwentyRows, keys, c.count, c.from);
    const ListStep step = view.Key(c.key);
    EXPECT_TRUE(step.taken) << c.what;
    EXPECT_EQ(view.position(), c.to) << c.what;
    EXPECT_EQ(step.beeps, c.beeps) << c.what;
  }
}

TEST(ListView, StoppingKeysBeepAtTheEndsAndPageByWholeWindows) {
  ExpectSteps(ListKeys::kStoppingPaged, {
                                            {"Up in the window", 61, {10, 5}, key::kUp, {10, 4}, 0},
                                            {"Up scrolls", 61, {10, 1}, key::kUp, {9, 1}, 0},
                                            {"Up at the top", 61, {0, 1}, key::kUp, {0, 1}, 1},
                                            {"Down scrolls", 61, {10, 20}, key::kDown, {11, 20}, 0},
                                            {"Down at the end", 61, {41, 20}, key::kDown, {41, 20}, 1},
                                            {"Down in a short list", 3, {0, 3}, key::kDown, {0, 3}, 1},
                                            {"Home", 61, {30, 7}, key::kHome, {0, 1}, 0},
                                            {"End", 61, {3, 7}, key::kEnd, {41, 20}, 0},
                                            {"End of a short list", 3, {0, 1}, key::kEnd, {0, 3}, 0},
                                            {"PgUp a page", 61, {25, 4}, key::kPgUp, {5, 4}, 0},
                                            {"PgUp within a page", 61, {20, 4}, key::kPgUp, {0, 1}, 0},
                                            {"PgUp on the first", 61, {0, 1}, key::kPgUp, {0, 1}, 1},
                                            {"PgDn a page", 61, {0, 4}, key::kPgDn, {20, 4}, 0},
                                            {"PgDn to the end", 61, {21, 4}, key::kPgDn, {41, 20}, 0},
                                            {"PgDn a page short of the end", 61, {19, 4}, key::kPgDn, {39, 4}, 0},
                                            {"PgDn on the bottom row", 61, {21, 20}, key::kPgDn, {41, 20}, 1},
                                        });
  testing::Desk d;
  ListView stopping(d.g, kTwentyRows, ListKeys::kStopping, 61);
  EXPECT_FALSE(stopping.Key(key::kPgDn).taken);  // a list without paging
  EXPECT_FALSE(stopping.Key('A').taken);
}

TEST(ListView, ClampingKeysMoveThenComeBackWithABeepForEachStep) {
  ExpectSteps(ListKeys::kClamping, {
                                       {"Up at the top", 30, {0, 1}, key::kUp, {0, 1}, 1},
                                       {"Down at the end", 30, {10, 20}, key::kDown, {10, 20}, 1},
                                       {"Down past a short list", 5, {0, 5}, key::kDown, {0, 5}, 1},
                                       {"PgUp near the top", 30, {5, 3}, key::kPgUp, {0, 1}, 0},
                                       {"PgUp from the first row", 30, {5, 1}, key::kPgUp, {0, 1}, 1},
                                       {"PgDn to the end", 30, {2, 3}, key::kPgDn, {10, 20}, 0},
                                       {"PgDn at the end", 30, {10, 20}, key::kPgDn, {10, 20}, 1},
                                       {"End", 30, {0, 1}, key::kEnd, {10, 20}, 0},
                                       // An empty list has one row, and every key beeps for it.
                                       {"Up, empty", 0, {0, 1}, key::kUp, {0, 1}, 2},
                                       {"Down, empty", 0, {0, 1}, key::kDown, {0, 1}, 1},
                                       {"Home, empty", 0, {0, 1}, key::kHome, {0, 1}, 1},
                                       {"End, empty", 0, {0, 1}, key::kEnd, {0, 1}, 1},
                                       {"PgUp, empty", 0, {0, 1}, key::kPgUp, {0, 1}, 2},
                                       {"PgDn, empty", 0, {0, 1}, key::kPgDn, {0, 1}, 0},
                                   });
  testing::Desk d;
  ListView empty(d.g, kTwentyRows, ListKeys::kClamping, 0);
  EXPECT_EQ(empty.Clamp(key::kSpace), 1);  // any key of the window
  EXPECT_EQ(empty.Clamp(0), 0);            // a click
}

TEST(ListView, WrappingKeysGoRoundFromOneEndToTheOther) {
  ExpectSteps(ListKeys::kWrapping, {
                                       {"Up on the first", 3, {0, 1}, key::kUp, {0, 3}, 0},
                                       {"Down on the last", 3, {0, 3}, key::kDown, {0, 1}, 0},
                                       {"Down", 3, {0, 1}, key::kDown, {0, 2}, 0},
                                   });
  testing::Desk d;
  EXPECT_FALSE(ListView(d.g, kTwentyRows, ListKeys::kWrapping, 3).Key(key::kHome).taken);
}

TEST(ListView, AJumpPutsTheEntryOnTheSecondRowExceptAtTheEnds) {
  struct Case {
    int j, count, rows;
    ListPosition place;
  } cases[] = {{0, 10, 3, {0, 1}}, {5, 10, 3, {4, 2}}, {9, 10, 3, {7, 3}}, {1, 2, 3, {0, 2}},
               {12, 10, 3, {7, 3}}, {4, 0, 3, {0, 1}}, {30, 61, 20, {29, 2}}};
  for (const Case& c : cases) EXPECT_EQ(PlaceEntry(c.j, c.count, c.rows), c.place) << c.j << "/" << c.count;
}

TEST(ListView, AClickPicksTheRowUnderIt) {
  testing::Desk d;
  ListView view(d.g, kTwentyRows, ListKeys::kStoppingPaged, 5, {0, 2});
  EXPECT_EQ(view.Click(5, 70), ListClick::kMissed);
  EXPECT_EQ(view.Click(50, 70), ListClick::kOnHighlight);  // row 2: y 69..81
  EXPECT_EQ(view.Click(50, 60), ListClick::kMoved);
  EXPECT_EQ(view.position(), (ListPosition{0, 1}));
  EXPECT_EQ(view.Click(50, 135), ListClick::kNoEntry);  // row 7 of five entries
  ListView clamping(d.g, kTwentyRows, ListKeys::kClamping, 5, {0, 2});
  EXPECT_EQ(clamping.Click(50, 135), ListClick::kMoved);  // to the last entry
  EXPECT_EQ(clamping.position(), (ListPosition{0, 5}));
}

TEST(ListView, TheHighlightIsTheRowInvertedOverMagentaAndGoesAgain) {
  testing::Desk d;
  ListView view(d.g, kTwentyRows, ListKeys::kStoppingPaged, 5, {0, 2});
  view.FillGround();
  const auto before = d.m.vga.pixels;
  view.Highlight();
  EXPECT_EQ(d.g.GetPixel(20, 70), colour::kMagenta ^ colour::kMagenta);
  view.Unhighlight();
  EXPECT_EQ(d.m.vga.pixels, before);
  std::vector<int> drawn;
  view.DrawRows([&](const ListRow& r) {
    if (r.highlighted) drawn.push_back(r.entry);
    EXPECT_EQ(r.text_y, 45 + 13 * r.row);
  });
  EXPECT_EQ(drawn, std::vector<int>{1});
}

TEST(ScrollBar, AClickStandsForTheKeyOfThePartItHits) {
  testing::Desk d;
  ScrollBar bar(d.g, {.outline = {178, 56, 188, 315},
                      .button_x1 = 179,
                      .button_x2 = 187,
                      .track_x1 = 179,
                      .track_x2 = 187,
                      .top = 57,
                      .bottom = 315,
                      .arrow_height = 5,
                      .thumb_travel = 194});
  bar.DrawFrame();
  bar.DrawThumb(30, 60);  // halfway: the thumb at 177..192
  EXPECT_EQ(d.g.GetPixel(179, 177), colour::kWhite);  // its raised edge
  struct Case {
    int x, y;
    uint8_t key;
  } cases[] = {{183, 60, key::kHome}, {183, 70, key::kPgUp}, {183, 100, key::kUp}, {183, 184, key::kUp},
               {183, 185, key::kDown}, {183, 293, key::kDown}, {183, 300, key::kPgDn}, {183, 315, key::kEnd},
               {183, 316, 0},          {178, 100, 0}};
  for (const Case& c : cases) EXPECT_EQ(bar.KeyAt(c.x, c.y), c.key) << c.x << "," << c.y;
  bar.DrawThumb(70, 60);  // past the end: the thumb stays on the track
  EXPECT_EQ(bar.KeyAt(183, 285), key::kUp);
  EXPECT_EQ(bar.KeyAt(183, 286), key::kDown);
}

TEST(DialogFrame, ShowsItsScreenWhileOpenAndTheOneBeforeAfterwards) {
  testing::Desk d;
  d.state.ScreenMode = lists::screen::kListScreen;
  {
    DialogFrame frame(d.ui, {.window = {100, 100, 300, 200}, .title = "T", .screen = base::Screen::kFamilyList});
    ASSERT_TRUE(frame.opened());
    EXPECT_EQ(d.state.ScreenMode, base::Screen::kFamilyList);
    EXPECT_EQ(d.g.GetPixel(104, 104), colour::kRed);  // the title bar
    EXPECT_EQ(d.ui.depth(), 1);
  }
  EXPECT_EQ(d.ui.depth(), 0);
  EXPECT_EQ(d.state.ScreenMode, lists::screen::kListScreen);

  testing::Desk small(platform::Environment{{"SPINAX_MEMORY", "100"}});
  {
    DialogFrame frame(small.ui, {.window = {100, 100, 300, 200}});
    EXPECT_FALSE(frame.opened());
    EXPECT_EQ(small.m.tones().back().frequency_hz, 1500u);  // the no-memory notice
  }
  testing::Desk silent(platform::Environment{{"SPINAX_MEMORY", "100"}});
  DialogFrame frame(silent.ui, {.window = {100, 100, 300, 200}, .without_memory = WithoutMemory::kSilent});
  EXPECT_FALSE(frame.opened());
  EXPECT_TRUE(silent.m.tones().empty());
}

}  // namespace
}  // namespace spx::ui
