// The idle screen's dimming, through the DAC.
#pragma once

#include <array>
#include <cstdint>

#include "ui/graphics.h"

namespace spx::ui {

// Dimming the idle screen: the first 64 DAC registers are saved once and
// written back scaled.
class DacDimmer {
 public:
  explicit DacDimmer(Graphics& g) : g_(g) {}
  void SaveDacRegisters();
  // level 63 restores the saved colours, 15 dims them.
  void ScaleDacRegisters(int level);

 private:
  Graphics& g_;
  std::array<std::array<uint8_t, 3>, 64> saved_{};
};

}  // namespace spx::ui
