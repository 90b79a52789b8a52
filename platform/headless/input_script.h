// The headless input format: one event a line.
//
//   # comment, and empty lines, are skipped
//   F2 / Enter / Esc / Up / Alt+P / Ctrl+Y / ShiftTab ...  a named key
//   text Mammillaria                        the characters of the rest of the
//                                           line (UTF-8, stored as CP437)
//   key 0 59                                a raw BIOS key: character, scan code
//   click 600 20 / rclick 10 10             a left or right click at x y
//   press 600 430 / release                 hold the left button, let go
//   move 320 240                            move the mouse
//   wait 180000                             the user does nothing for so many ms
//
// A named key may carry a count: "Down*3" is three presses.
#pragma once

#include <string>
#include <vector>

#include "platform/keys.h"

namespace spx::platform {

struct InputEvent {
  enum class Kind { kKey, kClick, kPress, kRelease, kMove, kWait };
  Kind kind = Kind::kKey;
  KeyStroke key;
  int x = 0, y = 0;
  int button = 0;  // 0 left, 1 right
  unsigned wait_ms = 0;
};

// Parses a script; on a bad line returns false with "line N: reason".
bool ParseInputScript(const std::string& text, std::vector<InputEvent>* events,
                      std::string* error);

}  // namespace spx::platform
