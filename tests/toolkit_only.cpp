// A program on the toolkit alone, as setup and ROSTER will be: it links
// spinax_ui (with store and base) and no SPINAX program, opens a window on a
// headless machine and closes it again.
#include "platform/headless/headless_machine.h"
#include "ui/ui.h"

int main() {
  spx::platform::HeadlessMachine m({});
  spx::ui::Graphics g(m);
  spx::base::TextTable texts;
  spx::base::ScreenState state;
  spx::ui::MouseService mouse(m);
  spx::ui::Ui ui(m, g, texts, state, mouse);
  if (g.RegisterDriver() != spx::ui::gr::kOk || g.InitGraph() != spx::ui::gr::kOk) return 77;
  const auto before = m.vga.pixels;
  {
    spx::ui::Window window(ui, 100, 100, 300, 200, true);
    if (!window.opened() || m.vga.pixels == before) return 1;
  }
  return m.vga.pixels == before && ui.depth() == 0 ? 0 : 1;
}
