#include "notes/calendar.h"

#include <algorithm>
#include <string>

#include "notes/notes_texts.h"

namespace spx::notes {
namespace {

namespace colour = ui::colour;

constexpr int kX1 = 86, kY1 = 330, kX2 = 554, kY2 = 420;

}  // namespace

CalendarEnd CalendarEndFor(const platform::DateTime& today) {
  // Flowering is kept up to 2089; a later today ends the grid there.
  const int year = std::clamp(today.year, CalendarCursor::kFirstTop, store::kLastBloomYear);
  return {year, year == today.year ? std::clamp(today.month, 1, 12) : 12};
}

bool CalendarCursor::Back() {
  if (top_ <= kFirstTop) return false;
  --top_;
  return true;
}

bool CalendarCursor::On() {
  if (top_ >= end_.year) return false;
  ++top_;
  // The last year ends at today's month.
  if (After(year(), month_)) month_ = end_.month;
  return true;
}

bool CalendarCursor::Up() {
  if (row_ > 0) {
    --row_;
    return true;
  }
  return Back();
}

bool CalendarCursor::Down() {
  if (row_ < 2) {
    ++row_;
  } else if (!On()) {
    return false;
  }
  if (After(year(), month_)) month_ = end_.month;
  return true;
}

bool CalendarCursor::Left() {
  if (month_ > 1) {
    --month_;
    return true;
  }
  if (!Up()) return false;
  month_ = 12;
  return true;
}

bool CalendarCursor::Right() {
  if (month_ < 12) {
    if (After(year(), month_ + 1)) return false;
    ++month_;
    return true;
  }
  if (row_ < 2) {
    ++row_;
  } else if (!On()) {
    return false;
  }
  month_ = 1;
  return true;
}

bool CalendarCursor::Select(int row, int month) {
  if (row < 0 || row > 2 || month < 1 || month > 12 || After(top_ - 2 + row, month)) return false;
  row_ = row;
  month_ = month;
  return true;
}

ui::Dialog CalendarDialog(const ui::Ui& ui) {
  return {.window = {kX1, kY1, kX2, kY2}, .title = ui.texts().Text(text::kFlowerChart)};
}

void DrawCalendarHeads(ui::Ui& ui) {
  ui::Graphics& g = ui.g();
  g.SetColor(colour::kBlack);
  g.OutTextXY(96, 355,
              ui.texts().Text(text::kCalendarHead) + ui.texts().Text(text::kCalendarHeadRest));
  ui.DrawBevel(532, 370, 548, 384, false);
  ui.DrawBevel(532, 396, 548, 410, false);
  g.SetColor(colour::kYellow);
  g.SetFillStyle(1, colour::kYellow);
  g.FillPoly({{540, 373}, {535, 381}, {545, 381}});
  g.FillPoly({{540, 407}, {535, 399}, {545, 399}});
  g.SetColor(colour::kBlack);
}

void DrawCalendarGrid(ui::Ui& ui, const store::InfoFields& info, int top,
                      std::optional<CalendarCell> selected) {
  ui::Graphics& g = ui.g();
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(96, 368, 525, 408);
  if (selected) {
    g.SetFillStyle(1, colour::kWhite);
    g.Bar(136, 368, 525, 408);
  }
  g.SetFillStyle(1, colour::kLightMagenta);
  for (int k = 0; k < 3; ++k) {
    const int year = top - 2 + k;
    g.SetColor(colour::kBlack);
    g.OutTextXY(96, 370 + 15 * k, std::to_string(year));
    for (int j = 1; j <= 12; ++j)
      if (info.BloomBit(year, j)) g.Bar(108 + 32 * j, 371 + 15 * k, 140 + 32 * j, 377 + 15 * k);
  }
  if (selected) {
    const int x1 = 108 + 32 * selected->month, y1 = 371 + 15 * selected->row;
    const int x2 = 140 + 32 * selected->month, y2 = 377 + 15 * selected->row;
    g.SetColor(colour::kBlack);
    g.Rectangle(x1, y1, x2, y2);
    g.Rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  }
  g.SetColor(colour::kBlack);
}

std::optional<CalendarCell> CalendarCellAt(int x, int y) {
  if (x < 141 || x > 523 || y < 369 || y > 406) return std::nullopt;
  return CalendarCell{(y - 368) / 15, (x - 108) / 32};
}

bool OnYearBackButton(int x, int y) { return x >= 532 && x <= 548 && y >= 370 && y <= 384; }
bool OnYearOnButton(int x, int y) { return x >= 532 && x <= 548 && y >= 396 && y <= 410; }

}  // namespace spx::notes
