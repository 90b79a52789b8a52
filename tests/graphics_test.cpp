#include "ui/graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/headless/headless_machine.h"

namespace spx::ui {
namespace {

using platform::HeadlessMachine;

// A screen with the driver registered and graphics open.
struct Screen {
  HeadlessMachine m{{}};
  Graphics g{m};
  Screen() {
    EXPECT_EQ(g.RegisterDriver(), gr::kOk) << g.driver_error();
    EXPECT_EQ(g.InitGraph(), gr::kOk);
  }
  // The colour indices of a rectangle as hex digits, one text line a row.
  std::string Region(int x, int y, int w, int h) const {
    std::string out;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) out += "0123456789ABCDEF"[g.GetPixel(x + c, y + r)];
      out += '\n';
    }
    return out;
  }
};

TEST(Graphics, SolidAndDashedThickLines) {
  Screen s;
  s.g.SetColor(colour::kYellow);
  s.g.Line(0, 0, 7, 3);
  EXPECT_EQ(s.Region(0, 0, 8, 4),
            "EE000000\n"
            "00EE0000\n"
            "0000EE00\n"
            "000000EE\n");
  // Dashed, three pixels thick: five on, three off, across three rows.
  s.g.SetLineStyle(kDashedLine, 0, kThickWidth);
  s.g.SetColor(colour::kWhite);
  s.g.Line(0, 11, 17, 11);
  EXPECT_EQ(s.Region(0, 9, 18, 5),
            "000000000000000000\n"
            "FFFFF000FFFFF000FF\n"
            "FFFFF000FFFFF000FF\n"
            "FFFFF000FFFFF000FF\n"
            "000000000000000000\n");
  // Steep lines are thickened sideways.
  s.g.Line(30, 0, 30, 3);
  EXPECT_EQ(s.Region(28, 0, 5, 4),
            "0FFF0\n"
            "0FFF0\n"
            "0FFF0\n"
            "0FFF0\n");
}

TEST(Graphics, XorMarkerDrawnTwiceRestoresThePicture) {
  Screen s;
  s.g.SetFillStyle(1, colour::kLightGrey);
  s.g.Bar(0, 0, 9, 3);
  s.g.SetFillStyle(1, colour::kBrown);
  s.g.Bar(5, 0, 9, 3);
  const std::string before = s.Region(0, 0, 10, 4);
  s.g.SetWriteMode(kXorPut);
  s.g.SetColor(colour::kGreen);
  for (int y = 1; y <= 2; ++y) s.g.Line(2, y, 7, y);
  EXPECT_EQ(s.Region(0, 0, 10, 4),
            "7777766666\n"
            "7755544466\n"
            "7755544466\n"
            "7777766666\n");
  for (int y = 1; y <= 2; ++y) s.g.Line(2, y, 7, y);
  EXPECT_EQ(s.Region(0, 0, 10, 4), before);
  // A rectangle's corners are drawn once, so it too disappears.
  s.g.Rectangle(1, 0, 8, 3);
  s.g.Rectangle(1, 0, 8, 3);
  EXPECT_EQ(s.Region(0, 0, 10, 4), before);
}

TEST(Graphics, BevelOfBarsAndLines) {
  // A raised 3-D box: grey face, white top and left, black bottom and
  // right, the inner lines one pixel shorter at each end.
  Screen s;
  s.g.SetFillStyle(1, colour::kLightGrey);
  s.g.Bar(0, 0, 7, 5);
  s.g.SetColor(colour::kWhite);
  s.g.Line(0, 0, 7, 0);
  s.g.Line(1, 1, 6, 1);
  s.g.Line(0, 0, 0, 5);
  s.g.Line(1, 1, 1, 4);
  s.g.SetColor(colour::kBlack);
  s.g.Line(0, 5, 7, 5);
  s.g.Line(1, 4, 6, 4);
  s.g.Line(7, 0, 7, 5);
  s.g.Line(6, 1, 6, 4);
  s.g.SetColor(colour::kYellow);
  s.g.Rectangle(10, 0, 13, 2);
  EXPECT_EQ(s.Region(0, 0, 15, 6),
            "FFFFFFF0" "00EEEE0\n"
            "FFFFFF00" "00E00E0\n"
            "FF777700" "00EEEE0\n"
            "FF777700" "0000000\n"
            "F0000000" "0000000\n"
            "00000000" "0000000\n");
}

