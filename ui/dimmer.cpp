#include "ui/dimmer.h"

namespace spx::ui {

void DacDimmer::SaveDacRegisters() {
  for (int i = 0; i < 64; ++i) g_.GetDacRegister(i, &saved_[i][0], &saved_[i][1], &saved_[i][2]);
}

void DacDimmer::ScaleDacRegisters(int level) {
  for (int i = 0; i < 64; ++i)
    g_.SetDacRegister(i, static_cast<uint8_t>(saved_[i][0] * level / 63),
                      static_cast<uint8_t>(saved_[i][1] * level / 63),
                      static_cast<uint8_t>(saved_[i][2] * level / 63));
}

}  // namespace spx::ui
