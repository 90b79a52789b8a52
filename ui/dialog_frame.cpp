/*
 * Opens a dialog's screen, window and title bar in that order, and fills the dialog's own title
 * and place into the Ui calls that wait for an answer.
 */
#include "ui/dialog_frame.h"

#include <utility>

namespace spx::ui {

// The later members read d_ rather than the parameter, which has been moved from by then, so ui_
// and d_ must stay declared ahead of screen_ and window_ in the class.
DialogFrame::DialogFrame(Ui& ui, Dialog dialog)
    : ui_(ui),
      d_(std::move(dialog)),
      screen_(d_.screen ? std::optional<ScreenScope>(std::in_place, ui, *d_.screen) : std::optional<ScreenScope>()),
      window_(ui, d_.window.x1, d_.window.y1, d_.window.x2, d_.window.y2, true) {
  if (!window_.opened()) {
    if (d_.without_memory == WithoutMemory::kNotice) ui.ShowNoMemory();
    return;
  }
  DrawTitle(true);
}

void DialogFrame::DrawTitle(bool active) {
  ui_.DrawTitle(d_.window.x1, d_.window.y1, d_.window.x2, d_.title, active, d_.title_colour);
}

void DialogFrame::ShowInfoScreen() {
  DrawTitle(false);
  ui_.ShowInfoScreen();
  DrawTitle(true);
}

uint8_t DialogFrame::WaitYesNo(int buttons_x, int buttons_y) {
  return ui_.WaitAnswer(true, buttons_x, buttons_y, d_.window.x1, d_.window.y1, d_.window.x2, d_.title, d_.title_colour);
}

uint8_t DialogFrame::WaitAnyKey() {
  return ui_.WaitAnswer(false, 0, 0, d_.window.x1, d_.window.y1, d_.window.x2, d_.title, d_.title_colour);
}

}  // namespace spx::ui
