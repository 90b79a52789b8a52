#include "platform/frame.h"

namespace spx::platform {
namespace {
// 6-bit DAC component to 8 bits, spreading the top bits into the bottom.
constexpr uint32_t Expand(uint8_t c6) {
  const uint32_t c = c6 & 63u;
  return (c << 2) | (c >> 4);
}
}  // namespace

std::array<uint32_t, 16> PaletteRgb(const Vga& vga) {
  std::array<uint32_t, 16> rgb{};
  for (size_t i = 0; i < rgb.size(); ++i) {
    const int reg = DacOf(static_cast<int>(i));  // a register, 0 to 63
    const uint8_t* d = &vga.dac[static_cast<size_t>(reg) * 3];
    rgb[i] = (Expand(d[0]) << 16) | (Expand(d[1]) << 8) | Expand(d[2]);
  }
  return rgb;
}

void FrameToRgb(const Vga& vga, uint32_t* out) {
  const auto rgb = PaletteRgb(vga);
  for (size_t i = 0; i < vga.pixels.size(); ++i) out[i] = rgb[vga.pixels[i] & 15];
}

}  // namespace spx::platform
