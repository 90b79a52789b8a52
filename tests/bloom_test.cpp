// The flowering chart's counting table: what the marked plants flowered
// when, the busiest month, the plants of today's month in earlier years,
// the steps of colour, and the chart as the raw printer gets it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/text_table.h"
#include "bloom/bloom_chart.h"
#include "bloom/chart_print.h"
#include "store/info_record.h"
#include "store/plant_record.h"

namespace spx::bloom {
namespace {

store::PlantRecord Plant(uint16_t number, const char* genus, const char* species) {
  store::PlantRecord p;
  // The mark shares a word with the number: 12 is stored as 0x400C, and the chart must still
  // report 12.
  p.IDENT = static_cast<uint16_t>(number | store::PlantRecord::kMarkBit);
  p.NAME = genus;
  p.SPEC = species;
  return p;
}

store::InfoFields Notes(const std::vector<std::pair<int, int>>& flowered) {
  store::InfoFields f;
  for (const auto& [year, month] : flowered) f.ToggleBloomBit(year, month);
  return f;
}

TEST(BloomChart, CountsEachMonthOfEachYearFrom1990ToTodaysYear) {
  BloomChart chart(2027, 5);
  // May 1995 comes from the first two plants and May 2005 from the first and third, which sets up
  // the tie at two that busiest() has to settle.
  const store::InfoFields a = Notes({{1990, 1}, {1995, 5}, {2005, 5}, {2009, 12}});
  const store::InfoFields b = Notes({{1995, 5}, {1995, 6}});
  const store::InfoFields c = Notes({{2005, 5}, {2001, 3}});
  chart.Add(Plant(12, "Astrophytum", "asterias"), &a);
  chart.Add(Plant(7, "Rebutia", "minuscula"), &b);
  chart.Add(Plant(40, "Lobivia", "famatimensis"), &c);
  // Such a plant raises plants() to 4 but adds to no month and stays out of flowering_now().
  chart.Add(Plant(3, "Ferocactus", "latispinus"), nullptr);  // notes unreadable
  EXPECT_EQ(chart.plants(), 4);
  EXPECT_EQ(chart.first_year(), 1990);
  EXPECT_EQ(chart.last_year(), 2027);
  const struct {
    int year, month, count;
  } cells[] = {{1990, 1, 1}, {1995, 5, 2}, {1995, 6, 1}, {2005, 5, 2}, {2009, 12, 1}, {2001, 3, 1},
               {1990, 2, 0}, {2010, 5, 0}, {2027, 5, 0}, {1989, 5, 0}, {2028, 1, 0}, {1995, 13, 0}};
  // The last three cells lie outside the table, two by year and one by month, and must read 0 just
  // like an empty month inside it.
  for (const auto& cell : cells)
    EXPECT_EQ(chart.Count(cell.year, cell.month), cell.count) << cell.year << "-" << cell.month;
  EXPECT_EQ(chart.most(), 2);
  // Two months with two plants: the earlier is named.
  ASSERT_TRUE(chart.busiest());
  EXPECT_EQ(chart.busiest()->year, 1995);
  EXPECT_EQ(chart.busiest()->month, 5);
  EXPECT_EQ(chart.busiest()->count, 2);
  // May in earlier years, in the list's order, each with its years.
  const auto& now = chart.flowering_now();
  // Ferocactus has no notes and so no entry. Rebutia also flowered in June 1995, which must not
  // add a year to its May list.
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0].number, 12);
  EXPECT_EQ(now[0].years, (std::vector<int>{1995, 2005}));
  EXPECT_EQ(now[1].genus, "Rebutia");
  EXPECT_EQ(now[1].years, (std::vector<int>{1995}));
  EXPECT_EQ(now[2].species, "famatimensis");
}

TEST(BloomChart, TodaysYearIsNotAnEarlierYearAndNothingFloweredNamesNoMonth) {
  // Today in 2005: the flowering of May 2005 counts, but is not "earlier".
  BloomChart chart(2005, 5);
  // 2006 lies past the chart's last year, so its bit is present in the notes but must not be
  // counted.
  const store::InfoFields a = Notes({{2005, 5}, {2006, 5}});
  chart.Add(Plant(1, "A", "a"), &a);
  EXPECT_EQ(chart.last_year(), 2005);
  EXPECT_EQ(chart.Count(2005, 5), 1);
  EXPECT_EQ(chart.Count(2006, 5), 0);
  EXPECT_TRUE(chart.flowering_now().empty());
  BloomChart empty(2027, 1);
  const store::InfoFields none;
  empty.Add(Plant(2, "B", "b"), &none);
  EXPECT_FALSE(empty.busiest());
  EXPECT_EQ(empty.most(), 0);
}

