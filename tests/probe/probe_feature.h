// A feature that is not SPINAX's, to show what a new one meets: its folder
// (this one) and its line in a program's feature list (tests/CMakeLists.txt,
// probe_feature_tests). It takes F9 on the browse screen, shows a screen of
// its own with its own key bar while it waits for a key, asks the species
// dictionary whether it is there for that key bar, and offers how often
// it was used.
#pragma once

#include <cstdint>

#include "base/screen_mode.h"
#include "ui/feature.h"
#include "ui/hook.h"
#include "ui/ui.h"

namespace spx::probe {

// A screen number no screen of SPINAX has; its help is the notes' page.
inline constexpr base::Screen kProbeScreen{42};
inline constexpr int kProbeHelpPage = 17;

class ProbeFeature : public ui::Feature {
 public:
  explicit ProbeFeature(ui::Ui& ui) : ui_(ui) {}
  // F9: the probe's screen until a key is pressed.
  ui::AfterFeature OnBrowseKey(uint8_t key) override;

  ui::Hook<bool()> dictionary_available;
  int presses = 0;

 private:
  ui::Ui& ui_;
};

}  // namespace spx::probe
