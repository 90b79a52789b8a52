#include "shell/dos_shell.h"

namespace spx::shell {

ui::AfterFeature DosShell::OnBrowseKey(uint8_t /*key*/) {
  if (!run_dos_shell_) return ui::AfterFeature::kShowRecord;
  run_dos_shell_({}, {});
  // The browse screen draws only the key bar's buttons on each pass; the
  // panel under them went with the brown fill.
  ui_.ShowKeyBar(true);
  return ui::AfterFeature::kRedrawMap;
}

}  // namespace spx::shell
