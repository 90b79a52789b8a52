// 16-colour PCX pictures straight onto the screen: the title picture and
// the backgrounds of the three bed maps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/graphics.h"

namespace spx::ui {

// The 16 screen colours, red, green, blue on the 0..255 scale.
using SavedPalette = std::array<uint8_t, 48>;

enum class PcxError { kNone, kOpen, kRead, kVersion, kEncoding, kBitsPerPixel, kPlanes };

// Decodes the picture into the screen and its colours into the DAC.
// Returns kNone on success; on failure nothing has been drawn.
PcxError DecodePcxPicture(Graphics& g, platform::DosFs& files, const std::string& name);

// The same from bytes in memory (used by tests and the fuzzer).
PcxError DecodePcxBytes(Graphics& g, const std::vector<uint8_t>& file);

// Loads a picture or ends the program: on failure graphics are closed,
// "ERROR loading picture!" and a bell are written and the exit code is 1.
void LoadPcxPicture(Graphics& g, const std::string& name);

// The 16 screen colours, saved before another program runs and restored
// afterwards (6-bit DAC values times 4, back divided by 4).
void SavePalette(const Graphics& g, SavedPalette* palette);
void RestorePalette(Graphics& g, const SavedPalette& palette);

}  // namespace spx::ui
