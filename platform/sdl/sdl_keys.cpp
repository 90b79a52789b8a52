#include "platform/sdl/sdl_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/cp437.h"

namespace spx::platform {
namespace {

bool AltGr(uint16_t mod) { return (mod & (KMOD_MODE | KMOD_RALT)) != 0; }
// AltGr is reported as right Alt, sometimes together with Ctrl (the way
// Windows sends it); neither makes the key an Alt or Ctrl key.
bool LeftAlt(uint16_t mod) { return (mod & KMOD_LALT) != 0 && !AltGr(mod); }
bool Ctrl(uint16_t mod) { return (mod & KMOD_CTRL) != 0 && !AltGr(mod); }
bool Shift(uint16_t mod) { return (mod & KMOD_SHIFT) != 0; }

// The cursor block and the keys of the keypad that double as it.
struct CursorKey {
  SDL_Scancode sc;
  SDL_Scancode keypad;
  SDL_Keycode sym;
  uint8_t scan;
};

constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, SDLK_UP, scan::kUp},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, SDLK_DOWN, scan::kDown},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, SDLK_LEFT, scan::kLeft},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, SDLK_RIGHT, scan::kRight},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, SDLK_HOME, scan::kHome},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, SDLK_END, scan::kEnd},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, SDLK_PAGEUP, scan::kPgUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, SDLK_PAGEDOWN, scan::kPgDn},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, SDLK_INSERT, scan::kIns},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, SDLK_DELETE, scan::kDel},
}};

// 1..10 for F1..F10, 0 otherwise.
int FunctionNumber(SDL_Keycode sym, SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return sc - SDL_SCANCODE_F1 + 1;
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<int>(sym - SDLK_F1) + 1;
  return 0;
}

// 'a'..'z' of a letter key as the layout labels it, else by its position;
// 0 for other keys.
char Letter(SDL_Keycode sym, SDL_Scancode sc) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char>(sym);
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<char>('a' + (sc - SDL_SCANCODE_A));
  return 0;
}

bool IsKeypadDigit(SDL_Scancode sc) { return sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0; }

// Length of the UTF-8 sequence that starts with this byte (1 for a byte
// that cannot start one, so that the converter sees it on its own).
size_t SequenceLength(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 1;
}

}  // namespace

std::optional<KeyStroke> KeyFromSdl(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  if (const int f = FunctionNumber(sym, sc)) {
    const uint8_t base = LeftAlt(mod) ? scan::kAltF1 : Ctrl(mod) ? scan::kCtrlF1 : Shift(mod) ? scan::kShiftF1 : scan::kF1;
    return KeyStroke{0, static_cast<uint8_t>(base + f - 1)};
  }

  // The keypad is the cursor block while NumLock is off; Shift turns it
  // around for the moment, as on the PC. With NumLock on its digits come
  // as text. Alt with a keypad digit types a character by its code.
  if (IsKeypadDigit(sc) && LeftAlt(mod)) return std::nullopt;
  const bool keypad_moves = ((mod & KMOD_NUM) != 0) == Shift(mod);
  for (const CursorKey& k : kCursorKeys) {
    if (sc == k.sc || (sc == SDL_SCANCODE_UNKNOWN && sym == k.sym)) return KeyStroke{0, k.scan};
    if (sc == k.keypad) return keypad_moves ? std::optional<KeyStroke>(KeyStroke{0, k.scan}) : std::nullopt;
  }

  if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_RETURN2 || sc == SDL_SCANCODE_KP_ENTER ||
      sym == SDLK_RETURN || sym == SDLK_RETURN2 || sym == SDLK_KP_ENTER)
    return KeyStroke{13, scan::kEnter};
  if (sc == SDL_SCANCODE_ESCAPE || sym == SDLK_ESCAPE) return KeyStroke{27, scan::kEsc};
  if (sc == SDL_SCANCODE_BACKSPACE || sym == SDLK_BACKSPACE) return KeyStroke{8, scan::kBackspace};
  if (sc == SDL_SCANCODE_TAB || sym == SDLK_TAB) {
    if (LeftAlt(mod) || Ctrl(mod)) return std::nullopt;
    return Shift(mod) ? KeyStroke{0, scan::kTab} : KeyStroke{9, scan::kTab};
  }

  if (LeftAlt(mod)) {
    if (const char c = Letter(sym, sc)) return AltLetter(c);
    // Alt+1..9, 0 would be scan codes 120..129, whose key codes fall on
    // characters (248 is the degree sign, 129 is ü); nothing uses them.
    return std::nullopt;
  }
  if (Ctrl(mod)) {
    if (const char c = Letter(sym, sc)) return CtrlLetter(c);
  }
  return std::nullopt;
}

std::vector<KeyStroke> KeysFromText(const char* utf8) {
  std::vector<KeyStroke> keys;
  if (utf8 == nullptr) return keys;
  const std::string text(utf8);
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(SequenceLength(static_cast<uint8_t>(text[i])), text.size() - i);
    const std::string one = text.substr(i, n);
    i += n;
    const std::string cp437 = Utf8ToCp437(one);
    // The converter writes '?' for what the code page lacks; a typed '?'
    // is the only '?' that counts.
    if (cp437 == "?" && one != "?") continue;
    for (char ch : cp437) {
      const auto c = static_cast<uint8_t>(ch);
      // Bytes 1..31 and 127 would read as control keys (the smiley of the
      // VGA font is Ctrl+A); no host text means them.
      if (c < 32 || c == 127) continue;
      keys.push_back(CharKey(c));
    }
  }
  return keys;
}

bool KeyDownDropsText(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  (void)sym;
  (void)sc;
  return LeftAlt(mod) || Ctrl(mod);
}

std::optional<int> AltKeypadDigit(SDL_Scancode sc, uint16_t mod) {
  if (!LeftAlt(mod) || !IsKeypadDigit(sc)) return std::nullopt;
  return sc == SDL_SCANCODE_KP_0 ? 0 : sc - SDL_SCANCODE_KP_1 + 1;
}

}  // namespace spx::platform
