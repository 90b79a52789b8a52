// The dictionary window's list: the accepted name on a row of its own, the
// 40 synonyms' slots scrolling beneath it.
#include <gtest/gtest.h>

#include "base/keys.h"
#include "tests/support/desk.h"
#include "ui/list_view.h"
#include "ui/scroll_bar.h"

namespace spx::ui {
namespace {

namespace key = base::key;

// Drives a list view and a scroll bar against fixed pixel layouts and checks where the highlight
// lands, what a click reports and what the bar paints. The key and click tests build a fresh view
// for each case from an entry count and a starting position, send it one input, then compare the
// resulting position with the table. The bar is checked by reading back pixels and asking which
// key a point stands for, once the frame and then the thumb have been drawn.
constexpr int kSlots = 41;  // the accepted name and 40 synonyms
// The y origins of band, text and clicks lie one pitch above the first row because rows count from
// 1: row 1 starts at 151 + 15 = 166. The ground spans 196 lines, 13 rows of 15 and one closing
// line.
constexpr ListLayout kHeadedRows{.rows = 13,
                                 .ground = {110, 166, 540, 361},
                                 .pitch = 15,
                                 .band_x1 = 110,
                                 .band_x2 = 540,
                                 .band_y0 = 151,
                                 .band_height = 15,
                                 .text_x = 114,
                                 .text_y0 = 155,
                                 .click = {114, 166, 539, 361},
                                 .click_y0 = 151,
                                 .click_pitch = 15};

// The room stays at 41 slots while the count varies by case, so the tables can tell the entries in
// use from the slots available.
ListView Headed(Graphics& g, int count, ListPosition from) {
  ListView view(g, kHeadedRows, ListKeys::kHeaded, count, from);
  view.SetRoom(kSlots);
  return view;
}

// count: the entries the highlight may reach (the group and the blank
// after it); positions as {top, row}, row 1 the accepted name.
TEST(DictionaryList, KeysStepLikeTheDictionaryWindow) {
  // Below row 1 the entry is top + row - 1, counted from 0, so the largest top is count - 13: End
  // with 30 entries gives {17, 13}, entry 29. A page is 12, the rows that scroll. PgDn from {15,
  // 5} with 40 entries just fits at top 27; from {16, 5} it would need 28, so it goes to the end
  // and beeps.
  struct Case {
    const char* what;
    int count;
    ListPosition from;
    uint8_t key;
    ListPosition to;
    // A beep does not mean the highlight stood still: PgDn from {0, 10} with 20 entries moves to
    // {7, 13} and beeps once. Starting one past the last entry, {18, 13} with 30, gives two.
    int beeps;
  } cases[] = {
      {"Up on the accepted name", 30, {0, 1}, key::kUp, {0, 1}, 1},
      {"Up from the first synonym at the top", 30, {0, 2}, key::kUp, {0, 1}, 0},
      {"Up from the first synonym scrolls", 30, {5, 2}, key::kUp, {4, 2}, 0},
      {"Up in the window", 30, {5, 7}, key::kUp, {5, 6}, 0},
      {"Down in the window", 30, {0, 5}, key::kDown, {0, 6}, 0},
      {"Down on the last row scrolls", 30, {3, 13}, key::kDown, {4, 13}, 0},
      {"Down on the last entry", 10, {0, 10}, key::kDown, {0, 10}, 1},
      {"Home", 30, {10, 8}, key::kHome, {0, 1}, 0},
      {"End of a long group", 30, {0, 1}, key::kEnd, {17, 13}, 0},
      {"End of a short group", 5, {0, 1}, key::kEnd, {0, 5}, 0},
      {"PgUp a page back", 40, {20, 5}, key::kPgUp, {8, 5}, 0},
      {"PgUp from a page down", 40, {12, 3}, key::kPgUp, {0, 3}, 0},
      {"PgUp on the last row less than a page down", 40, {5, 13}, key::kPgUp, {0, 13}, 0},
      {"PgUp less than a page down goes home", 40, {5, 4}, key::kPgUp, {0, 1}, 0},
      {"PgUp at home", 40, {0, 1}, key::kPgUp, {0, 1}, 1},
      {"PgDn a page on", 40, {0, 5}, key::kPgDn, {12, 5}, 0},
      {"PgDn from the accepted name lands on a synonym", 40, {0, 1}, key::kPgDn, {11, 2}, 0},
      {"PgDn past the last entry", 20, {0, 10}, key::kPgDn, {7, 13}, 1},
      {"PgDn past a short group", 3, {0, 1}, key::kPgDn, {0, 3}, 1},
      {"PgDn with two pages of room left", 40, {15, 5}, key::kPgDn, {27, 5}, 0},
      {"PgDn without two pages of room", 40, {16, 5}, key::kPgDn, {27, 13}, 1},
      {"PgDn on the last row at the end", 41, {28, 13}, key::kPgDn, {28, 13}, 1},
      {"Down on the last row of a full group", 41, {27, 13}, key::kDown, {28, 13}, 0},
      {"Down at a full group's end", 41, {28, 13}, key::kDown, {28, 13}, 1},
      {"PgDn on the last row past the entries", 30, {18, 13}, key::kPgDn, {17, 13}, 2},
  };
  testing::Desk d;
  for (const Case& c : cases) {
    ListView view = Headed(d.g, c.count, c.from);
    const ListStep step = view.Key(c.key);
    EXPECT_TRUE(step.taken) << c.what;
    EXPECT_EQ(view.position(), c.to) << c.what;
    EXPECT_EQ(step.beeps, c.beeps) << c.what;
  }
  // A key the list has no use for is reported as not taken.
  EXPECT_FALSE(Headed(d.g, 30, {}).Key(key::kF2).taken);
}

// With top 5, row 1 still gives entry 0, while row 2 gives 5 + 2 - 1 = 6 and the highlight on row
// 4 gives 8. Entries 1 to 5 are the ones scrolled out of sight.
TEST(DictionaryList, TheFirstRowShowsTheAcceptedNameWhateverTheTop) {
  testing::Desk d;
  const ListView view = Headed(d.g, 30, {5, 4});
  EXPECT_EQ(view.Row(1).entry, 0);
  EXPECT_EQ(view.Row(2).entry, 6);
  EXPECT_EQ(view.entry(), 8);
}

TEST(DictionaryList, AClickPicksTheRowUnderIt) {
  struct Case {
    const char* what;
    int count;
    ListPosition from;
    int x, y;
    // kNoEntry still moves the highlight: y 275 is row 8, past five entries, so it ends at {0, 5}.
    // kMissed leaves the position alone.
    ListClick click;
    ListPosition to;
  } cases[] = {
      {"the highlighted row", 30, {5, 4}, 300, 215, ListClick::kOnHighlight, {5, 4}},
      {"the accepted name goes to the top", 30, {5, 4}, 300, 172, ListClick::kMoved, {0, 1}},
      {"a synonym", 30, {5, 4}, 300, 245, ListClick::kMoved, {5, 6}},
      {"the frame's last line is the last row", 30, {5, 4}, 300, 361, ListClick::kMoved, {5, 13}},
      {"past the entries goes to the end", 5, {0, 1}, 300, 275, ListClick::kNoEntry, {0, 5}},
      {"left of the names", 30, {5, 4}, 110, 200, ListClick::kMissed, {5, 4}},
      {"above the rows", 30, {5, 4}, 300, 165, ListClick::kMissed, {5, 4}},
  };
  testing::Desk d;
  for (const Case& c : cases) {
    ListView view = Headed(d.g, c.count, c.from);
    EXPECT_EQ(view.Click(c.x, c.y), c.click) << c.what;
    EXPECT_EQ(view.position(), c.to) << c.what;
  }
}

TEST(DictionaryList, ScrollBarWithEndArrowsAndAThumbPastTheTrack) {
  testing::Desk d;
  ScrollBarLayout layout{.outline = {541, 166, 551, 361},
                         .button_x1 = 542,
                         .button_x2 = 550,
                         .track_x1 = 542,
                         .track_x2 = 550,
                         .top = 167,
                         .bottom = 360,
                         .arrow_height = 6,
                         .thumb_travel = 139,
                         .end_arrows = true,
                         .thumb_in_track = false};
  ScrollBar bar(d.g, layout);
  bar.DrawFrame();
  EXPECT_EQ(d.g.GetPixel(546, 170), colour::kBlack);  // Home's arrow
  EXPECT_EQ(d.g.GetPixel(546, 357), colour::kBlack);  // End's
  // The dividing point between Up and Down follows the thumb: it lies between 7 and 8 lines below
  // the upper edge, here 329 + 7 = 336 for the last Up.
  bar.DrawThumb(40, 40);  // the last synonym: 139 rows down, onto the PgDn button
  EXPECT_EQ(d.g.GetPixel(545, 329), colour::kWhite);  // its upper edge
  EXPECT_EQ(bar.KeyAt(546, 336), key::kUp);
  EXPECT_EQ(bar.KeyAt(546, 337), key::kDown);

  // A second desk keeps the first bar's pixels out of the checks that an arrow is absent and the
  // thumb sits higher.
  testing::Desk plain;
  layout.end_arrows = false;
  layout.thumb_in_track = true;
  ScrollBar kept(plain.g, layout);
  kept.DrawFrame();
  EXPECT_NE(plain.g.GetPixel(546, 170), colour::kBlack);
  // The upper edge stops at 323, six lines short of the free thumb's 329, and the Up and Down
  // boundary shifts by the same six, from 336 to 330.
  kept.DrawThumb(40, 40);  // held at the track's end
  EXPECT_EQ(plain.g.GetPixel(545, 323), colour::kWhite);
  EXPECT_EQ(plain.g.GetPixel(545, 329), colour::kLightGrey);
  EXPECT_EQ(kept.KeyAt(546, 330), key::kUp);
  EXPECT_EQ(kept.KeyAt(546, 331), key::kDown);
}

}  // namespace
}  // namespace spx::ui
