// F5 on the browse screen: the collector's shell in the text screen, with
// its prompt marked so that a SPINAX started there refuses to run; `exit`
// comes back to the plant.
#pragma once

#include <cstdint>
#include <utility>

#include "ui/command_line.h"
#include "ui/feature.h"
#include "ui/ui.h"

namespace spx::shell {

class DosShell : public ui::Feature {
 public:
  // The toolkit, and the program's start of outside programs.
  DosShell(ui::Ui& ui, ui::RunDosShellFn run_dos_shell) : ui_(ui), run_dos_shell_(std::move(run_dos_shell)) {}
  // The shell left a brown screen: the key bar gets its panel back here,
  // the card is drawn anew by the browse screen.
  ui::AfterFeature OnBrowseKey(uint8_t key) override;

 private:
  ui::Ui& ui_;
  ui::RunDosShellFn run_dos_shell_;
};

}  // namespace spx::shell
