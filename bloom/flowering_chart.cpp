/*
 * Runs the chart's window from counting to closing. The marked entries are counted once on
 * opening, and drawing and printing both work from that one chart, so paper and screen show the
 * same counts. The area under the window is saved in strips before anything is drawn, and then a
 * key loop runs until Esc. Printing takes the drawn pages or the plain text, depending on what the
 * printer hook answers.
 */
#include "bloom/flowering_chart.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/keys.h"
#include "base/text_utils.h"
#include "bloom/bloom_screens.h"
#include "bloom/bloom_texts.h"
#include "bloom/chart_print.h"
#include "ui/dialog_frame.h"

namespace spx::bloom {
namespace {

namespace key = base::key;
namespace colour = ui::colour;

// The chart's area: left of the key bar, as high as the screen. Its saved
// screen goes in three strips, each within what one saved area can hold.
constexpr int kX1 = 4, kY1 = 4, kX2 = 564, kY2 = 474;
// The strips meet without gap or overlap (160 and 161, 317 and 318) and must go on covering kY1 to
// kY2 if the area changes.
constexpr std::array<ui::Rect, 3> kStrips{{{kX1, kY1, kX2, 160}, {kX1, 161, kX2, 317}, {kX1, 318, kX2, kY2}}};
// The grid: the year column, the months' cells, the rows from 1990.
constexpr int kYearX = 14, kGridX = 56, kCellW = 28, kHeadY = 34, kGridY = 46, kGridBottom = 350;
// The grid's cells end at 56 + 12 * 28 = 392, which leaves 22 pixels before the legend.
constexpr int kLegendX = 414;
// Below: the busiest month, then what should flower now.
constexpr int kBusiestY = 356, kNowHeadY = 372, kNowY = 386, kNowPitch = 10;
// (474 - 6 - 386) / 10 + 1 = 9 lines.
constexpr int kNowLines = (kY2 - 6 - kNowY) / kNowPitch + 1;

// Rows of the grid, at most 8 pixels apart, closer when the years are many.
int RowPitch(int rows) { return std::max(2, std::min(8, (kGridBottom - kGridY) / rows)); }

}  // namespace

BloomChart FloweringChart::CountMarked() {
  const platform::DateTime today = c_.ui.machine().Now();
  BloomChart chart(today.year, today.month);
  std::vector<store::PlantRecord> entries;
  // A list that can't be read gives an empty chart, not an error, and the window still opens.
  if (!c_.list.ReadAll(&entries).ok()) return chart;
  store::InfoScan notes(c_.info);
  for (const store::PlantRecord& p : entries) {
    if (!store::ListFile::Marked(p)) continue;
    // The read must succeed before info() is used, since that is where the notes are taken from.
    // Add finishes with them during the call and keeps no pointer, so the next read may replace
    // them.
    chart.Add(p, notes.Read(p.InfoNumber()).ok() ? &c_.info.info() : nullptr);
  }
  return chart;
}

void FloweringChart::DrawTitle(bool active) {
  c_.ui.DrawTitle(kX1, kY1, kX2, c_.ui.texts().Text(text::kChartTitle), active, colour::kRed);
}

void FloweringChart::Draw(const BloomChart& chart, bool active) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const base::TextTable& t = ui.texts();
  ui.DrawPanel(kX1, kY1, kX2, kY2, false);
  DrawTitle(active);
  g.SetColor(colour::kBlack);

  // Month heads and the years down the left.
  g.OutTextXY(kYearX, kHeadY, t.Text(text::kCalendarHead).substr(0, 4));
  for (int month = 1; month <= 12; ++month) g.OutTextXY(kGridX + kCellW * (month - 1) + 2, kHeadY, MonthName(t, month));
  const int rows = chart.last_year() - chart.first_year() + 1;
  // The grid has 304 pixels for its rows: up to 38 years get the full 8 pixels, 39 years get 304 /
  // 39 = 7, and from then on only every fifth year is labelled.
  const int pitch = RowPitch(rows);
  for (int year = chart.first_year(); year <= chart.last_year(); ++year) {
    const int y = kGridY + pitch * (year - chart.first_year());
    // Every year when the rows give the 8x8 font room, else every fifth.
    if (pitch >= 8 || year % 5 == 0) {
      g.SetColor(colour::kBlack);
      g.OutTextXY(kYearX, y, std::to_string(year));
    }
    for (int month = 1; month <= 12; ++month) {
      const int x = kGridX + kCellW * (month - 1);
      g.SetFillStyle(1, LevelColour(HeatLevel(chart.Count(year, month), chart.most())));
      // The bar stops 2 short of where the next cell starts, so neighbouring months and years stay
      // apart without grid lines.
      g.Bar(x, y, x + kCellW - 2, y + pitch - 2);
    }
  }

