// A screen for as long as this object lives: the mode set and its key bar
// drawn, then the mode before it (or the one it is told to go back to) and
// its key bar again. Left by a fatal stop it draws nothing, like a window.
// This is how a feature shows a screen of its own, in place of setting
// ScreenMode and drawing the key bar by hand at each way in and out.
#pragma once

#include "base/screen_mode.h"
#include "ui/ui.h"

namespace spx::ui {

class ScreenScope {
 public:
  ScreenScope(Ui& ui, base::Screen screen) : ScreenScope(ui, screen, ui.state().ScreenMode) {}
  // Goes back to `back_to` (a window whose caller's screen is known, not
  // the one that happened to be up).
  ScreenScope(Ui& ui, base::Screen screen, base::Screen back_to);
  ~ScreenScope();
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  Ui& ui_;
  base::Screen back_to_;
  int exceptions_at_start_;
};

}  // namespace spx::ui
