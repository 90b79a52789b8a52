// The probe feature plugged in as SPINAX's own features are.
#include <memory>

#include "base/keys.h"
#include "tests/probe/probe_feature.h"
#include "ui/seam.h"

namespace spx::probe {

void PlugIn(ui::Seam& seam) {
  auto& probe = seam.AddBrowseFeature(std::make_unique<ProbeFeature>(seam.services().ui), {base::key::kF9});
  seam.Offer<int()>("probe.presses", [&probe] { return probe.presses; });
  seam.Use("dictionary.available", probe.dictionary_available);
  const ui::Hook<bool()> dictionary = probe.dictionary_available;
  seam.DeclareScreen({.screen = kProbeScreen, .help_page = kProbeHelpPage, .key_bar = [dictionary] {
                        return ui::KeyBarRow{.label_set = 9, .buttons = dictionary.Or(false) ? 3 : 2, .scroll = true};
                      }});
}

}  // namespace spx::probe
