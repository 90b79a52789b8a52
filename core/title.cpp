#include "core/title.h"

#include "ui/devices.h"
#include "ui/graphics.h"
#include "ui/pcx.h"

namespace spx::core {
namespace {

// Waits for a key or a click, as the title pause does.
void WaitForKeyOrClick(platform::Machine& m, ui::MouseService& mouse) {
  mouse.Show();
  for (;;) {
    uint8_t buttons = 0;
    int x = 0, y = 0;
    mouse.Read(&buttons, &x, &y);
    if (m.KeyWaiting() || buttons != 0) break;
    m.Idle();
  }
  mouse.Hide();
  if (m.KeyWaiting()) m.ReadKey();
}

}  // namespace

int RunSpinax(platform::Machine& machine, const std::vector<std::string>& args) {
  (void)args;
  ui::WorkingDirectory working_directory(machine);
  working_directory.Setup();

  ui::Graphics g(machine);
  if (g.RegisterDriver() != ui::gr::kOk) {
    machine.WriteText("Graphics driver cannot be registered: " + g.driver_error() + "\a\n");
    throw platform::Halt{1};
  }
  if (!g.DetectVgaHi() || g.InitGraph() != ui::gr::kOk) {
    machine.WriteText("VGA graphics (640x480, 16 colours) cannot be opened\a\n");
    throw platform::Halt{1};
  }
  ui::MouseService mouse(machine);
  mouse.Detect();
  mouse.LimitToScreen();

  ui::LoadPcxPicture(g, "SPINAX.T");
  machine.Present();
  WaitForKeyOrClick(machine, mouse);
  g.CloseGraph();
  // The directory module's exit step must run while it still exists.
  machine.RunExitChain();
  return 0;
}

}  // namespace spx::core
