// Pages a print draws itself, rather than as a matrix printer's lines: boxes
// and text placed in points, rendered as vector graphics by a destination
// that renders (a PDF file, a CUPS queue taking PDF). A raw destination has
// no use for them; the print sends it text instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spx::platform {

// A rectangle, in points from the page's top left corner.
struct DrawnBox {
  double x = 0, y = 0, width = 0, height = 0;
  uint32_t rgb = 0;     // 0xRRGGBB
  bool filled = true;   // else its outline, a thin line
};

// Text from its left end on its baseline, in points; monospaced.
struct DrawnText {
  double x = 0, y = 0;
  double size = 10;     // the font's size in points
  bool bold = false;
  uint32_t rgb = 0;     // 0xRRGGBB
  std::string text;     // UTF-8
};

struct DrawnPage {
  double width = 0, height = 0;  // points
  std::vector<DrawnBox> boxes;   // drawn first, in order
  std::vector<DrawnText> texts;  // then the texts
};

// A4 lying on its long side, in points.
inline constexpr double kA4LandscapeWidth = 297.0 / 25.4 * 72.0;
inline constexpr double kA4LandscapeHeight = 210.0 / 25.4 * 72.0;

}  // namespace spx::platform
