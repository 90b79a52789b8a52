// The 8x8 text font of the graphics surface, all 256 CP437 characters.
//
// Read at run time from Debian's console fonts (package console-data):
// cp865-8x8.psf.gz is code page 437 except bytes 155, 157 and 175, which are
// taken from cp850-8x8.psf.gz (its 189, 190 and 175). SPINAX_FONT_DIR may
// name another directory holding the two files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace spx::platform {

// 8 rows of 8 pixels per character, bit 7 = leftmost pixel.
using Font8x8 = std::array<std::array<uint8_t, 8>, 256>;
// The text screen's console font: 16 rows of 8 pixels, from the 8x16 files
// of the same two code pages.
using Font8x16 = std::array<std::array<uint8_t, 16>, 256>;

constexpr const char* kDefaultFontDir = "/usr/share/consolefonts";

// Loads the font; on failure returns false and says why in `error`.
bool LoadFont8x8(const std::string& font_dir, Font8x8* font, std::string* error);
bool LoadFont8x16(const std::string& font_dir, Font8x16* font, std::string* error);

}  // namespace spx::platform
