// The mouse driver as WaitKey and the dialogs use it.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace spx::ui {

class MouseService {
 public:
  explicit MouseService(platform::Machine& machine) : machine_(machine) {}

  // Reset: present when the driver answers; the cursor starts hidden in
  // the middle of the screen.
  void Detect();
  bool present = false;
  void Show();
  void Hide();
  // Buttons (bit 0 left, bit 1 right) and position; 0, 0, 0 without a mouse.
  void Read(uint8_t* buttons, int* x, int* y) const;
  // Keeps the pointer on the 640x480 screen.
  void LimitToScreen();

 private:
  platform::Machine& machine_;
};

}  // namespace spx::ui
