// The 640x480 16-colour raster surface with the BGI operations the screens
// are drawn with. Coordinates are pixels from the top left, rectangles are
// given by two inclusive corners, everything is clipped to the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/machine.h"

namespace spx::ui {

// BGI result codes of the start-up.
namespace gr {
constexpr int kOk = 0, kNoInitGraph = -1, kNotDetected = -2, kFileNotFound = -3;
constexpr int kInvalidDriver = -4;
}  // namespace gr

namespace colour {
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5;
constexpr int kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9;
constexpr int kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13;
constexpr int kYellow = 14, kWhite = 15;
}  // namespace colour

constexpr int kSolidLine = 0, kDashedLine = 3;
constexpr int kNormWidth = 1, kThickWidth = 3;
constexpr int kCopyPut = 0, kXorPut = 1;

struct Point {
  int x = 0, y = 0;
};

// A rectangle by its two inclusive corners.
struct Rect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const Rect&) const = default;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

class Graphics {
 public:
  explicit Graphics(platform::Machine& machine);

  // --- start-up: register the driver (loads the 8x8 font), detect, open ---
  int RegisterDriver();
  // Why the driver could not be registered (the font is missing).
  const std::string& driver_error() const { return driver_error_; }
  // VGA in VGAHi is the only adapter this machine has once the driver is in.
  bool DetectVgaHi() const { return font_loaded_; }
  int InitGraph();
  int GraphResult();  // the last result, reset to kOk by reading it
  // Text mode and back; CloseGraph leaves graphics for good.
  void RestoreCrtMode();
  void SetGraphMode();
  void CloseGraph();
  bool graphics_open() const { return open_; }

  // --- state ---
  void SetColor(int c) { colour_ = c & 15; }
  int GetColor() const { return colour_; }
  // Only the solid pattern (1) is used; the pattern argument is kept for the
  // BGI call's shape.
  void SetFillStyle(int pattern, int c) { (void)pattern; fill_colour_ = c & 15; }
  // (0, 0, 1) solid 1 pixel, (3, 0, 3) dashed 3 pixels thick.
  void SetLineStyle(int style, unsigned pattern, int thickness);
  void SetWriteMode(int mode) { write_mode_ = mode & 1; }
  void SetTextStyle(int font, int direction, int size);
  void MoveTo(int x, int y) { cp_ = {x, y}; }
  Point GetPosition() const { return cp_; }

  // --- drawing ---
  void PutPixel(int x, int y, int c);
  int GetPixel(int x, int y) const;
  void Bar(int x1, int y1, int x2, int y2);  // fill colour, no outline
  void Line(int x1, int y1, int x2, int y2);  // colour, line style, write mode
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  // Filled polygon in the fill colour, outlined in the drawing colour.
  void FillPoly(const std::vector<Point>& points);
  void OutTextXY(int x, int y, const std::string& cp437);
  void OutText(const std::string& cp437);  // at the current position, which advances
  int TextWidth(const std::string& cp437) const;
  int TextHeight() const { return 8 * text_size_; }
  void ClearDevice();

  // --- saved screen images ---
  // Bytes needed to save the rectangle: 6 + 4 * ceil(width / 8) * height,
  // 0 when that reaches 64 KB or more (the size is a 16-bit number).
  static uint32_t ImageSize(int x1, int y1, int x2, int y2);
  // Size without the 64 KB limit.
  static uint32_t FullImageSize(int x1, int y1, int x2, int y2);
  // Saves into `image` (at least FullImageSize bytes): u16 width - 1,
  // u16 height - 1, then each row as four planes of ceil(width / 8) bytes.
  void GetImage(int x1, int y1, int x2, int y2, uint8_t* image) const;
  // mode kCopyPut or kXorPut; the top-left corner goes to (x, y).
  void PutImage(int x, int y, const uint8_t* image, int mode);

  // A rectangle's colour indices row by row (w x h bytes), and back: how a
  // picture already decoded is kept and drawn again with a copy a row.
  // The rectangle must lie on the screen.
  void ReadPixels(int x1, int y1, int x2, int y2, uint8_t* out) const;
  void WritePixels(int x1, int y1, int x2, int y2, const uint8_t* in);

  // Writes 8 pixels per byte from four plane rows (plane k = bit k of the
  // colour) at the left of row y: how a picture goes into video memory.
  void WritePlaneRow(int y, const uint8_t* const planes[4], int bytes);

  // --- DAC registers (6-bit components) ---
  void SetDacRegister(int index, uint8_t red, uint8_t green, uint8_t blue);
  void GetDacRegister(int index, uint8_t* red, uint8_t* green, uint8_t* blue) const;

  platform::Machine& machine() { return machine_; }
  uint8_t* pixels() { return machine_.vga.pixels.data(); }

 private:
  void Plot(int x, int y, int c);
  void ThinLine(int x1, int y1, int x2, int y2, bool steep_offsets, int offset);

  platform::Machine& machine_;
  platform::Font8x8 font_{};
  bool font_loaded_ = false;
  std::string driver_error_;
  bool open_ = false;
  int result_ = gr::kOk;
  int colour_ = colour::kWhite;
  int fill_colour_ = colour::kWhite;
  int line_style_ = kSolidLine;
  unsigned line_pattern_ = 0xFFFF;
  int thickness_ = kNormWidth;
  int write_mode_ = kCopyPut;
  int text_size_ = 1;
  Point cp_;
};

}  // namespace spx::ui
