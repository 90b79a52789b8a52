#include "platform/headless/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/frame.h"
#include "platform/host_files.h"

namespace spx::platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The picture's size as pixel counts, for indexing rows and Vga::pixels.
constexpr size_t kWidth = kScreenWidth;
constexpr size_t kHeight = kScreenHeight;

}  // namespace

bool WriteScreenPng(const Vga& vga, const std::string& host_path, std::string* error) {
  // Made fresh: a link planted under the picture's name is not written through.
  const int fd = RewriteFile(host_path);
  FilePtr f(fd < 0 ? nullptr : ::fdopen(fd, "wb"));
  if (!f && fd >= 0) ::close(fd);
  if (!f) {
    *error = "cannot create " + host_path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    *error = "out of memory writing " + host_path;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "cannot write " + host_path;
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto rgb = PaletteRgb(vga);
  png_color palette[16];
  for (size_t i = 0; i < rgb.size(); ++i) {
    palette[i].red = static_cast<png_byte>(rgb[i] >> 16);
    palette[i].green = static_cast<png_byte>(rgb[i] >> 8);
    palette[i].blue = static_cast<png_byte>(rgb[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  std::vector<png_byte> row(kWidth);
  for (size_t y = 0; y < kHeight; ++y) {
    for (size_t x = 0; x < kWidth; ++x) row[x] = static_cast<png_byte>(vga.pixels[y * kWidth + x] & 15);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadScreenPng(const std::string& host_path, Vga* vga, std::string* error) {
  FilePtr f(std::fopen(host_path.c_str(), "rb"));
  if (!f) {
    *error = "cannot open " + host_path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "out of memory reading " + host_path;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "cannot read " + host_path;
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  if (png_get_image_width(png, info) != kScreenWidth ||
      png_get_image_height(png, info) != kScreenHeight ||
      png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = host_path + " is not a screen picture";
    return false;
  }
  std::vector<png_byte> row(kWidth);
  for (size_t y = 0; y < kHeight; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (size_t x = 0; x < kWidth; ++x) vga->pixels[y * kWidth + x] = row[x];
  }
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) != 0) {
    for (int i = 0; i < count && i < 16; ++i) {
      uint8_t* d = &vga->dac[static_cast<size_t>(DacOf(i)) * 3];  // a register, 0 to 63
      d[0] = palette[i].red >> 2;
      d[1] = palette[i].green >> 2;
      d[2] = palette[i].blue >> 2;
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace spx::platform
