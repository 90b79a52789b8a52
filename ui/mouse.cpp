#include "ui/mouse.h"

namespace spx::ui {

void MouseService::Detect() {
  present = machine_.mouse.present;
  if (!present) return;
  machine_.mouse.cursor_shown = false;
  machine_.SetMousePosition(platform::kScreenWidth / 2, platform::kScreenHeight / 2);
}

void MouseService::Show() {
  if (present) machine_.mouse.cursor_shown = true;
}

void MouseService::Hide() {
  if (present) machine_.mouse.cursor_shown = false;
}

void MouseService::Read(uint8_t* buttons, int* x, int* y) const {
  if (!present) {
    *buttons = 0;
    *x = *y = 0;
    return;
  }
  *buttons = machine_.mouse.buttons;
  *x = machine_.mouse.x;
  *y = machine_.mouse.y;
}

void MouseService::LimitToScreen() {
  if (!present) return;
  auto& m = machine_.mouse;
  m.min_x = 0;
  m.max_x = platform::kScreenWidth - 1;
  m.min_y = 0;
  m.max_y = platform::kScreenHeight - 1;
  machine_.SetMousePosition(m.x, m.y);
}

}  // namespace spx::ui
