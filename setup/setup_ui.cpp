#include "setup/setup_ui.h"

#include "platform/cp437.h"

namespace spx::setup {

std::string Cp(const char* utf8) { return platform::Utf8ToCp437(utf8); }

uint8_t SetupUi::ReadKey() {
  uint8_t key = platform::KeyCodeOf(machine.ReadKey());
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
  ui.AsTyped(key);
  return key;
}

void SetupUi::Bar(int x1, int y1, int x2, int y2, int fill) {
  g.SetFillStyle(1, fill);
  g.Bar(x1, y1, x2, y2);
}

void SetupUi::Text(int x, int y, int c, const std::string& cp437) {
  g.SetColor(c);
  g.OutTextXY(x, y, cp437);
  g.SetColor(colour::kBlack);
}

void SetupUi::Prompt(int x1, int y1, int x2, int y2, int x, const std::string& line1,
                     const std::string& line2, const std::string& line3, int x3) {
  Bar(x1, y1, x2, y2, colour::kLightGrey);
  Text(x, 357, colour::kBlack, line1);
  Text(x, 372, colour::kBlack, line2);
  Text(x3, 387, colour::kBlack, line3);
}

bool SetupUi::Message(const std::string& cp437, int x, int right) {
  Refuse();
  ui::Window box(ui, 200, 210, right, 240, true);
  if (!box.opened()) return false;
  Text(x, 220, colour::kLightRed, cp437);
  machine.Delay(2000);
  return true;
}

}  // namespace spx::setup