TEST(BloomChart, EachCountHasOneStepOfColourAndTheLegendCoversEveryCount) {
  // The small values leave some colour steps without a count: rounding n * 8 / most up, a most of
  // 3 puts the counts 1, 2 and 3 on steps 3, 6 and 8. The larger ones make several counts share a
  // step.
  for (int most : {1, 2, 3, 7, 8, 9, 14, 100, 8184}) {
    int expected_from = 1;
    for (int level = 1; level <= kLevels; ++level) {
      const LevelRange r = RangeOf(level, most);
      if (r.empty()) continue;
      // Each range that is not empty must start right after the one before, which rules out gaps
      // and overlaps.
      EXPECT_EQ(r.from, expected_from) << most << " step " << level;
      for (int n = r.from; n <= r.to; ++n) ASSERT_EQ(HeatLevel(n, most), level) << most << " count " << n;
      expected_from = r.to + 1;
    }
    // The last range must have ended exactly at most, so the busiest month is covered and nothing
    // beyond it.
    EXPECT_EQ(expected_from, most + 1) << most;
    EXPECT_EQ(HeatLevel(0, most), 0);
    EXPECT_EQ(HeatLevel(most, most), kLevels);
  }
  // None is white, then sixteen-colour steps from blue to red.
  EXPECT_EQ(LevelColour(0), 15);
  EXPECT_EQ(LevelColour(1), 1);
  EXPECT_EQ(LevelColour(kLevels), 4);
}

TEST(BloomChart, TheRawPrinterGetsTheChartAsLinesOfText) {
  std::vector<uint8_t> bytes(base::text_layout::kExtendedSize, 0);
  const auto put = [&](const base::text_layout::Array& a, int k, const std::string& s) {
    // Slots are Pascal strings, a length byte and then room for element_length characters, so slot
    // k starts k * (element_length + 1) bytes into the array. Nothing is cut here: a longer text
    // would run into the next slot.
    const size_t at = a.offset + static_cast<size_t>(k) * static_cast<size_t>(a.element_length + 1);
    bytes[at] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), bytes.begin() + static_cast<long>(at) + 1);
  };
  namespace l = base::text_layout;
  // The heading is spread over two slots that the chart joins, so the first half needs its
  // trailing blank to keep Jun and Jul apart.
  put(l::kS32b, 23, "Year  Jan Feb Mar Apr May Jun ");
  put(l::kS32b, 24, "Jul Aug Sep Oct Nov Dec");
  put(l::kS40, 0, "Flowering");
  put(l::kS40, 2, "Busiest month: ");
  put(l::kS40, 3, "What should flower now");
  put(l::kS40, 7, "plants");
  base::TextTable texts;
  ASSERT_TRUE(texts.LoadBytes(bytes));
  // Ending in 1991 keeps the grid to two rows. May 1990 and December 1991 tie at one plant, so the
  // earlier is named as busiest, and May 1990 also makes the plant one that should flower now.
  BloomChart chart(1991, 5);
  const store::InfoFields a = Notes({{1990, 5}, {1991, 12}});
  chart.Add(Plant(12, "Astrophytum", "asterias"), &a);
  const std::string m = "  ";
  // The setup string comes once, ahead of the first margin. Every line, blank ones included,
  // starts with the margin and ends in CR LF, and the form feed follows the last line without a
  // margin. The plant's name is filled to 44 characters before its years: 20 of text and 24 blanks
  // here.
  const std::string expected =
      std::string("SETUP") + m + "Flowering" + std::string(43, ' ') + "01.05.1991\r\n" + m + "\r\n" + m +
      "Year  Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec\r\n" + m +
      "1990    .   .   .   .   1   .   .   .   .   .   .   .\r\n" + m +
      "1991    .   .   .   .   .   .   .   .   .   .   .   1\r\n" + m + "\r\n" + m +
      "Busiest month: May 1990, 1 plants\r\n" + m + "\r\n" + m + "What should flower now: May\r\n" + m +
      "  12  Astrophytum asterias" + std::string(24, ' ') + " 1990\r\n\f";
  EXPECT_EQ(ChartText(chart, texts, "SETUP", m, "01.05.1991"), expected);
}

}  // namespace
}  // namespace spx::bloom
