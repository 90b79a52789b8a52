/*
 * Sets ScreenMode and draws its key bar on construction, and does the same for back_to_ on
 * destruction.
 */
#include "ui/screen_scope.h"

#include <exception>

namespace spx::ui {

ScreenScope::ScreenScope(Ui& ui, base::Screen screen, base::Screen back_to)
    : ui_(ui), back_to_(back_to), exceptions_at_start_(std::uncaught_exceptions()) {
  ui.state().ScreenMode = screen;
  ui.ShowKeyBar(true);
}

ScreenScope::~ScreenScope() {
  // Comparing counts lets a scope opened during unwinding still go back.
  if (std::uncaught_exceptions() > exceptions_at_start_) return;
  ui_.state().ScreenMode = back_to_;
  ui_.ShowKeyBar(true);
}

}  // namespace spx::ui