  // The legend: each colour and the counts it stands for.
  g.SetColor(colour::kBlack);
  g.OutTextXY(kLegendX, kGridY, t.Text(text::kLegendHead));
  int y = kGridY + 14;
  for (int level = 0; level <= kLevels; ++level) {
    const LevelRange r = level == 0 ? LevelRange{0, 0} : RangeOf(level, chart.most());
    if (level > 0 && r.empty()) continue;
    g.SetFillStyle(1, LevelColour(level));
    g.Bar(kLegendX, y, kLegendX + 20, y + 8);
    g.SetColor(colour::kBlack);
    g.Rectangle(kLegendX, y, kLegendX + 20, y + 8);
    g.OutTextXY(kLegendX + 28, y, r.from == r.to ? std::to_string(r.from)
                                                 : std::to_string(r.from) + "-" + std::to_string(r.to));
    y += 12;
  }

  g.SetColor(colour::kBlack);
  // 67 characters of the 8x8 font take 536 pixels, so the line ends at 550, inside the right edge
  // at 564.
  g.OutTextXY(kYearX, kBusiestY, BusiestLine(chart, t).substr(0, 67));
  g.Line(kX1 + 6, kNowHeadY - 6, kX2 - 6, kNowHeadY - 6);
  g.OutTextXY(kYearX, kNowHeadY, FloweringNowHead(chart, t));
  const std::vector<FloweringNow>& now = chart.flowering_now();
  if (now.empty()) g.OutTextXY(kYearX, kNowY, t.Text(text::kNoneThisMonth));
  const size_t fits = static_cast<size_t>(kNowLines);
  // When the plants don't all fit, the last line is given up for the number left over: of 12
  // plants, 8 are listed and the ninth line says "+ 4".
  const size_t shown = now.size() <= fits ? now.size() : fits - 1;
  for (size_t i = 0; i < shown; ++i)
    g.OutTextXY(kYearX, kNowY + kNowPitch * static_cast<int>(i), FloweringNowLine(now[i], 40));
  if (shown < now.size())
    g.OutTextXY(kYearX, kNowY + kNowPitch * static_cast<int>(shown),
                "+ " + std::to_string(now.size() - shown) + " " + t.Text(text::kMore));
}

std::string FloweringChart::Date() const {
  const platform::DateTime d = c_.ui.machine().Now();
  char s[16];
  if (c_.state.DateFormatLetter == 'E') {
    std::snprintf(s, sizeof s, "%02d/%02d/%04d", d.month, d.day, d.year);
  } else {
    std::snprintf(s, sizeof s, "%02d.%02d.%04d", d.day, d.month, d.year);
  }
  return s;
}

void FloweringChart::Print(const BloomChart& chart) {
  // The hook is tested for being set before it is called; without it there is no telling which
  // form the printer takes.
  if (!printing.draws) {
    c_.ui.ErrorBeep();
    return;
  }
  const ui::ScreenScope shown(c_.ui, base::Screen::kPrinting);
  // A printer that renders pages never gets the text form, even when print_drawing is empty.
  if (printing.draws()) {
    if (printing.print_drawing) printing.print_drawing(ChartPages(chart, c_.ui.texts(), Date()));
    return;
  }
  platform::PrinterSequences sequences;
  for (size_t i = 0; i < sequences.size(); ++i) sequences[i] = c_.config.PrinterCodes[i].str();
  // The reset comes first, because after the other sequences it would undo them.
  const std::string setup = sequences[base::kReset] + sequences[base::kNlqOn] + sequences[base::kCondensedOff] +
                            sequences[base::kPica];
  const std::string margin = base::CharStr(' ', std::min<int>(c_.config.LeftMargin, 99));
  if (printing.print_text) printing.print_text(sequences, ChartText(chart, c_.ui.texts(), setup, margin, Date()));
}

void FloweringChart::Show() {
  ui::Ui& ui = c_.ui;
  const BloomChart chart = CountMarked();
  const ui::ScreenScope shown(ui, screen::kFloweringChart);
  std::vector<ui::Window> windows;
  // Room for all strips is taken at once, so that windows already open are not moved while the
  // next is added.
  windows.reserve(kStrips.size());
  const auto close = [&windows] {
    while (!windows.empty()) windows.pop_back();  // in reverse order of opening
  };
  for (const ui::Rect& r : kStrips) {
    windows.emplace_back(ui, r.x1, r.y1, r.x2, r.y2, false);
    // A failed strip gives up the whole chart: the strips already open are closed first, and only
    // then is the message shown.
    if (!windows.back().opened()) {
      close();
      ui.ShowNoMemory();
      return;
    }
  }
  Draw(chart, true);
  for (;;) {
    uint8_t k = ui.WaitKey(true).key;
    if (k == key::kClick) {
      // A click on the key bar comes back as that button's key; a click elsewhere stays a click
      // and is ignored without a beep.
      k = ui.MouseKeyBar(k);
      if (k == key::kClick) continue;
    }
    if (k == key::kEsc) break;
    if (k == key::kF1) {
      // The title is drawn inactive while help or printing has the screen and active again
      // afterwards; the chart itself is not redrawn.
      DrawTitle(false);
      ui.ShowInfoScreen();
      DrawTitle(true);
    } else if (k == key::kF2) {
      DrawTitle(false);
      Print(chart);
      DrawTitle(true);
    } else {
      ui.ErrorBeep();
    }
  }
  close();
  ui.TakeKey();
}

}  // namespace spx::bloom
