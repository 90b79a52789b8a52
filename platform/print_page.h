// A printed page as the PDF rendering takes it: the runs of a matrix
// printer's lines (platform/pdf_render.h), or type and lines set anywhere
// on a sheet of any size, for layouts of the program's own (label sheets).
#pragma once

#include <string>
#include <vector>

namespace spx::platform {

inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kA4Width = 210.0 / 25.4 * kPointsPerInch;
inline constexpr double kA4Height = 297.0 / 25.4 * kPointsPerInch;

// Characters of one style printed side by side on one line of the
// printer's paper.
struct PrintRun {
  double x = 0;           // left edge, points from the start of the line
  double top = 0;         // top of the line, points from the top of the form
  double line_pitch = 0;  // height of the line, points
  double char_pitch = 0;  // width of each character, points
  bool bold = false;
  std::string text;  // UTF-8
};

// The monospaced type of PrintText: each character is this many times its
// size wide, whatever the font's own advance, so that a text's width is
// known before it is printed.
inline constexpr double kTextAdvance = 0.6;

// A line of type placed on the sheet, `size` points high, its baseline at
// `baseline`; positions in points from the sheet's top left.
struct PrintText {
  double x = 0, baseline = 0, size = 0;
  bool bold = false;
  std::string text;  // UTF-8
};

// The outline of a rectangle, `line` points wide.
struct PrintBox {
  double x = 0, y = 0, width = 0, height = 0, line = 0.25;
};

struct PrintPage {
  double width = kA4Width, height = kA4Height;  // the sheet, points
  std::vector<PrintRun> runs;
  std::vector<PrintText> texts;
  std::vector<PrintBox> boxes;
};

}  // namespace spx::platform
