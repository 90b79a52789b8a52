// A print job as a matrix printer would put it on paper, written as a PDF:
// A4 pages, a monospaced font, the printer's own control sequences obeyed.
//
// The paper is the printer's: an 8-inch line (80 columns pica, 96 elite,
// 137 condensed) and an 11-inch form of 66 lines at 6 lines per inch,
// both centred on the A4 sheet. The page length sequence keeps the form
// and spreads that many lines over it. A form feed starts a new page, and
// so does a line feed past the last line of the form; a line longer than
// the line wraps, as the printer's buffer would. CR goes back to the start
// of the line, LF starts the next one (CR LF and LF alone end a line
// alike). Other control bytes, and ESC with the byte after it when no
// sequence matches, are dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"

namespace spx::platform {

// The sheet and the printer's paper centred on it, in points.
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kA4Width = 210.0 / 25.4 * kPointsPerInch;
inline constexpr double kA4Height = 297.0 / 25.4 * kPointsPerInch;
inline constexpr double kLineWidth = 8.0 * kPointsPerInch;
inline constexpr double kFormHeight = 11.0 * kPointsPerInch;
inline constexpr double kLeftEdge = (kA4Width - kLineWidth) / 2;
inline constexpr double kTopEdge = (kA4Height - kFormHeight) / 2;

// Characters of one style printed side by side on one line.
struct PrintRun {
  double x = 0;           // left edge, points from the start of the line
  double top = 0;         // top of the line, points from the top of the form
  double line_pitch = 0;  // height of the line, points
  double char_pitch = 0;  // width of each character, points
  bool bold = false;
  std::string text;  // UTF-8
};

struct PrintPage {
  std::vector<PrintRun> runs;
};

// The pages of a job: at least one, without a trailing empty page left by
// a last form feed.
std::vector<PrintPage> LayOutPrint(const std::string& job, const PrinterSequences& sequences);

// The pages become a PDF in the print module (platform/print_module.h).

}  // namespace spx::platform