TEST(Graphics, FilledTriangleOfTheScrollButton) {
  Screen s;
  s.g.SetColor(colour::kYellow);
  s.g.SetFillStyle(1, colour::kYellow);
  s.g.FillPoly({{4, 0}, {0, 4}, {8, 4}});
  EXPECT_EQ(s.Region(0, 0, 9, 5),
            "0000E0000\n"
            "000EEE000\n"
            "00EEEEE00\n"
            "0EEEEEEE0\n"
            "EEEEEEEEE\n");
}

TEST(Graphics, TextAtSizeOneAndTwo) {
  Screen s;
  s.g.SetColor(colour::kWhite);
  s.g.OutTextXY(0, 0, "A");
  const std::string one = s.Region(0, 0, 8, 8);
  // The font's capital A: a closed top, two legs and a bar.
  EXPECT_EQ(one,
            "00FFF000\n"
            "0FF0FF00\n"
            "FF000FF0\n"
            "FFFFFFF0\n"
            "FF000FF0\n"
            "FF000FF0\n"
            "FF000FF0\n"
            "00000000\n");
  s.g.SetTextStyle(0, 0, 2);
  s.g.SetColor(colour::kLightRed);
  s.g.OutTextXY(100, 100, "A");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(s.g.GetPixel(100 + x, 100 + y), one[static_cast<size_t>((y / 2) * 9 + x / 2)] == 'F' ? 12 : 0) << x << "," << y;
  EXPECT_EQ(s.g.TextWidth("Kaktus"), 96);
  s.g.SetTextStyle(0, 0, 1);
  EXPECT_EQ(s.g.TextWidth("Kaktus"), 48);
  // OutText moves the current position on by the text's width.
  s.g.MoveTo(200, 200);
  s.g.OutText("ab");
  EXPECT_EQ(s.g.GetPosition().x, 216);
  EXPECT_EQ(s.g.GetPosition().y, 200);
}

TEST(Graphics, EveryCharacterOfTheCodePageHasItsGlyph) {
  Screen s;
  platform::Font8x8 font{};
  std::string error;
  ASSERT_TRUE(platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error)) << error;
  // Umlauts, box corners and the three signs code page 865 lacks are there.
  for (int c : {132, 142, 148, 153, 129, 154, 225, 155, 157, 175, 201, 219})
    EXPECT_NE(font[static_cast<size_t>(c)], platform::Font8x8::value_type{}) << c;
  // Each character drawn is its own glyph, in place and in the colour, over
  // a background it leaves as it was (a one-pixel frame shows any shift).
  constexpr int kX = 21, kY = 13;
  for (int c = 0; c < 256; ++c) {
    const auto& glyph = font[static_cast<size_t>(c)];
    s.g.SetFillStyle(1, colour::kBlue);
    s.g.Bar(kX - 1, kY - 1, kX + 8, kY + 8);
    s.g.SetColor(colour::kLightCyan);
    s.g.OutTextXY(kX, kY, std::string(1, static_cast<char>(c)));
    std::string expected;
    for (int y = -1; y < 9; ++y) {
      for (int x = -1; x < 9; ++x) {
        const bool lit = x >= 0 && x < 8 && y >= 0 && y < 8 && (glyph[static_cast<size_t>(y)] & (0x80 >> x));
        expected += lit ? 'B' : '1';
      }
      expected += '\n';
    }
    EXPECT_EQ(s.Region(kX - 1, kY - 1, 10, 10), expected) << c;
  }
}

TEST(Graphics, ImageSizesOfTheBedMapRectangles) {
  struct Case {
    int x1, y1, x2, y2;
    uint32_t size;
  } cases[] = {
      {0, 0, 539, 239, 65286},  {0, 240, 539, 379, 38086}, {0, 0, 329, 388, 65358},
      {0, 389, 329, 425, 6222}, {0, 0, 425, 302, 65454},   {0, 303, 425, 428, 27222},
      {0, 0, 0, 0, 10},         {5, 5, 4, 4, 0},           {0, 0, 639, 479, 0},  // 64 KB or more
  };
  for (const Case& k : cases)
    EXPECT_EQ(Graphics::ImageSize(k.x1, k.y1, k.x2, k.y2), k.size) << k.x1 << "," << k.y1 << "," << k.x2 << "," << k.y2;
  EXPECT_EQ(Graphics::FullImageSize(0, 0, 639, 479), 153606u);
}

