// The product page of the F1 window: every number in its 10 columns, real
// free space included.
#include "spinax/product_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "base/text_table.h"
#include "base/text_utils.h"
#include "platform/headless/headless_machine.h"
#include "tests/support/temp_dir.h"

namespace spx {
namespace {

TEST(FitThousands, FallsBackToALargerUnitWhenTheNumberDoesNotFit) {
  struct Case {
    uint64_t n;
    int width;
    std::string want;
    int unit = 0;
  } cases[] = {
      {0, 10, "0"},
      {99999999, 10, "99.999.999"},     // the widest that fits as it is
      {100000000, 10, "97.656K"},       // one more digit: in K
      {4294967295u, 10, "4.194.303K"},  // what a 32-bit count once capped at
      {123456789012u, 10, "117.737M"},
      {uint64_t{5} << 50, 10, "5.242.880G"},
      {UINT64_MAX, 10, "16.383P"},
      {1536, 4, "1K"},
      // Counted in megabytes: the letter always, G where M does not fit.
      {0, 7, "0M", 2},
      {64232, 7, "64.232M", 2},
      {100000, 7, "97G", 2},
      {64232, 3, "62G", 2},
  };
  for (const Case& k : cases)
    EXPECT_EQ(base::FitThousands(k.n, k.width, k.unit), k.want) << k.n << " unit " << k.unit;
}

TEST(ProductPage, EveryLineFitsTheWindowAndShowsTheRealFreeSpace) {
  testing::TempDir c;
  platform::HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", c.path()}});
  base::State state;
  base::ConfigRecord config;
  base::ExpandedMemory ems(m.ems);
  base::ExtendedMemory xms(m.xms);
  const base::TextTable texts;
  const spinax::ProductFacts facts(m, texts, state, config, ems, xms);
  // Other programs write to the same disk while the page is made, so the
  // free space is measured on both sides and the shown value must lie between.
  const int64_t free_before = m.files.DiskFree(0);
  const auto lines = facts.ProductPage();
  const int64_t free_after = m.files.DiskFree(0);
  // Inside the window: 18 characters from x 480 to its edge at 628.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 18u) << line;
  ASSERT_GT(free_before, 0);
  ASSERT_GT(free_after, 0);
  ASSERT_EQ(lines[3].substr(0, 8), "Disk   :");
  const std::string shown = lines[3].substr(8);
  ASSERT_EQ(shown.size(), 10u);
  uint64_t value = 0;
  uint64_t unit = 1;
  const std::string units = "KMGTP";
  for (char ch : shown) {
    if (ch >= '0' && ch <= '9') value = value * 10 + static_cast<uint64_t>(ch - '0');
    const size_t u = units.find(ch);
    if (u != std::string::npos) unit = uint64_t{1} << (10 * (u + 1));
  }
  const auto low = static_cast<uint64_t>(std::min(free_before, free_after)) / unit;
  const auto high = static_cast<uint64_t>(std::max(free_before, free_after)) / unit;
  EXPECT_GE(value, low) << lines[3];
  EXPECT_LE(value, high) << lines[3];
  // The same figure, formatted as the page does, for a disk that held still.
  if (free_before == free_after) {
    EXPECT_EQ(shown, base::PadLeft(base::FitThousands(static_cast<uint64_t>(free_before), 10), 10));
  }
}

// The numbers grouped as the text set groups them: points in the German
// set, commas in the English one.
TEST(ProductPage, TheNumbersAreGroupedAsTheTextSetGroupsThem) {
  testing::TempDir c;
  platform::HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", c.path()}, {"SPINAX_MEMORY", "539656"}});
  base::State state;
  base::ConfigRecord config;
  base::ExpandedMemory ems(m.ems);
  base::ExtendedMemory xms(m.xms);
  for (const auto& [table, separator] : {std::pair{"texts/SPINAX.HLP", '.'}, std::pair{"texts/english/SPINAX.HLP", ','}}) {
    std::ifstream in(std::filesystem::path(SPINAX_DIST_DIR).parent_path() / table, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    base::TextTable texts;
    ASSERT_TRUE(texts.LoadBytes(bytes)) << table;
    const spinax::ProductFacts facts(m, texts, state, config, ems, xms);
    const std::string memory = facts.ProductPage()[2];
    const uint64_t free = m.heap.MaxAvail();
    ASSERT_GE(free, 1000u) << memory;
    EXPECT_EQ(memory, "Memory :" + base::PadLeft(base::FitThousands(free, 10, 0, separator), 10)) << table;
    EXPECT_NE(memory.find(separator), std::string::npos) << memory;
    EXPECT_EQ(memory.find(separator == '.' ? ',' : '.'), std::string::npos) << memory;
  }
}

}  // namespace
}  // namespace spx
