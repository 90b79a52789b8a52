/*
 * Turns a finished BloomChart into something printable without touching the printer: one string of
 * CP437 lines with the printer's setup in front, or a list of drawn pages. Small line builders for
 * the month names, the busiest month and the plants of today's month serve both forms, so their
 * wording stays the same. The drawn form takes its colours in two steps, from count to heat level
 * to screen colour, and then to RGB. The chart is only read here.
 */
#include "bloom/chart_print.h"

#include <algorithm>
#include <array>

#include "base/text_utils.h"
#include "bloom/bloom_texts.h"
#include "platform/cp437.h"

namespace spx::bloom {
namespace {

constexpr char kCrLf[] = "\r\n";
// The latest years a plant's line names.
constexpr size_t kYearsShown = 5;

// The level's counts as the legend writes them: "3", "4-6".
std::string RangeText(const LevelRange& r) {
  return r.from == r.to ? std::to_string(r.from) : std::to_string(r.from) + "-" + std::to_string(r.to);
}

// Texts and plant names are CP437, so they pass through here before they go on a drawn page; bare
// numbers are plain ASCII and skip it.
std::string Utf8(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }

// The year column's head of the calendar head ("Year").
std::string YearHead(const base::TextTable& texts) { return texts.Text(text::kCalendarHead).substr(0, 4); }

}  // namespace

std::string MonthName(const base::TextTable& texts, int month) {
  // The calendar head is split over two texts, and the later months are found only once both are
  // joined.
  const std::string head = texts.Text(text::kCalendarHead) + texts.Text(text::kCalendarHeadRest);
  // Month 1 starts at column 6 and month 12 at column 50; a head too short for the month gives an
  // empty name.
  const size_t at = static_cast<size_t>(2 + 4 * month);
  return at < head.size() ? base::Trim(head.substr(at, 3)) : std::string();
}

std::string BusiestLine(const BloomChart& chart, const base::TextTable& texts) {
  const std::optional<BusiestMonth> b = chart.busiest();
  if (!b) return texts.Text(text::kNothingFlowered);
  return texts.Text(text::kBusiestMonth) + MonthName(texts, b->month) + " " + std::to_string(b->year) + ", " +
         std::to_string(b->count) + " " + texts.Text(text::kPlants);
}

std::string FloweringNowHead(const BloomChart& chart, const base::TextTable& texts) {
  return texts.Text(text::kFloweringNow) + ": " + MonthName(texts, chart.today_month());
}

std::string FloweringNowLine(const FloweringNow& plant, int name_width) {
  std::string years;
  // Years are stored oldest first, so the start is moved up to keep the latest: with 7 years, from
  // = 2 and the last five are named.
  const size_t from = plant.years.size() > kYearsShown ? plant.years.size() - kYearsShown : 0;
  for (size_t i = from; i < plant.years.size(); ++i) years += " " + std::to_string(plant.years[i]);
  // The name is cut here and padded below to the same width, so the years start in one column on
  // all lines.
  const std::string name = (plant.genus + " " + plant.species).substr(0, static_cast<size_t>(name_width));
  return base::PadLeft(std::to_string(plant.number), 4) + "  " + base::PadRight(name, name_width) + years;
}

std::string ChartText(const BloomChart& chart, const base::TextTable& texts, const std::string& setup,
                      const std::string& margin, const std::string& date) {
  // The setup goes first and without a margin, so the printer is set before the first line is
  // printed.
  std::string out = setup;
  const auto line = [&](const std::string& s) { out += margin + s + kCrLf; };
  line(base::PadRight(texts.Text(text::kChartTitle), 52) + date);
  line("");
  line(texts.Text(text::kCalendarHead) + texts.Text(text::kCalendarHeadRest));
  for (int year = chart.first_year(); year <= chart.last_year(); ++year) {
    // Five characters for the year and four for each month put month n's number at columns 2 + 4n
    // to 4 + 4n, right under its name in the calendar head. Changing either width breaks that
    // alignment.
    std::string row = std::to_string(year) + " ";
    for (int month = 1; month <= 12; ++month) {
      const int n = chart.Count(year, month);
      row += " " + base::PadLeft(n == 0 ? "." : std::to_string(n), 3);
    }
    line(row);
  }
  line("");
  line(BusiestLine(chart, texts));
  line("");
  line(FloweringNowHead(chart, texts));
  if (chart.flowering_now().empty()) line(texts.Text(text::kNoneThisMonth));
  for (const FloweringNow& p : chart.flowering_now()) line(FloweringNowLine(p, 44));
  out += "\f";
  return out;
}

uint32_t ColourRgb(int colour) {
  static constexpr std::array<uint32_t, 16> kRgb{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // The mask keeps the index inside the table for any int.
  return kRgb[static_cast<size_t>(colour & 15)];
}

int LevelColour(int level) {
  // Cool to warm through the screen's colours.
  static constexpr std::array<int, kLevels + 1> kColours{15, 1, 9, 3, 11, 10, 14, 12, 4};
  // Index 0 is the level for no flowering, hence one colour more than kLevels; the clamp keeps
  // other levels inside the table.
  return kColours[static_cast<size_t>(std::clamp(level, 0, kLevels))];
}

std::vector<platform::DrawnPage> ChartPages(const BloomChart& chart, const base::TextTable& texts,
                                            const std::string& date) {
  using platform::DrawnBox;
  using platform::DrawnText;
  constexpr double kW = platform::kA4LandscapeWidth, kH = platform::kA4LandscapeHeight;
  constexpr double kLeft = 40, kTop = 40, kBottom = kH - 36;
  constexpr uint32_t kGridLine = 0x808080, kWhiteText = 0xFFFFFF;
  std::vector<platform::DrawnPage> pages(1);
  platform::DrawnPage* page = &pages[0];
  page->width = kW;
  page->height = kH;
  page->texts.push_back(DrawnText{kLeft, kTop, 14, true, 0, Utf8(texts.Text(text::kChartTitle))});
  // Counts 6 units for each character to end the date near the right margin: a date of 10
  // characters starts at kW - 100.
  page->texts.push_back(DrawnText{kW - 40 - 6.0 * static_cast<double>(date.size()), kTop, 10, false, 0, Utf8(date)});

  // The grid: months across, years down.
  const double grid_x = kLeft + 34, cell_w = 34, head_y = kTop + 24, grid_y = head_y + 6;
  const int rows = chart.last_year() - chart.first_year() + 1;
  // Rows are 12 high until the years no longer fit above the busiest month's line, then they
  // shrink evenly. There is at least one row, as the chart's last year is never before its first,
  // so the division holds.
  const double cell_h = std::min(12.0, (kBottom - 40 - grid_y) / rows);
  // The lettering shrinks with the rows, so that it stays lower than its cell.
  const double label = std::min(8.0, cell_h * 0.85);
  for (int month = 1; month <= 12; ++month)
    page->texts.push_back(DrawnText{grid_x + cell_w * (month - 1) + 8, head_y, 8, true, 0,
                                    Utf8(MonthName(texts, month))});
  page->texts.push_back(DrawnText{kLeft, head_y, 8, true, 0, Utf8(YearHead(texts))});
  for (int year = chart.first_year(); year <= chart.last_year(); ++year) {
    const double y = grid_y + cell_h * (year - chart.first_year());
    page->texts.push_back(DrawnText{kLeft, y + cell_h * 0.8, label, false, 0, std::to_string(year)});
    for (int month = 1; month <= 12; ++month) {
      const double x = grid_x + cell_w * (month - 1);
      const int n = chart.Count(year, month);
      const int level = HeatLevel(n, chart.most());
      page->boxes.push_back(DrawnBox{x, y, cell_w, cell_h, ColourRgb(LevelColour(level)), true});
      page->boxes.push_back(DrawnBox{x, y, cell_w, cell_h, kGridLine, false});
      if (n > 0) {
        // Levels 1 and 8 are drawn in dark blue and dark red, on which black digits would be hard
        // to read.
        const bool dark = level == 1 || level == 8;
        page->texts.push_back(DrawnText{x + 4, y + cell_h * 0.8, label, false, dark ? kWhiteText : 0,
                                        std::to_string(n)});
      }
    }
  }
  const double grid_end = grid_y + cell_h * rows;
  page->texts.push_back(DrawnText{kLeft, grid_end + 18, 10, true, 0, Utf8(BusiestLine(chart, texts))});

  // The legend right of the grid.
  const double legend_x = grid_x + cell_w * 12 + 30;
  double y = grid_y;
  page->texts.push_back(DrawnText{legend_x, y + 8, 9, true, 0, Utf8(texts.Text(text::kLegendHead))});
  y += 14;
  for (int level = 0; level <= kLevels; ++level) {
    const LevelRange r = level == 0 ? LevelRange{0, 0} : RangeOf(level, chart.most());
    // With a small highest count, several levels have no count of their own. When most = 3, only
    // levels 3, 6 and 8 remain, standing for 1, 2 and 3, and the others take no row.
    if (level > 0 && r.empty()) continue;
    page->boxes.push_back(DrawnBox{legend_x, y, 18, 10, ColourRgb(LevelColour(level)), true});
    page->boxes.push_back(DrawnBox{legend_x, y, 18, 10, kGridLine, false});
    page->texts.push_back(DrawnText{legend_x + 24, y + 8, 8, false, 0, RangeText(r)});
    y += 13;
  }

  // What should flower now: right of the grid, then on pages of their own.
  y += 20;
  page->texts.push_back(DrawnText{legend_x, y, 10, true, 0, Utf8(FloweringNowHead(chart, texts))});
  y += 14;
  constexpr double kPitch = 10, kSize = 8;
  constexpr int kNameWidth = 40;
  double column_x = legend_x;
  if (chart.flowering_now().empty())
    page->texts.push_back(DrawnText{column_x, y, kSize, false, 0, Utf8(texts.Text(text::kNoneThisMonth))});
  for (const FloweringNow& p : chart.flowering_now()) {
    // Tested before a plant is drawn, not after, so a list that just fills a column leaves no
    // blank page behind it. The first page has only the one column under the legend; later pages
    // have two.
    if (y > kBottom) {
      // The next column, or the next page with two columns.
      if (page == &pages[0] || column_x > kLeft) {
        pages.emplace_back();
        // Adding a page can move the vector's storage, so the pointer must be taken again before
        // it is used or compared with the first page.
        page = &pages.back();
        page->width = kW;
        page->height = kH;
        page->texts.push_back(DrawnText{kLeft, kTop, 10, true, 0, Utf8(FloweringNowHead(chart, texts))});
        column_x = kLeft;
      } else {
        column_x = kW / 2;
      }
      y = kTop + 20;
    }
    page->texts.push_back(DrawnText{column_x, y, kSize, false, 0, Utf8(FloweringNowLine(p, kNameWidth))});
    y += kPitch;
  }
  return pages;
}

}  // namespace spx::bloom
