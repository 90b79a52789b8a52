// The SDL window in text mode: the text screen shown in the console font,
// and a started program hearing the keys typed in the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/frame.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/text_terminal.h"
#include "tests/support/shown_pixel.h"

namespace spx::platform {
namespace {

using testing::ShownPixel;

// Pixels of the light grey of the text in one text row's cells 0..width-1.
int GreyPixelsInRow(int row, int width) {
  int n = 0;
  for (int y = 40 + row * 16; y < 40 + row * 16 + 16; ++y)
    for (int x = 0; x < width * 8; ++x) n += ShownPixel(x, y) == 0xFFAAAAAAu;
  return n;
}

TEST(SdlTextScreen, ShowsTheTextScreenAndTypesIntoTheProgram) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  SdlMachine m(HostEnvironment());
  if (!m.OpenScreen()) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
  m.SetGraphicsMode(true);
  m.Idle();
  m.SetGraphicsMode(false);
  EXPECT_EQ(GreyPixelsInRow(0, 10), 16);  // an empty screen: only the cursor's underline
  m.WriteText("SPINAX\n");
  m.Present();
  EXPECT_GT(GreyPixelsInRow(0, 6), 20);

  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "x", sizeof(e.text.text));
  SDL_PushEvent(&e);
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.state = SDL_PRESSED;
  enter.key.keysym.sym = SDLK_RETURN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&enter);
  int code = -1;
  EXPECT_EQ(m.RunProgram({{"/bin/sh", "-c", "read a; echo \"got $a\"; exit 4"}, "/", {{"PATH", "/usr/bin:/bin"}}},
                         &code),
            0);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(m.text_screen().RowsUtf8()[2], "got x");
  m.Present();
  EXPECT_GT(GreyPixelsInRow(2, 5), 20);
  EXPECT_FALSE(m.KeyWaiting());
  m.Finish();
}

}  // namespace
}  // namespace spx::platform
