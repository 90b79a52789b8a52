// The key bar down the right edge: the F-key buttons of the screen that
// owns it, their labels, the ESC button and the scroll buttons.
#include "ui/ui.h"

namespace spx::ui {

void Ui::ShowKeyBar(bool with_background) {
  // The active screen says what its key bar holds.
  const KeyBarRow look = screens_.KeyBarOf(state_.ScreenMode);
  const int buttons = look.buttons;
  // Labels are drawn without their ground: others' would show through.
  if (with_background || key_bar_shown_ != look) DrawPanel(569, 0, 639, 479, false);
  key_bar_shown_ = look;
  const auto caption = [&](int k, int y) {
    const std::string label = texts_.KeyBarLabel(look.label_set, k);
    g_.SetColor(colour::kBlack);
    g_.OutTextXY(605 - g_.TextWidth(label) / 2, y, label);
  };
  for (int k = 0; k < buttons; ++k) {
    DrawBevel(592, 14 + 44 * k, 615, 32 + 44 * k, false);
    g_.SetColor(colour::kYellow);
    g_.OutTextXY(597, 20 + 44 * k, "F" + std::to_string(k + 1));
    caption(k, 40 + 44 * k);
  }
  if (look.grey_f6) {
    g_.SetFillStyle(1, colour::kLightGrey);
    g_.Bar(571, 234, 636, 277);
  }
  DrawBevel(586, 364, 620, 382, false);
  g_.SetColor(colour::kYellow);
  g_.OutTextXY(591, 370, "ESC");
  caption(8, 390);
  if (look.f9) {
    DrawBevel(kF9Button.x1, kF9Button.y1, kF9Button.x2, kF9Button.y2, false);
    g_.SetColor(colour::kYellow);
    g_.OutTextXY(597, 429, "F9");
    caption(9, 449);
  }
  if (look.scroll) {
    DrawBevel(586, 423, 620, 443, false);
    DrawBevel(586, 449, 620, 469, false);
    g_.SetColor(colour::kYellow);
    g_.SetFillStyle(1, colour::kYellow);
    g_.FillPoly({{603, 428}, {595, 438}, {611, 438}});
    g_.FillPoly({{603, 464}, {595, 454}, {611, 454}});
  }
  g_.SetColor(colour::kBlack);
}

}  // namespace spx::ui
