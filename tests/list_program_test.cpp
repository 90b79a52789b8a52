// The list screen in the real program (F4 on the browse screen): every
// plant listed and marked, marks toggled and cleared, a new selection
// through the filter form, and spinax.lst gone afterwards, a stale one
// from a killed run doing no harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/installation.h"

namespace spx::testing {
namespace {

int Pixel(const RunResult& r, int x, int y) { return r.screen.pixels[static_cast<size_t>(y * 640 + x)]; }

// How many pixels of a colour list line a (1..20) shows in its name column.
int InkOnLine(const RunResult& r, int a, int colour) {
  int n = 0;
  for (int y = 13 * a + 70; y < 13 * a + 78; ++y)
    for (int x = 111; x < 480; ++x) n += Pixel(r, x, y) == colour;
  return n;
}

constexpr int kMarked = 0, kUnmarked = 3;
// The highlighted line: its band turns black, marked text magenta, unmarked brown.
constexpr int kMarkedHighlighted = 5, kUnmarkedHighlighted = 6;

// What one line of the list shows after the keys.
struct MarkCase {
  const char* what;
  const char* keys;
  int line, colour;
};

void ExpectLines(const Installation& inst, const std::vector<MarkCase>& cases) {
  for (const MarkCase& c : cases) {
    const RunResult r = inst.Run("spinax.EXE", {}, c.keys);
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    ASSERT_TRUE(r.has_screen) << c.what;
    EXPECT_GT(InkOnLine(r, c.line, c.colour), 30) << c.what;
    EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/spinax.lst")) << c.what;
  }
}

TEST(ListProgram, EveryPlantIsListedAndMarkedAndSpaceTogglesTheMark) {
  Installation inst;
  ExpectLines(inst, {
      {"the second plant, marked", "Enter\nF4\n", 2, kMarked},
      {"the first plant, marked, under the cursor", "Enter\nF4\n", 1, kMarkedHighlighted},
      {"Space unmarks it", "Enter\nF4\nSpace\n", 1, kUnmarkedHighlighted},
      {"and it stays unmarked when the cursor goes on", "Enter\nF4\nSpace\nDown\n", 1, kUnmarked},
      {"Space again marks it", "Enter\nF4\nSpace\nSpace\nDown\n", 1, kMarked},
      {"F5 unmarks every plant", "Enter\nF4\nF5\n", 20, kUnmarked},
      {"the last page after End", "Enter\nF4\nEnd\n", 19, kMarked},
  });
}

TEST(ListProgram, TheFilterFormNarrowsTheList) {
  Installation inst;
  // Genus "Ech" on map S: Echinocactus grusonii and Echeveria elegans.
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF4\nF3\ntext Ech\nDown*2\ntext S\nEnter\nDown\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_GT(InkOnLine(r, 1, kMarked), 30);
  EXPECT_GT(InkOnLine(r, 2, kMarkedHighlighted), 30);
  EXPECT_EQ(InkOnLine(r, 3, kMarked), 0);
  // Down past the last entry sounds the refusal.
  const RunResult past = inst.Run("spinax.EXE", {}, "Enter\nF4\nF3\ntext Ech\nDown*2\ntext S\nEnter\nDown*2\n");
  int beeps = 0;
  for (const auto& [hz, ms] : past.tones) beeps += hz == 1000 && ms == 50;
  EXPECT_EQ(beeps, 1);
  // Esc in the filter form takes every plant again.
  const RunResult all = inst.Run("spinax.EXE", {}, "Enter\nF4\nF3\ntext Ech\nEsc\n");
  EXPECT_GT(InkOnLine(all, 20, kMarked), 30);
}

TEST(ListProgram, LeavingGivesTheBrowseScreenBackAndAStaleListDoesNoHarm) {
  Installation inst;
  inst.drive_c().Write("SPINDEX/spinax.lst", std::string(1000, 'x'));
  const RunResult left = inst.Run("spinax.EXE", {}, "Enter\nDown*3\nF4\nEnd\nEsc\n");
  const RunResult plain = inst.Run("spinax.EXE", {}, "Enter\nDown*3\n");
  ASSERT_EQ(left.exit_code, 99) << left.err;
  ASSERT_TRUE(left.has_screen && plain.has_screen);
  EXPECT_EQ(left.screen.pixels, plain.screen.pixels);
  EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/spinax.lst"));
  const RunResult listed = inst.Run("spinax.EXE", {}, "Enter\nF4\n");
  EXPECT_GT(InkOnLine(listed, 20, kMarked), 30);
}

TEST(ListProgram, MarksSurviveScrollingAndANewSelectionMarksEveryEntryAgain) {
  Installation inst;
  ExpectLines(inst, {
      {"unmarked, scrolled a page away and back", "Enter\nF4\nSpace\nPgDn\nPgUp\n", 1, kUnmarkedHighlighted},
      {"unmarked, scrolled by single lines and back", "Enter\nF4\nDown\nSpace\nDown*25\nUp*26\n", 1,
       kMarkedHighlighted},
      {"... the one unmarked", "Enter\nF4\nDown\nSpace\nDown*25\nUp*26\n", 2, kUnmarked},
      {"marked again on the next page", "Enter\nF4\nF5\nPgDn\nSpace\nPgUp\nPgDn\nDown\n", 1, kMarked},
      {"... its neighbours not", "Enter\nF4\nF5\nPgDn\nSpace\nPgUp\nPgDn\nDown\n", 3, kUnmarked},
      {"a new selection after F5 marks them all", "Enter\nF4\nF5\nF3\nEnter\n", 20, kMarked},
      {"and after Space", "Enter\nF4\nSpace\nF3\nEnter\n", 1, kMarkedHighlighted},
  });
}

// The line that carries the highlight (its band black), 0 for none.
int HighlightedLine(const RunResult& r) {
  for (int a = 1; a <= 20; ++a)
    if (InkOnLine(r, a, kMarked) > 1500) return a;
  return 0;
}

TEST(ListProgram, AButtonHeldOnTheScrollBarRepeats) {
  Installation inst;
  // Below the thumb on the track: Down.
  const RunResult click = inst.Run("spinax.EXE", {}, "Enter\nF4\nclick 526 300\n");
  ASSERT_EQ(click.exit_code, 99) << click.err;
  EXPECT_EQ(HighlightedLine(click), 2);
  const RunResult held = inst.Run("spinax.EXE", {}, "Enter\nF4\npress 526 300\nwait 700\nrelease\n");
  ASSERT_EQ(held.exit_code, 99) << held.err;
  EXPECT_GE(HighlightedLine(held), 6);
  EXPECT_LE(HighlightedLine(held), 10);
  // Held in the list itself, nothing repeats: the cursor moves there once.
  const RunResult list = inst.Run("spinax.EXE", {}, "Enter\nF4\npress 200 120\nwait 700\nrelease\n");
  ASSERT_EQ(list.exit_code, 99) << list.err;
  EXPECT_EQ(HighlightedLine(list), (120 - 70) / 13);
}

TEST(ListProgram, TheTitleIsInactiveWhileTheInformationWindowCoversTheList) {
  Installation inst;
  constexpr int kRed = 4, kLightGrey = 7;
  const RunResult list = inst.Run("spinax.EXE", {}, "Enter\nF4\n");
  // F7 waits for a key over the list: the picture is taken there.
  const RunResult info = inst.Run("spinax.EXE", {}, "Enter\nF4\nF7\n");
  const RunResult after = inst.Run("spinax.EXE", {}, "Enter\nF4\nF7\nEnter\n");
  ASSERT_TRUE(list.has_screen && info.has_screen && after.has_screen);
  EXPECT_EQ(Pixel(list, 110, 40), kRed);
  EXPECT_EQ(Pixel(info, 110, 40), kLightGrey);
  EXPECT_EQ(Pixel(after, 110, 40), kRed);
}

}  // namespace
}  // namespace spx::testing
