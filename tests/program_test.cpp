// The real spinax program, run headless in a fresh installation.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/headless_machine.h"
#include "tests/support/installation.h"
#include "ui/pcx.h"

namespace spx::testing {
namespace {

// The title picture as the loader draws it, for comparing screenshots.
platform::Vga TitlePicture(const Installation& inst) {
  platform::HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", inst.drive_c().path()}});
  ui::Graphics g(m);
  EXPECT_EQ(ui::DecodePcxPicture(g, m.files, "C:\\SPINDEX\\SPINAX.T"), ui::PcxError::kNone);
  return m.vga;
}

TEST(SpinaxProgram, ShowsTheTitleUntilAKeyAndEndsWith99WithoutInput) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, "");
  EXPECT_EQ(r.exit_code, 99) << r.err;
  EXPECT_NE(r.err.find("input used up"), std::string::npos) << r.err;
  ASSERT_TRUE(r.has_screen);
  const platform::Vga title = TitlePicture(inst);
  // The picture as drawn, but for the version line, the line of the
  // shipped dictionary and the key prompt box.
  const auto drawn_over = [](size_t x, size_t y) {
    return (y >= 220 && y < 240 && x >= 130 && x < 340) || (y >= 250 && y < 270 && x >= 146) ||
           (y >= 455 && y <= 475 && x >= 555);
  };
  int differing = 0;
  for (size_t y = 0; y < 480; ++y)
    for (size_t x = 0; x < 640; ++x)
      if (!drawn_over(x, y)) differing += r.screen.pixels[y * 640 + x] != title.pixels[y * 640 + x];
  EXPECT_EQ(differing, 0);
  // The colours of the screenshot are the picture's own.
  for (int i = 0; i < 16; ++i) {
    const size_t at = static_cast<size_t>(platform::DacOf(i)) * 3;  // a register, 0 to 63
    EXPECT_EQ(r.screen.dac[at] >> 2, title.dac[at] >> 2) << i;
  }
}

TEST(SpinaxProgram, AKeyOrAClickEndsTheTitle) {
  Installation inst;
  for (const char* input : {"Enter\n", "text x\n", "click 300 300\n", "wait 60000\nF1\n"}) {
    const RunResult r = inst.Run("spinax.EXE", {}, input);
    EXPECT_EQ(r.exit_code, 99) << input << r.err;
    ASSERT_TRUE(r.has_screen);
    // The browse screen follows: the card's brown surround.
    EXPECT_EQ(r.screen.pixels[100 * 640 + 555], 6) << input;
  }
}

TEST(SpinaxProgram, FindsItsFilesFromAnotherDirectory) {
  Installation inst;
  inst.drive_c().MakeDir("WORK");
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n", {}, inst.drive_c() / "WORK");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
}

TEST(SpinaxProgram, BadOrMissingPicturesStopWithTheLoadersMessage) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: the file is removed
  } cases[] = {
      {"missing", ""},
      {"foreign", std::string(300, 'x')},
      {"version 6", std::string("\x0a\x06\x01\x01", 4) + std::string(124, '\0')},
      {"two planes", [] {
         std::string h(128, '\0');
         h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 1, h[65] = 2, h[66] = 80;
         return h;
       }()},
  };
  for (const Case& k : cases) {
    Installation inst;
    std::filesystem::remove(inst.Path("spinax.T"));
    if (!k.bytes.empty()) inst.drive_c().Write("SPINDEX/spinax.T", k.bytes);
    const RunResult r = inst.Run("spinax.EXE", {}, "Enter\n");
    EXPECT_EQ(r.exit_code, 1) << k.name;
    EXPECT_EQ(r.out, "ERROR loading picture!\a\n") << k.name;
  }
}

TEST(SpinaxProgram, MissingFontIsAClearStartUpFailure) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\n", {{"SPINAX_FONT_DIR", "/nonexistent"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cp865-8x8.psf.gz"), std::string::npos) << r.err;
}

TEST(SpinaxProgram, NoDisplayAndNoHeadlessMeansNoGraphics) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, "", {{"SPINAX_VIDEO", "sdl"},
                                                       {"DISPLAY", ""},
                                                       {"WAYLAND_DISPLAY", ""},
                                                       {"SDL_VIDEODRIVER", "x11"}});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_FALSE(r.out.empty());  // the no-VGA line
}

TEST(SpinaxProgram, ABadInputScriptIsReported) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, "click 9999 1\n");
  EXPECT_EQ(r.exit_code, 98);
  EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace spx::testing
