#include "platform/font.h"

#include <zlib.h>

#include <vector>

namespace spx::platform {
namespace {

// A PSF1 file: magic 36 04, mode, glyph height, then 256 (or 512) glyphs.
bool ReadPsf1(const std::string& path, std::vector<std::array<uint8_t, 8>>* glyphs,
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
  const size_t height = data[3];
  if (height != 8 || data.size() < 4 + count * height) {
    *error = "font " + path + " is not an 8x8 font";
    return false;
  }
  glyphs->resize(count);
  for (size_t g = 0; g < count; ++g)
    for (size_t row = 0; row < 8; ++row) (*glyphs)[g][row] = data[4 + g * 8 + row];
  return true;
}

}  // namespace

bool LoadFont8x8(const std::string& font_dir, Font8x8* font, std::string* error) {
  std::vector<std::array<uint8_t, 8>> cp865, cp850;
  if (!ReadPsf1(font_dir + "/cp865-8x8.psf.gz", &cp865, error)) return false;
  if (!ReadPsf1(font_dir + "/cp850-8x8.psf.gz", &cp850, error)) return false;
  for (size_t c = 0; c < font->size(); ++c) (*font)[c] = cp865[c];
  // Code page 865 has ø, Ø and ¤ where 437 has ¢, ¥ and »; 850 has those.
  (*font)[155] = cp850[189];
  (*font)[157] = cp850[190];
  (*font)[175] = cp850[175];
  return true;
}

}  // namespace spx::platform
