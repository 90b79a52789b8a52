#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_machine.h"
#include "tests/support/shown_pixel.h"

namespace spx::platform {
namespace {

std::optional<uint8_t> CodeOf(SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
  const auto k = KeyFromSdl(sym, sc, mod);
  if (!k) return std::nullopt;
  return KeyCodeOf(*k);
}

std::vector<int> CodesOf(const char* utf8) {
  std::vector<int> codes;
  for (const KeyStroke& k : KeysFromText(utf8)) codes.push_back(KeyCodeOf(k));
  return codes;
}

TEST(SdlKeys, KeyDownGivesTheSystemsKeyCode) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode sc;
    uint16_t mod;
    std::optional<uint8_t> code;  // nullopt: the key types text instead
    bool drops_text;              // its text event, if any, is not typed
  } cases[] = {
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 187, false},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, 196, false},
      {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, 128 + 84, false},
      {"Ctrl+F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_RCTRL, 128 + 103, true},
      {"Alt+F2", SDLK_F2, SDL_SCANCODE_F2, KMOD_LALT, 128 + 105, true},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 200, false},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 208, false},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 203, false},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 205, false},
      {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 201, false},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 209, false},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 199, false},
      {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 207, false},
      {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 210, false},
      {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 211, false},
      {"Up, NumLock on", SDLK_UP, SDL_SCANCODE_UP, KMOD_NUM, 200, false},
      {"keypad 8, NumLock off", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 200, false},
      {"keypad 3, NumLock off", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, 209, false},
      {"keypad point, NumLock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 211, false},
      {"keypad 8, NumLock on", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt, false},
      {"Shift+keypad 8, NumLock on", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 200, false},
      {"Alt+keypad 1 types by code", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_LALT | KMOD_NUM, std::nullopt, true},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, false},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, false},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, false},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, false},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, false},
      {"Shift-Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, 143, false},
      {"Alt+P", SDLK_p, SDL_SCANCODE_P, KMOD_LALT, 153, true},
      {"Alt+A", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, 158, true},
      {"Alt+Shift+A", SDLK_a, SDL_SCANCODE_A, KMOD_LALT | KMOD_LSHIFT, 158, true},
      {"Alt+Z on a German layout", SDLK_z, SDL_SCANCODE_Y, KMOD_LALT, 128 + 44, true},
      {"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, std::nullopt, true},
      {"Alt+0", SDLK_0, SDL_SCANCODE_0, KMOD_LALT, std::nullopt, true},
      {"Ctrl+Y", SDLK_y, SDL_SCANCODE_Y, KMOD_LCTRL, 25, true},
      {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_RCTRL, 1, true},
      {"AltGr+Q", SDLK_q, SDL_SCANCODE_Q, KMOD_MODE, std::nullopt, false},
      {"AltGr+Q as right Alt", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, std::nullopt, false},
      {"AltGr+Q as Ctrl and right Alt", SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, std::nullopt, false},
      {"AltGr+8", SDLK_8, SDL_SCANCODE_8, KMOD_MODE, std::nullopt, false},
      {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, std::nullopt, false},
      {"Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, std::nullopt, false},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, std::nullopt, false},
      {"1", SDLK_1, SDL_SCANCODE_1, KMOD_NONE, std::nullopt, false},
      {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, std::nullopt, false},
      {"left Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf(c.sym, c.sc, c.mod), c.code) << c.what;
    EXPECT_EQ(KeyDownDropsText(c.sym, c.sc, c.mod), c.drops_text) << c.what;
  }
}

TEST(SdlKeys, TextGivesCodePage437Characters) {
  struct Case {
    const char* utf8;
    std::vector<int> codes;
  } cases[] = {
      {"ä", {132}}, {"ö", {148}}, {"ü", {129}}, {"Ä", {142}}, {"Ö", {153}}, {"Ü", {154}},
      {"ß", {225}}, {"a", {97}},  {" ", {32}},  {"?", {63}},  {"@", {64}},  {"€", {}},
      {"G€ö", {71, 148}},  // what the code page lacks is left out, the rest stays
      {"☺", {}},           // the font's smiley would read as Ctrl+A
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOf(c.utf8), c.codes) << c.utf8;
  // Letters keep the scan code of their key.
  EXPECT_EQ(KeysFromText("a").at(0), (KeyStroke{'a', 30}));
}

using testing::ShownPixel;

class SdlMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display needed: the window goes to memory, the sound nowhere.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Drawn in memory, so that the picture can be read back.
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
};

TEST_F(SdlMachineTest, OpensPresentsAndSounds) {
  SdlMachine m(HostEnvironment());
  if (!m.OpenScreen()) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
  m.SetGraphicsMode(true);
  for (size_t x = 0; x < kScreenWidth; ++x) m.vga.pixels[240 * kScreenWidth + x] = 14;
  m.Touch();
  m.Present();
  m.Present();  // nothing changed: nothing to do
  EXPECT_EQ(ShownPixel(320, 240), PaletteRgb(m.vga)[14] | 0xFF000000u);
  EXPECT_EQ(ShownPixel(320, 100), PaletteRgb(m.vga)[0] | 0xFF000000u);
  const uint64_t before = m.Milliseconds();
  m.Tone(1000, 10);
  EXPECT_GE(m.Milliseconds() - before, 10u);
  m.Delay(5);
  m.SetGraphicsMode(false);
  m.SetGraphicsMode(true);
  m.Finish();
}

TEST_F(SdlMachineTest, WindowEventsBecomeKeys) {
  SdlMachine m(HostEnvironment());
  if (!m.OpenScreen()) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
  m.SetGraphicsMode(true);
  m.Idle();
  m.FlushKeys();

  auto key_down = [](SDL_Keycode sym, SDL_Scancode sc, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  auto key_up = [](SDL_Keycode sym, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  };
  auto text = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
  };

  key_down(SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE);
  key_down(SDLK_p, SDL_SCANCODE_P, KMOD_LALT);
  text("p");  // SDL's text for Alt+P: not typed
  key_down(SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
  text("ä");  // a dead key before it made an umlaut
  key_down(SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_LALT | KMOD_NUM);
  text("1");
  key_down(SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_LALT | KMOD_NUM);
  key_down(SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_LALT | KMOD_NUM);
  key_up(SDLK_LALT, SDL_SCANCODE_LALT);  // Alt, 1, 3, 2: 'a' umlaut by its code
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  m.Idle();

  std::vector<int> codes;
  while (m.KeyWaiting()) codes.push_back(KeyCodeOf(m.ReadKey()));
  EXPECT_EQ(codes, (std::vector<int>{187, 153, 132, 132, 27}));
  m.Finish();
}

TEST_F(SdlMachineTest, AQuickClickIsSeenOnce) {
  SdlMachine m(HostEnvironment());
  if (!m.OpenScreen()) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
  m.SetGraphicsMode(true);
  m.Idle();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  m.Idle();
  EXPECT_EQ(m.mouse.buttons, 2);  // pressed and let go in one round: still seen
  m.Idle();
  EXPECT_EQ(m.mouse.buttons, 0);
  m.Finish();
}

}  // namespace
}  // namespace spx::platform
