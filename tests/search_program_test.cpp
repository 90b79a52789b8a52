// Finding plants in SPINAX on its sample installation: where a search
// lands is checked against the screen of going there with Down.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/installation.h"

namespace spx::testing {
namespace {

int Count(const RunResult& r, unsigned hz, unsigned ms) {
  int n = 0;
  for (const auto& [h, m] : r.tones) n += h == hz && m == ms;
  return n;
}

// The browse screen on record `index` of the sample collection.
RunResult ScreenOf(const Installation& inst, int index) {
  return inst.Run("spinax.EXE", {},
                  "Enter\n" + (index > 0 ? "Down*" + std::to_string(index) + "\n" : ""));
}

TEST(SearchProgram, QuickFindAndTheExtendedSearchLandOnTheirPlant) {
  Installation inst;
  struct Case {
    const char* what;
    const char* keys;
    int index;
  } cases[] = {
      {"genus prefix", "text Ech\nEnter\n", 14},    // Echinocereus, before Echinopsis
      {"species prefix", "text ret\nEnter\n", 41},  // Ariocarpus retusus
      {"plant number", "text #42\nEnter\n", 25},    // Parodia chrysacanthion
      {"bowl", "text 2\nEnter\n", 4},               // the first plant in bowl 2
      {"Space continues", "text Mam\nEnter\nSpace\nSpace\n", 2},
      {"F6 by family", "F6\nDown*4\ntext x\nDown*3\nEnter\nEnter\n", 34},  // Aloe, Asphodelaceae
      {"F6 by note text", "F6\nUp\ntext tolim\nEnter\n", 2},
  };
  for (const Case& k : cases) {
    const RunResult r = inst.Run("spinax.EXE", {}, std::string("Enter\n") + k.keys);
    EXPECT_EQ(r.exit_code, 99) << k.what << r.err;
    EXPECT_EQ(Count(r, 400, 500), 0) << k.what;  // no not-found notice
    const RunResult there = ScreenOf(inst, k.index);
    ASSERT_TRUE(r.has_screen && there.has_screen) << k.what;
    EXPECT_EQ(r.screen.pixels, there.screen.pixels) << k.what;
  }
}

TEST(SearchProgram, NothingFoundSoundsTheAlarmAndGoesToTheFirstPlant) {
  Installation inst;
  const RunResult first = ScreenOf(inst, 0);
  const char* searches[] = {
      "End\ntext Zz\nEnter\n",            // no such genus
      "End\ntext #9\nEnter\n",            // a number given back
      "End\ntext Mam\nEnter\nSpace*8\n",  // past the last Mammillaria
  };
  for (const char* keys : searches) {
    const RunResult r = inst.Run("spinax.EXE", {}, std::string("Enter\n") + keys);
    EXPECT_EQ(Count(r, 400, 500), 1) << keys;
    ASSERT_TRUE(r.has_screen) << keys;
    EXPECT_EQ(r.screen.pixels, first.screen.pixels) << keys;
  }
  // Space before any quick find only beeps.
  const RunResult space = inst.Run("spinax.EXE", {}, "Enter\nEnd\nSpace\n");
  EXPECT_EQ(Count(space, 1000, 50), 1);
  EXPECT_EQ(Count(space, 400, 500), 0);
  EXPECT_EQ(space.screen.pixels, ScreenOf(inst, 61).screen.pixels);
}

}  // namespace
}  // namespace spx::testing
