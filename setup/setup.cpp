#include "setup/setup.h"

#include "base/keys.h"
#include "base/state.h"
#include "base/text_table.h"
#include "setup/install_copy.h"
#include "setup/settings_screens.h"
#include "ui/pcx.h"

namespace spx::setup {

bool IsSettingsMode(const std::string& program_path) {
  const std::string mark = "SETUP.EXE";
  return program_path.size() >= mark.size() &&
         program_path.compare(program_path.size() - mark.size(), mark.size(), mark) == 0;
}

int RunSetup(platform::Machine& machine) {
  ui::Graphics g(machine);
  const base::TextTable no_texts;  // setup holds its texts itself
  base::ScreenState state;
  state.ZoomWindows = true;  // setup's windows always zoom
  state.BlankDelay = 0;
  ui::MouseService mouse(machine);
  ui::Ui toolkit(machine, g, no_texts, state, mouse);
  SetupUi s(toolkit);

  const bool settings_mode = IsSettingsMode(machine.program_path);
  // The language of the texts the installation has, or, installing, of
  // those the distribution brings.
  s.texts = &TextsOfTable(machine.files, settings_mode ? CopyTable()[6].target : CopyTable()[6].source);
  if (!settings_mode) {
    // Still in text mode: a distribution that lacks a file is not begun.
    for (const std::string& name : DistributionFiles()) {
      platform::DosFile f;
      if (!machine.files.Reset(f, name, 1, platform::OpenMode::kRead).ok()) {
        machine.WriteText(Cp(s.t().files_incomplete) + "\a\n");
        return 0;
      }
      (void)machine.files.Close(f);  // only its presence was asked
    }
  }
  if (g.RegisterDriver() != ui::gr::kOk) {
    // Nothing on the text screen; why it failed goes to the error output.
    platform::WriteErrorLine("setup: " + g.driver_error());
    return 1;
  }
  if (!g.DetectVgaHi() || g.InitGraph() != ui::gr::kOk || g.GraphResult() != ui::gr::kOk) {
    machine.WriteText(Cp(s.t().needs_vga));
    return 1;
  }
  ui::LoadPcxPicture(g, settings_mode ? "SPINAX.T" : "spinax.2");
  g.SetTextStyle(0, 0, 2);
  s.Text(0, 230, colour::kLightCyan, " Version 6.3.");
  s.Text(5, 260, colour::kLightCyan, "Installation");
  g.SetTextStyle(0, 0, 1);
  machine.Delay(1500);

  if (!settings_mode) return Install(s);
  const uint8_t last = EditSettings(s, "", "DRUCKER.DAT");
  g.CloseGraph();
  if (last == base::key::kEsc) machine.WriteText(Cp(s.t().aborted));
  return 0;
}

}  // namespace spx::setup
