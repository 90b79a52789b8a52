// The shell feature: F5 on the browse screen.
#include "base/keys.h"
#include "shell/dos_shell.h"
#include "ui/seam.h"

namespace spx::shell {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  seam.AddBrowseFeature(std::make_unique<DosShell>(s.ui, s.run_dos_shell), {base::key::kF5});
}

}  // namespace spx::shell
