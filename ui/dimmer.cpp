#include "ui/dimmer.h"

namespace spx::ui {

void DacDimmer::SaveDacRegisters() {
  for (size_t i = 0; i < saved_.size(); ++i)
    g_.GetDacRegister(static_cast<int>(i), &saved_[i][0], &saved_[i][1], &saved_[i][2]);
}

void DacDimmer::ScaleDacRegisters(int level) {
  for (size_t i = 0; i < saved_.size(); ++i)
    g_.SetDacRegister(static_cast<int>(i), static_cast<uint8_t>(saved_[i][0] * level / 63),
                      static_cast<uint8_t>(saved_[i][1] * level / 63),
                      static_cast<uint8_t>(saved_[i][2] * level / 63));
}

}  // namespace spx::ui
