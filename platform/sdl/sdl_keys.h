// SDL's keyboard events turned into keystrokes as the BIOS keyboard service
// delivers them. The one place that knows SDL's key names; pure functions,
// usable without initialising SDL.
//
// Two paths reach the program. Keys that the BIOS reports as extended keys
// or control characters (function keys, cursor block, Enter, Esc,
// Backspace, Tab, Alt+letter, Ctrl+letter) come from key-down events
// through KeyFromSdl. Every printable character, umlauts included, comes
// from text input through KeysFromText, so that the host's layout, dead
// keys, AltGr and compose sequences all work as the user is used to.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keys.h"

namespace spx::platform {

// The keystroke of a key-down event that does not arrive as text, or
// nullopt when the key types a character (or means nothing to the PC).
// Only the left Alt key counts as Alt: AltGr types its character.
std::optional<KeyStroke> KeyFromSdl(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod);

// The keystrokes of a text-input event: one per character of code page
// 437; characters the code page lacks, and control characters, are dropped.
std::vector<KeyStroke> KeysFromText(const char* utf8);

// True when a text event that follows this key-down belongs to the same
// key and must be dropped: a key pressed with the left Alt or with Ctrl
// types nothing on the PC (Alt+P is key code 153, not 'p').
bool KeyDownDropsText(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod);

// Digit 0..9 of a keypad digit key pressed with the left Alt held, the way
// a character is typed by its code (Alt, 1, 3, 2 gives 'a' umlaut when Alt
// is let go); nullopt otherwise.
std::optional<int> AltKeypadDigit(SDL_Scancode sc, uint16_t mod);

// True when the key being let go is the left Alt key.
inline bool IsLeftAlt(SDL_Scancode sc) { return sc == SDL_SCANCODE_LALT; }

}  // namespace spx::platform
