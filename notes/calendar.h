// The flowering calendar: which years and months the grid of three years
// shows and lets the user select, and the grid itself. The grid goes back
// to 1990 and forward to today's month, and no further than the last year
// flowering is kept for (2089).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine.h"
#include "store/info_record.h"
#include "ui/dialog_frame.h"
#include "ui/ui.h"

namespace spx::notes {

// The latest year and month that can have flowered.
struct CalendarEnd {
  int year;
  int month;
};
CalendarEnd CalendarEndFor(const platform::DateTime& today);

// The grid's top year (shown in row 2, the two before it above) and its
// selected cell. Each move answers false when it is refused (the error
// beep) and then changes nothing.
class CalendarCursor {
 public:
  // The earliest top year: the grid then starts in 1990.
  static constexpr int kFirstTop = store::kFirstBloomYear + 2;

  explicit CalendarCursor(CalendarEnd end) : end_(end), top_(end.year), month_(end.month) {}

  int top() const { return top_; }
  int row() const { return row_; }
  int month() const { return month_; }
  int year() const { return top_ - 2 + row_; }

  bool Up();
  bool Down();
  bool Left();
  bool Right();
  // A click chose row 0..2, month 1..12.
  bool Select(int row, int month);
  // The grid a year back or on, the selection staying in its row.
  bool Back();
  bool On();

 private:
  bool After(int year, int month) const { return year == end_.year && month > end_.month; }

  CalendarEnd end_;
  int top_;
  int row_ = 2;
  int month_;
};

// The selected cell of the grid: row 0..2, month 1..12.
struct CalendarCell {
  int row, month;
};

// The calendar's window (86,330-554,420) with its title; once it is open,
// DrawCalendarHeads draws the months' heads and the two year buttons and
// DrawCalendarGrid the grid.
ui::Dialog CalendarDialog(const ui::Ui& ui);
void DrawCalendarHeads(ui::Ui& ui);
// Rows of the years top - 2 .. top, their flowered months marked.
void DrawCalendarGrid(ui::Ui& ui, const store::InfoFields& info, int top,
                      std::optional<CalendarCell> selected);

// Where a click on the calendar lands.
std::optional<CalendarCell> CalendarCellAt(int x, int y);
bool OnYearBackButton(int x, int y);
bool OnYearOnButton(int x, int y);

}  // namespace spx::notes
