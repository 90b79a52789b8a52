// Turning the VGA picture into host pixels, shared by both backends.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace spx::platform {

// 8-bit red, green, blue of each colour index 0..15 through the DAC.
std::array<uint32_t, 16> PaletteRgb(const Vga& vga);

// 0x00RRGGBB per pixel, 640x480.
void FrameToRgb(const Vga& vga, uint32_t* out);

}  // namespace spx::platform
