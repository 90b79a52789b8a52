// The system's one-byte key codes, as WaitKey hands them out (ui/ui.h): the
// character, or 128 + the scan code for keys without one; 0 is a left click
// (the byte a key script holds for it).
#pragma once

#include <cstdint>

namespace spx::base {

namespace key {
constexpr uint8_t kClick = 0, kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32;
constexpr uint8_t kShiftTab = 143;
constexpr uint8_t kF1 = 187, kF2 = 188, kF3 = 189, kF4 = 190, kF5 = 191, kF6 = 192, kF7 = 193;
constexpr uint8_t kF8 = 194, kF9 = 195, kF10 = 196;
constexpr uint8_t kHome = 199, kUp = 200, kPgUp = 201, kLeft = 203, kRight = 205, kEnd = 207;
constexpr uint8_t kDown = 208, kPgDn = 209, kIns = 210, kDel = 211;
}  // namespace key

}  // namespace spx::base
