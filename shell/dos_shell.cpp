#include "shell/dos_shell.h"

namespace spx::shell {

ui::AfterFeature DosShell::OnBrowseKey(uint8_t /*key*/) {
  if (!run_dos_shell_) return ui::AfterFeature::kShowRecord;
  run_dos_shell_({}, {});
  return ui::AfterFeature::kRedrawMap;
}

}  // namespace spx::shell
