// Keys as the BIOS keyboard service delivers them: a character and a scan
// code. Extended keys (function keys, cursor keys, Alt+letter) carry
// character 0. The system's one-byte key codes are derived from these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spx::platform {

struct KeyStroke {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const KeyStroke&) const = default;
};

// BIOS scan codes of the keys the system cares about.
namespace scan {
constexpr uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
constexpr uint8_t kF1 = 59, kF10 = 68;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
}  // namespace scan

// The system's key code: the character, or 128 + scan code for an
// extended key (F1 = 187, Up = 200, Alt+P = 153, Shift-Tab = 143).
constexpr uint8_t KeyCodeOf(KeyStroke k) {
  return k.ch != 0 ? k.ch : static_cast<uint8_t>(128 + (k.scan & 127));
}

// Scan code of a letter key on the PC keyboard ('A'..'Z'), 0 otherwise.
uint8_t LetterScan(char letter);
// Alt+letter as the BIOS delivers it.
KeyStroke AltLetter(char letter);
// Ctrl+letter: the control character with the letter's scan code.
KeyStroke CtrlLetter(char letter);
// A typed CP437 character with the scan code of its key where known.
KeyStroke CharKey(uint8_t cp437);

// Named keys of the headless input format and the tests: "F1".."F10",
// "Shift+F1".."Shift+F10", "Enter", "Esc", "Tab", "ShiftTab", "Backspace",
// "Space", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn",
// "Ins", "Del", "Alt+A".."Alt+Z", "Ctrl+A".."Ctrl+Z". Case does not matter.
std::optional<KeyStroke> NamedKey(std::string_view name);

}  // namespace spx::platform
