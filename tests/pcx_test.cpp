#include "ui/pcx.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/headless/headless_machine.h"
#include "tests/support/temp_dir.h"
#include "tools/pcx_writer.h"

namespace spx::ui {
namespace {

using platform::HeadlessMachine;

// A screen ready for pictures, filled with light blue so that untouched
// pixels are told apart from pixels drawn in colour 0.
struct Screen {
  HeadlessMachine m{platform::Environment{}};
  Graphics g{m};
  Screen() {
    EXPECT_EQ(g.RegisterDriver(), gr::kOk);
    EXPECT_EQ(g.InitGraph(), gr::kOk);
    g.SetFillStyle(1, colour::kLightBlue);
    g.Bar(0, 0, 639, 479);
  }
  int At(int x, int y) const { return g.GetPixel(x, y); }
};

// Header fields of a fixture; the data follows at byte 128 as given.
struct Raw {
  int version = 5, encoding = 1, bits = 1, planes = 4, bytes_per_line = 80;
  int ymin = 0, ymax = 479;
  std::vector<uint8_t> data;
  std::vector<uint8_t> palette;  // 48 bytes, or empty for the standard colours
  std::vector<uint8_t> File() const {
    tools::RawPcxHeader h;
    h.version = static_cast<uint8_t>(version);
    h.encoding = static_cast<uint8_t>(encoding);
    h.bits_per_pixel = static_cast<uint8_t>(bits);
    h.planes = static_cast<uint8_t>(planes);
    h.bytes_per_line = static_cast<uint16_t>(bytes_per_line);
    h.ymin = static_cast<uint16_t>(ymin);
    h.ymax = static_cast<uint16_t>(ymax);
    for (size_t i = 0; i < palette.size(); ++i) h.palette[i / 3][i % 3] = palette[i];
    return tools::RawPcx(h, data);
  }
};

// One scan line whose plane rows (in file order 2, 1, 0, 3) repeat one byte each.
void AddScanLine(std::vector<uint8_t>* data, int bytes, uint8_t p2, uint8_t p1, uint8_t p0, uint8_t p3) {
  for (uint8_t v : {p2, p1, p0, p3}) data->insert(data->end(), static_cast<size_t>(bytes), v);
}

TEST(PcxLoader, FullScreenPictureFillsEveryRowInPlaneOrder) {
  Raw raw;
  raw.encoding = 0;  // plain bytes below 192 decode as themselves
  for (int r = 0; r < 480; ++r) AddScanLine(&raw.data, 80, 0x20, 0x40, 0x80, 0x10);
  Screen s;
  ASSERT_EQ(DecodePcxBytes(s.g, raw.File()), PcxError::kNone);
  // The first plane row of each line is plane 2, then 1, 0 and 3.
  for (int y : {0, 239, 479})
    for (int x : {0, 8, 632}) {
      EXPECT_EQ(s.At(x, y), 1) << x << "," << y;  // plane 0 from the third row
      EXPECT_EQ(s.At(x + 1, y), 2);
      EXPECT_EQ(s.At(x + 2, y), 4);                // plane 2 from the first row
      EXPECT_EQ(s.At(x + 3, y), 8);
      EXPECT_EQ(s.At(x + 4, y), 0);
    }
}

TEST(PcxLoader, TallPicturesAreCutNarrowOnesLeaveTheRest) {
  {
    Raw raw;
    raw.encoding = 0;
    raw.ymax = 999;
    for (int r = 0; r < 1000; ++r) AddScanLine(&raw.data, 80, 0, 0, 0x80, 0);
    Screen s;
    ASSERT_EQ(DecodePcxBytes(s.g, raw.File()), PcxError::kNone);
    EXPECT_EQ(s.At(0, 479), 1);
  }
  {
    // 481 rows: the last one has no place on the screen.
    Raw raw;
    raw.encoding = 0;
    raw.ymax = 480;
    for (int r = 0; r < 481; ++r) AddScanLine(&raw.data, 80, 0, 0, 0x80, 0);
    Screen s;
    ASSERT_EQ(DecodePcxBytes(s.g, raw.File()), PcxError::kNone);
    EXPECT_EQ(s.At(0, 479), 1);
  }
  {
    Raw raw;
    raw.encoding = 0;
    raw.bytes_per_line = 50;  // 400 pixels wide
    raw.ymax = 9;
    for (int r = 0; r < 10; ++r) AddScanLine(&raw.data, 50, 0, 0, 0x80, 0);
    Screen s;
    ASSERT_EQ(DecodePcxBytes(s.g, raw.File()), PcxError::kNone);
    EXPECT_EQ(s.At(392, 9), 1);
    EXPECT_EQ(s.At(399, 9), 0);
    EXPECT_EQ(s.At(400, 9), colour::kLightBlue);  // right of the picture
    EXPECT_EQ(s.At(0, 10), colour::kLightBlue);   // below it
  }
}

TEST(PcxLoader, RunsContinueIntoTheNextPlaneRow) {
  Raw raw;
  raw.bytes_per_line = 2;
  raw.ymax = 1;
  // A run of four FFh covers plane 2 and plane 1; another covers planes 0
  // and 3 of line 0 and plane 2 of line 1.
  raw.data = {0xC4, 0xFF, 0xC6, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
  Screen s;
  ASSERT_EQ(DecodePcxBytes(s.g, raw.File()), PcxError::kNone);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(s.At(x, 0), 6) << x;
  // Line 1: plane 2 = 00 00 (end of the run), plane 1 = 01 02, plane 0 =
  // 03 04, plane 3 = 05 and, past the end of the file, 05 once more.
  struct Pixel {
    int x, colour;
  } line1[] = {{7, 2 + 1 + 8}, {6, 1}, {0, 0}, {15, 8}, {14, 2}, {13, 1 + 8}};
  for (const Pixel& p : line1) EXPECT_EQ(s.At(p.x, 1), p.colour) << p.x;
}

TEST(PcxLoader, ShortFilesDrawTheRestInColourZero) {
  Raw raw;
  raw.bytes_per_line = 1;
  raw.ymax = 2;
  raw.data = {0x80, 0x80, 0x80, 0x80};  // line 0 only
  Screen s;
  ASSERT_EQ(DecodePcxBytes(s.g, raw.File()), PcxError::kNone);
  EXPECT_EQ(s.At(0, 0), 15);
  // Past the end the last byte read comes once more, then only zeros.
  EXPECT_EQ(s.At(0, 1), 4);
  EXPECT_EQ(s.At(0, 2), 0);
  EXPECT_EQ(s.At(1, 2), 0);
  EXPECT_EQ(s.At(8, 2), colour::kLightBlue);
}

TEST(PcxLoader, HeaderChecksRefuseTheFile) {
  struct Case {
    const char* what;
    Raw raw;
    PcxError error;
  } cases[] = {
      {"version 6", [] { Raw r; r.version = 6; return r; }(), PcxError::kVersion},
      {"encoding 2", [] { Raw r; r.encoding = 2; return r; }(), PcxError::kEncoding},
      {"2 bits per pixel", [] { Raw r; r.bits = 2; return r; }(), PcxError::kBitsPerPixel},
      {"1 plane", [] { Raw r; r.planes = 1; return r; }(), PcxError::kPlanes},
      {"8 planes", [] { Raw r; r.planes = 8; return r; }(), PcxError::kPlanes},
  };
  for (const Case& k : cases) {
    Screen s;
    EXPECT_EQ(DecodePcxBytes(s.g, k.raw.File()), k.error) << k.what;
    EXPECT_EQ(s.At(0, 0), colour::kLightBlue) << k.what;
  }
  Screen s;
  EXPECT_EQ(DecodePcxBytes(s.g, {}), PcxError::kPlanes);  // an empty file has no header
}

TEST(PcxLoader, FailedLoadClosesGraphicsAndEndsWithCode1) {
  testing::TempDir dir;
  Raw raw;
  raw.version = 6;
  const auto bytes = raw.File();
  dir.Write("BAD.PCX", std::string(bytes.begin(), bytes.end()));
  for (const char* name : {"BAD.PCX", "MISSING.PCX"}) {
    HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", dir.path()}});
    Graphics g(m);
    ASSERT_EQ(g.RegisterDriver(), gr::kOk);
    ASSERT_EQ(g.InitGraph(), gr::kOk);
    try {
      LoadPcxPicture(g, std::string("C:\\") + name);
      FAIL() << name;
    } catch (const platform::Halt& h) {
      EXPECT_EQ(h.code, 1);
    }
    EXPECT_FALSE(m.vga.graphics);
    EXPECT_EQ(m.text_output(), "ERROR loading picture!\a\n");
  }
}

TEST(PcxLoader, PaletteGoesToTheScreenColoursRegisters) {
  Raw raw;
  raw.ymax = 0;
  raw.bytes_per_line = 2;
  raw.palette.resize(48);
  for (size_t i = 0; i < 48; ++i) raw.palette[i] = static_cast<uint8_t>(i * 5 + 3);
  Screen s;
  ASSERT_EQ(DecodePcxBytes(s.g, raw.File()), PcxError::kNone);
  uint8_t r = 0, gr = 0, b = 0;
  s.g.GetDacRegister(20, &r, &gr, &b);  // colour 6
  EXPECT_EQ(r, (18 * 5 + 3) / 4);
  EXPECT_EQ(b, (20 * 5 + 3) / 4);
  s.g.GetDacRegister(63, &r, &gr, &b);  // colour 15
  EXPECT_EQ(r, (45 * 5 + 3) / 4);
  s.g.GetDacRegister(7, &r, &gr, &b);   // colour 7 keeps its own register
  EXPECT_EQ(gr, (22 * 5 + 3) / 4);
  // Saved and restored: the same colours, less the two lost low bits.
  SavedPalette saved;
  SavePalette(s.g, &saved);
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], (raw.palette[i] / 4) * 4) << i;
  s.g.SetDacRegister(20, 0, 0, 0);
  RestorePalette(s.g, saved);
  s.g.GetDacRegister(20, &r, &gr, &b);
  EXPECT_EQ(r, (18 * 5 + 3) / 4);
}

TEST(PcxLoader, PicturesOfOurWriterComeBackPixelForPixel) {
  std::mt19937 rng(42);
  for (int width : {640, 400, 13}) {
    const int height = width == 640 ? 480 : 37;
    std::vector<uint8_t> picture(static_cast<size_t>(width * height));
    // Runs of varying length, including long ones and single pixels.
    for (size_t i = 0; i < picture.size();) {
      const uint8_t c = static_cast<uint8_t>(rng() % 16);
      const size_t n = rng() % 3 == 0 ? 1 + rng() % 300 : 1;
      for (size_t k = 0; k < n && i < picture.size(); ++k) picture[i++] = c;
    }
    tools::PcxPalette palette{};
    for (size_t i = 0; i < 48; ++i) palette[i / 3][i % 3] = static_cast<uint8_t>(255 - i * 4);
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(tools::WritePcx({width, height, picture}, palette, &file, &error)) << error;
    Screen s;
    ASSERT_EQ(DecodePcxBytes(s.g, file), PcxError::kNone) << width;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(s.At(x, y), picture[static_cast<size_t>(y * width + x)]) << x << "," << y;
    uint8_t r = 0, g = 0, b = 0;
    s.g.GetDacRegister(platform::DacOf(9), &r, &g, &b);
    EXPECT_EQ(r, (255 - 27 * 4) / 4);
  }
}

}  // namespace
}  // namespace spx::ui
