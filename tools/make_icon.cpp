// Cuts the desktop icon out of the title picture: the flowering
// Mammillaria on the sill, 128 x 128 pixels as drawn, in the picture's own
// colours, as an RGBA PNG (the sky and the sill stay: the icon is a window
// onto the title).
//
//   make_icon <SPINAX.T> <icon.png>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless_machine.h"
#include "ui/graphics.h"
#include "ui/pcx.h"

using namespace spx;

namespace {

constexpr int kSize = 128;
// The top left corner of the square: the pot with the flowers in its middle.
constexpr int kLeft = 186, kTop = 306;

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_icon: %s\n", message.c_str());
  return 1;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y)
      png_write_row(png, &rgba[static_cast<size_t>(y) * kSize * 4]);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: make_icon <SPINAX.T> <icon.png>");
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || file.empty()) return Fail(std::string("cannot read ") + argv[1]);

  platform::HeadlessMachine m({});
  ui::Graphics g(m);
  if (g.RegisterDriver() != ui::gr::kOk || g.InitGraph() != ui::gr::kOk)
    return Fail("the graphics surface cannot be opened");
  if (ui::DecodePcxBytes(g, file) != ui::PcxError::kNone)
    return Fail(std::string(argv[1]) + " is no picture the program loads");

  std::vector<uint8_t> rgba;
  rgba.reserve(kSize * kSize * 4);
  for (int y = kTop; y < kTop + kSize; ++y)
    for (int x = kLeft; x < kLeft + kSize; ++x) {
      const size_t colour = m.vga.pixels[static_cast<size_t>(y) * platform::kScreenWidth + static_cast<size_t>(x)];
      const size_t reg = static_cast<size_t>(platform::DacOf(static_cast<int>(colour))) * 3;
      for (size_t c = 0; c < 3; ++c)  // 6-bit DAC components to 8 bits
        rgba.push_back(static_cast<uint8_t>(m.vga.dac[reg + c] * 255 / 63));
      rgba.push_back(255);
    }
  if (!WritePng(argv[2], rgba)) return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