TEST(Graphics, SavedImagesComeBackPixelForPixel) {
  Screen s;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 13; ++x) s.g.PutPixel(10 + x, 10 + y, (x * 3 + y * 5) % 16);
  const std::string original = s.Region(10, 10, 13, 20);
  std::vector<uint8_t> image(Graphics::ImageSize(10, 10, 22, 29));
  ASSERT_EQ(image.size(), 6u + 4 * 2 * 20);
  s.g.GetImage(10, 10, 22, 29, image.data());
  EXPECT_EQ(image[0] | image[1] << 8, 12);  // width - 1
  EXPECT_EQ(image[2] | image[3] << 8, 19);  // height - 1
  // Copy mode elsewhere: the same picture, and the pixel right of it untouched.
  s.g.SetFillStyle(1, colour::kWhite);
  s.g.Bar(99, 99, 120, 130);
  s.g.PutImage(100, 100, image.data(), kCopyPut);
  EXPECT_EQ(s.Region(100, 100, 13, 20), original);
  EXPECT_EQ(s.g.GetPixel(113, 100), colour::kWhite);
  EXPECT_EQ(s.g.GetPixel(99, 100), colour::kWhite);
  // XOR twice gives the background back.
  const std::string background = s.Region(300, 300, 13, 20);
  s.g.PutImage(300, 300, image.data(), kXorPut);
  EXPECT_EQ(s.Region(300, 300, 13, 20), original);
  s.g.PutImage(300, 300, image.data(), kXorPut);
  EXPECT_EQ(s.Region(300, 300, 13, 20), background);
  // Clipped at the screen's edges without harm.
  s.g.PutImage(632, 470, image.data(), kCopyPut);
  EXPECT_EQ(s.Region(632, 470, 8, 10), [&] {
    std::string out;
    for (int r = 0; r < 10; ++r) out += original.substr(static_cast<size_t>(r) * 14, 8) + "\n";
    return out;
  }());
  s.g.PutImage(-5, -5, image.data(), kCopyPut);
  EXPECT_EQ(s.g.GetPixel(0, 0), (5 * 3 + 5 * 5) % 16);
}

TEST(Graphics, ClearDeviceAndModeSwitching) {
  Screen s;
  s.g.SetFillStyle(1, colour::kBlue);
  s.g.Bar(0, 0, 639, 479);
  s.g.SetDacRegister(1, 63, 0, 0);
  EXPECT_TRUE(s.m.vga.graphics);
  s.g.RestoreCrtMode();
  EXPECT_FALSE(s.m.vga.graphics);
  // Back to graphics: cleared, default colours.
  s.g.SetGraphMode();
  EXPECT_TRUE(s.m.vga.graphics);
  EXPECT_EQ(s.g.GetPixel(320, 240), 0);
  uint8_t r = 0, g = 0, b = 0;
  s.g.GetDacRegister(1, &r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(b, 42);
  s.g.GetDacRegister(20, &r, &g, &b);  // brown
  EXPECT_EQ(r, 42);
  EXPECT_EQ(g, 21);
  EXPECT_EQ(b, 0);
  s.g.CloseGraph();
  EXPECT_FALSE(s.g.graphics_open());
}

TEST(Graphics, MissingFontFailsTheDriver) {
  HeadlessMachine m(platform::Environment{{"SPINAX_FONT_DIR", "/nonexistent"}});
  Graphics g(m);
  EXPECT_EQ(g.RegisterDriver(), gr::kFileNotFound);
  EXPECT_NE(g.driver_error().find("cp865-8x8.psf.gz"), std::string::npos);
  EXPECT_FALSE(g.DetectVgaHi());
  EXPECT_EQ(g.InitGraph(), gr::kInvalidDriver);
}

}  // namespace
}  // namespace spx::ui
