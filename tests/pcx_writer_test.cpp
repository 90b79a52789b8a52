#include "tools/pcx_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spx::tools {
namespace {

using Bytes = std::vector<uint8_t>;

IndexPicture Filled(int w, int h, uint8_t colour) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), colour)};
}

Bytes Write(const IndexPicture& p, bool cross = false) {
  Bytes file;
  std::string error;
  EXPECT_TRUE(WritePcx(p, StandardPalette(), &file, &error, {cross})) << error;
  return file;
}

int Get16(const Bytes& f, size_t at) { return f[at] | (f[at + 1] << 8); }

Bytes Data(const Bytes& file) { return Bytes(file.begin() + pcx::kHeaderSize, file.end()); }

Bytes Repeat(size_t n, uint8_t v) { return Bytes(n, v); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(PcxWriter, HeaderFieldsForEveryWidth) {
  struct Case {
    int w, h, bytes_per_line;
  };
  // One bit per pixel, rounded up to whole bytes and then to an even count.
  const Case cases[] = {{640, 480, 80}, {400, 2, 50}, {1, 1, 2},  {8, 3, 2},
                        {13, 2, 2},     {17, 1, 4},   {16, 5, 2}, {540, 380, 68}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Bytes f = Write(Filled(c.w, c.h, 0));
    ASSERT_GT(f.size(), static_cast<size_t>(pcx::kHeaderSize));
    EXPECT_EQ(f[0], 10);  // manufacturer
    EXPECT_EQ(f[1], 5);   // version
    EXPECT_EQ(f[2], 1);   // run-length encoded
    EXPECT_EQ(f[3], 1);   // bits per pixel and plane
    EXPECT_EQ(Get16(f, 4), 0);
    EXPECT_EQ(Get16(f, 6), 0);
    EXPECT_EQ(Get16(f, 8), c.w - 1);
    EXPECT_EQ(Get16(f, 10), c.h - 1);
    EXPECT_EQ(f[64], 0);
    EXPECT_EQ(f[65], 4);  // planes
    EXPECT_EQ(Get16(f, 66), c.bytes_per_line);
    EXPECT_EQ(PcxBytesPerLine(c.w), c.bytes_per_line);
    EXPECT_EQ(Get16(f, 68), 1);  // colour palette
  }
}

TEST(PcxWriter, ColourMapHoldsThePaletteAtSixteen) {
  PcxPalette pal{};
  for (size_t i = 0; i < pal.size(); ++i)
    pal[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i),
              static_cast<uint8_t>(i * 3)};
  Bytes f;
  std::string error;
  ASSERT_TRUE(WritePcx(Filled(4, 4, 3), pal, &f, &error)) << error;
  for (size_t i = 0; i < pal.size(); ++i)
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(f[16 + 3 * i + c], pal[i][c]) << i << "/" << c;

  // The standard sixteen, as the maps need them.
  const PcxPalette std_pal = StandardPalette();
  const uint32_t want[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (size_t i = 0; i < std_pal.size(); ++i)
    EXPECT_EQ(uint32_t(std_pal[i][0] << 16 | std_pal[i][1] << 8 | std_pal[i][2]), want[i]) << i;
}

TEST(PcxWriter, PlaneRowsComeInTheOrderTwoOneZeroThree) {
  // One pixel each of colours 1, 2, 4, 8: every plane has exactly one bit,
  // so a swapped plane shows as a bit in the wrong row.
  IndexPicture p{8, 1, {1, 2, 4, 8, 0, 0, 0, 0}};
  EXPECT_EQ(PlaneRows(p), (Bytes{0x20, 0x00,     // plane 2: colour 4, third pixel
                                 0x40, 0x00,     // plane 1: colour 2, second pixel
                                 0x80, 0x00,     // plane 0: colour 1, first pixel
                                 0x10, 0x00}));  // plane 3: colour 8, fourth pixel
  EXPECT_EQ(Data(Write(p)), (Bytes{0x20, 0x00, 0x40, 0x00, 0x80, 0x00, 0x10, 0x00}));

  // Two scan lines keep their own four rows each; bit 7 is the leftmost
  // pixel and the bits past the width stay clear.
  IndexPicture two{10, 2, {}};
  two.pixels.assign(20, 0);
  two.pixels[9] = 15;  // last pixel of the first line
  two.pixels[10] = 5;  // first pixel of the second line: planes 0 and 2
  EXPECT_EQ(PlaneRows(two), (Bytes{0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x80, 0x00, 0x00,
                                   0x00, 0x80, 0x00, 0x00, 0x00}));
}

TEST(PcxWriter, RunEncoding) {
  struct Case {
    const char* what;
    Bytes in, out;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"single small byte", {5}, {5}},
      {"largest literal", {191}, {191}},
      {"single byte 192 is a run of one", {192}, {0xC1, 192}},
      {"single byte 255 is a run of one", {255}, {0xC1, 255}},
      {"pair", {7, 7}, {0xC2, 7}},
      {"mixed", {1, 2, 2, 200, 200, 200, 3}, {1, 0xC2, 2, 0xC3, 200, 3}},
      {"63 is one run", Repeat(63, 9), {0xFF, 9}},
      {"64 is a run and a literal", Repeat(64, 9), {0xFF, 9, 9}},
      {"64 large is a run and a run of one", Repeat(64, 0xF0), {0xFF, 0xF0, 0xC1, 0xF0}},
      {"130", Repeat(130, 0), {0xFF, 0, 0xFF, 0, 0xC4, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeRuns(c.in), c.out) << c.what;
}

TEST(PcxWriter, RunsEndWithThePlaneRowUnlessAskedToCross) {
  struct Case {
    const char* what;
    IndexPicture picture;
    bool cross;
    Bytes data;
  };
  // 80 bytes of 0xFF a plane row: 63 + 17.
  const Bytes row80 = {0xFF, 0xFF, 0xD1, 0xFF};
  const Case cases[] = {
      {"16 white pixels, rows apart",
       Filled(16, 1, 15),
       false,
       {0xC2, 0xFF, 0xC2, 0xFF, 0xC2, 0xFF, 0xC2, 0xFF}},
      {"16 white pixels, one run", Filled(16, 1, 15), true, {0xC8, 0xFF}},
      {"two white screen lines, rows apart", Filled(640, 2, 15), false,
       Concat({row80, row80, row80, row80, row80, row80, row80, row80})},
      // 640 bytes: ten runs of 63 and one of 10, across rows and lines.
      {"two white screen lines, crossing", Filled(640, 2, 15), true,
       Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
               {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
               {0xCA, 0xFF}})},
      // Colour 3: planes 0 and 1 set, so the rows read 00 00 / FF FF / FF FF / 00 00.
      {"colour 3, crossing joins the two middle rows",
       Filled(16, 1, 3),
       true,
       {0xC2, 0x00, 0xC4, 0xFF, 0xC2, 0x00}},
  };
  for (const Case& c : cases) {
    const Bytes f = Write(c.picture, c.cross);
    EXPECT_EQ(Data(f), c.data) << c.what;
  }
}

TEST(PcxWriter, RefusesWhatItCannotWrite) {
  struct Case {
    const char* what;
    IndexPicture picture;
  };
  IndexPicture bad_colour = Filled(4, 2, 15);
  bad_colour.pixels[5] = 16;
  const Case cases[] = {
      {"no width", {0, 3, {}}},
      {"no height", {3, 0, {}}},
      {"pixels missing", {4, 4, Bytes(15, 0)}},
      {"colour 16", bad_colour},
  };
  for (const Case& c : cases) {
    Bytes f;
    std::string error;
    EXPECT_FALSE(WritePcx(c.picture, StandardPalette(), &f, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(PcxWriter, RawFilesCarryAnyHeaderAndTheDataAsGiven) {
  RawPcxHeader h;
  h.version = 6;
  h.encoding = 2;
  h.bits_per_pixel = 8;
  h.planes = 3;
  h.bytes_per_line = 81;
  h.ymin = 5;
  h.ymax = 1000;
  h.xmax = 399;
  const Bytes data = {0xC5, 0x12, 0x34, 0xFF};
  const Bytes f = RawPcx(h, data);
  ASSERT_EQ(f.size(), 128u + data.size());
  EXPECT_EQ(f[1], 6);
  EXPECT_EQ(f[2], 2);
  EXPECT_EQ(f[3], 8);
  EXPECT_EQ(Get16(f, 6), 5);
  EXPECT_EQ(Get16(f, 8), 399);
  EXPECT_EQ(Get16(f, 10), 1000);
  EXPECT_EQ(f[65], 3);
  EXPECT_EQ(Get16(f, 66), 81);
  EXPECT_EQ(Data(f), data);

  // The defaults are a whole screen, as the loader's own pictures are.
  const Bytes d = RawPcx(RawPcxHeader{}, {});
  EXPECT_EQ(d.size(), 128u);
  EXPECT_EQ(Get16(d, 10), 479);
  EXPECT_EQ(Get16(d, 66), 80);
  EXPECT_EQ(d[65], 4);
}

}  // namespace
}  // namespace spx::tools
