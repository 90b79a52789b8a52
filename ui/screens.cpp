/*
 * Keeps one declaration per screen and answers key bar and help page queries from it, with
 * defaults for an undeclared screen.
 */
#include "ui/screens.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace spx::ui {

void ScreenTable::Declare(ScreenDeclaration screen) {
  // Copied first, because emplace moves the declaration away and the error text still needs the
  // number.
  const base::Screen s = screen.screen;
  if (!screens_.emplace(s, std::move(screen)).second)
    throw std::logic_error("screen declared twice: " + std::to_string(base::ScreenNumber(s)));
}

const ScreenDeclaration* ScreenTable::Find(base::Screen screen) const {
  const auto it = screens_.find(screen);
  return it == screens_.end() ? nullptr : &it->second;
}

KeyBarRow ScreenTable::KeyBarOf(base::Screen screen) const {
  const ScreenDeclaration* s = Find(screen);
  return s != nullptr && s->key_bar ? s->key_bar() : KeyBarRow{};
}

int ScreenTable::HelpPageOf(base::Screen screen) const {
  const ScreenDeclaration* s = Find(screen);
  if (s == nullptr) return 0;
  // Page 0 is a valid choice; only a negative one falls back to the screen's number.
  return s->help_page >= 0 ? s->help_page : base::ScreenNumber(screen);
}

}  // namespace spx::ui
