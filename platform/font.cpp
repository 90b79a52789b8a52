#include "platform/font.h"

#include <zlib.h>

#include <vector>

namespace spx::platform {
namespace {

// A PSF1 file: magic 36 04, mode, glyph height, then 256 (or 512) glyphs
// of one byte per row.
bool ReadPsf1(const std::string& path, size_t height, std::vector<std::vector<uint8_t>>* glyphs,
              std::string* error) {
  gzFile f = ::gzopen(path.c_str(), "rb");
  if (f == nullptr) {
    *error = "cannot open font " + path + " (package console-data)";
    return false;
  }
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  int n = 0;
  while ((n = ::gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  ::gzclose(f);
  if (n < 0 || data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) {
    *error = "font " + path + " is not a PSF1 font";
    return false;
  }
  const size_t count = (data[2] & 1) ? 512 : 256;
  if (data[3] != height || data.size() < 4 + count * height) {
    *error = "font " + path + " is not an 8x" + std::to_string(height) + " font";
    return false;
  }
  glyphs->assign(count, std::vector<uint8_t>(height));
  for (size_t g = 0; g < count; ++g)
    for (size_t row = 0; row < height; ++row) (*glyphs)[g][row] = data[4 + g * height + row];
  return true;
}

// Code page 437 from the console fonts of one height: cp865 is 437 except
// that it has ø, Ø and ¤ where 437 has ¢, ¥ and »; cp850 has those.
template <size_t kHeight>
bool LoadCp437Font(const std::string& font_dir, std::array<std::array<uint8_t, kHeight>, 256>* font,
                   std::string* error) {
  const std::string size = "-8x" + std::to_string(kHeight) + ".psf.gz";
  std::vector<std::vector<uint8_t>> cp865, cp850;
  if (!ReadPsf1(font_dir + "/cp865" + size, kHeight, &cp865, error)) return false;
  if (!ReadPsf1(font_dir + "/cp850" + size, kHeight, &cp850, error)) return false;
  const auto take = [&](size_t to, const std::vector<uint8_t>& glyph) {
    for (size_t row = 0; row < kHeight; ++row) (*font)[to][row] = glyph[row];
  };
  for (size_t c = 0; c < font->size(); ++c) take(c, cp865[c]);
  take(155, cp850[189]);
  take(157, cp850[190]);
  take(175, cp850[175]);
  return true;
}

}  // namespace

bool LoadFont8x8(const std::string& font_dir, Font8x8* font, std::string* error) {
  return LoadCp437Font<8>(font_dir, font, error);
}

bool LoadFont8x16(const std::string& font_dir, Font8x16* font, std::string* error) {
  return LoadCp437Font<16>(font_dir, font, error);
}

}  // namespace spx::platform
