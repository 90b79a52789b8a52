/*
 * Draws into the machine's pixel array, one byte with a colour index for each pixel, row after
 * row. RegisterDriver has to load the font before InitGraph will open the screen, and SetGraphMode
 * then resets the settings that later drawing calls read. The write mode affects lines only, apart
 * from the mode passed to PutImage; bars, fills and text just overwrite. Saved images hold four
 * bit planes a row and are converted eight pixels at a time through spread tables, while
 * ReadPixels and WritePixels copy plain bytes.
 */
#include "ui/graphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace spx::ui {
namespace {

// The offset of an on-screen pixel (both coordinates clipped already).
size_t PixelIndex(int x, int y) { return static_cast<size_t>(y * platform::kScreenWidth + x); }

using platform::kScreenHeight;
using platform::kScreenWidth;

// Byte of one plane -> eight pixels with that bit set at bit 0 of each,
// leftmost pixel (bit 7) in the lowest byte.
struct SpreadTable {
  uint64_t v[256];
  constexpr SpreadTable() : v() {
    for (int b = 0; b < 256; ++b) {
      // For b = 0x81 bits 7 and 0 are set, so bytes 0 and 7 of the word become 1: the leftmost and
      // the rightmost pixel.
      uint64_t out = 0;
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) out |= uint64_t{1} << (8 * i);
      v[b] = out;
    }
  }
};
constexpr SpreadTable kSpread;

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// Puts the number together from single bytes, low byte first, so the pointer needs no alignment:
// 0x7F, 0x02 gives 639.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

Graphics::Graphics(platform::Machine& machine) : machine_(machine) {}

int Graphics::RegisterDriver() {
  std::string dir = machine_.GetEnv("SPINAX_FONT_DIR");
  // An unset or empty variable falls back to the built-in folder.
  if (dir.empty()) dir = platform::kDefaultFontDir;
  font_loaded_ = platform::LoadFont8x8(dir, &font_, &driver_error_);
  result_ = font_loaded_ ? gr::kOk : gr::kFileNotFound;
  return result_;
}

int Graphics::InitGraph() {
  if (!font_loaded_) return result_ = gr::kInvalidDriver;
  if (!machine_.OpenScreen()) return result_ = gr::kNotDetected;
  open_ = true;
  SetGraphMode();
  return result_ = gr::kOk;
}

int Graphics::GraphResult() {
  const int r = result_;
  result_ = gr::kOk;
  return r;
}

// open_ stays true here, so SetGraphMode can bring graphics back and CloseGraph still does its
// work.
void Graphics::RestoreCrtMode() { machine_.SetGraphicsMode(false); }

void Graphics::SetGraphMode() {
  // Setting the mode clears the screen, reloads the palette and brings
  // every drawing setting back to its default.
  colour_ = colour::kWhite;
  fill_colour_ = colour::kWhite;
  line_style_ = kSolidLine;
  line_pattern_ = 0xFFFF;
  thickness_ = kNormWidth;
  write_mode_ = kCopyPut;
  text_size_ = 1;
  // Palette and pixels are reset before the switch below, so graphics mode starts with a blank
  // screen.
  platform::ResetDac(machine_.vga);
  ClearDevice();
  machine_.SetGraphicsMode(true);
}

void Graphics::CloseGraph() {
  // Makes a second call harmless, and a call before InitGraph too.
  if (!open_) return;
  open_ = false;
  machine_.SetGraphicsMode(false);
}

void Graphics::SetLineStyle(int style, unsigned pattern, int thickness) {
  line_style_ = style;
  switch (style) {
    case 1: line_pattern_ = 0xCCCC; break;  // dotted
    case 2: line_pattern_ = 0xFC78; break;  // centre line
    // ThinLine reads the 16 bits from the top down, so this gives five pixels on and three off,
    // twice.
    case kDashedLine: line_pattern_ = 0xF8F8; break;
    case 4: line_pattern_ = pattern & 0xFFFF; break;  // user pattern
    default: line_pattern_ = 0xFFFF; break;
  }
  // A width other than kThickWidth is drawn one pixel wide.
  thickness_ = thickness == kThickWidth ? kThickWidth : kNormWidth;
}

void Graphics::SetTextStyle(int font, int direction, int size) {
  (void)font;
  (void)direction;
  // Only the size counts, held within 1 to 10; it multiplies the 8x8 glyph in both directions.
  text_size_ = size < 1 ? 1 : size > 10 ? 10 : size;
}

// Clips each pixel by itself and leaves Touch to the caller, so that a line touches the machine
// once and not once a pixel.
void Graphics::Plot(int x, int y, int c) {
  if (!OnScreen(x, y)) return;
  uint8_t& p = machine_.vga.pixels[PixelIndex(x, y)];
  // XOR with the same colour twice restores the pixel: 7 ^ 15 = 8, then 8 ^ 15 = 7.
  p = write_mode_ == kXorPut ? static_cast<uint8_t>((p ^ c) & 15) : static_cast<uint8_t>(c);
}

void Graphics::PutPixel(int x, int y, int c) {
  if (!OnScreen(x, y)) return;
  machine_.vga.pixels[PixelIndex(x, y)] = static_cast<uint8_t>(c & 15);
  machine_.Touch();
}

int Graphics::GetPixel(int x, int y) const {
  // Points off the screen read as black, which lets GetImage save a rectangle that hangs over the
  // edge.
  if (!OnScreen(x, y)) return 0;
  return machine_.vga.pixels[PixelIndex(x, y)];
}

void Graphics::Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  // A bar wholly outside ends up reversed by the clipping: x 700..800 becomes 700..639.
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y)
    std::memset(&machine_.vga.pixels[PixelIndex(x1, y)], fill_colour_,
                static_cast<size_t>(x2 - x1 + 1));
  machine_.Touch();
}

// One pixel wide line, shifted by `offset` across its main direction
// (thick lines are three of these side by side).
void Graphics::ThinLine(int x1, int y1, int x2, int y2, bool x_major, int offset) {
  if (x_major) {
    y1 += offset;
    y2 += offset;
  } else {
    x1 += offset;
    x2 += offset;
  }
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // err weighs the steps in x against those in y. From (0,0) to (4,2) it starts at 2 and the
  // pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
  int err = dx - dy;
  int x = x1, y = y1;
  for (int i = 0;; ++i) {
    // The pattern is counted from the start of the line, including pixels off the screen, so
    // clipping does not shift the dashes.
    if (line_pattern_ & (0x8000u >> (i & 15))) Plot(x, y, colour_);
    // Tested after plotting, so both ends are drawn and a line of no length gives one pixel.
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (thickness_ == kThickWidth) {
    // The copies are shifted in y for a flat line and in x for a steep one, so they share no pixel
    // and a thick XOR line can also be undone by drawing it again.
    for (int offset = -1; offset <= 1; ++offset) ThinLine(x1, y1, x2, y2, x_major, offset);
  } else {
    ThinLine(x1, y1, x2, y2, x_major, 0);
  }
  machine_.Touch();
}

void Graphics::LineTo(int x, int y) {
  Line(cp_.x, cp_.y, x, y);
  cp_ = {x, y};
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Line(x1, y1, x2, y1);
  // A rectangle one row high gets its line once; a second pass in XOR mode would wipe it out.
  if (y2 > y1) Line(x1, y2, x2, y2);
  // The sides leave out the corners, so that a rectangle drawn twice in
  // XOR mode disappears completely.
  if (y2 - y1 >= 2) {
    Line(x1, y1 + 1, x1, y2 - 1);
    if (x2 > x1) Line(x2, y1 + 1, x2, y2 - 1);
  }
}

void Graphics::FillPoly(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  int min_y = points[0].y, max_y = points[0].y;
  for (const Point& p : points) {
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  std::vector<int> xs;
  for (int y = std::max(min_y, 0); y <= std::min(max_y, kScreenHeight - 1); ++y) {
    xs.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point a = points[i], b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      const int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      // The lower end of an edge is left out, so a corner where one edge follows another downwards
      // counts once and the crossings stay in pairs. The outline below covers the last row.
      if (y < lo || y >= hi) continue;
      // Rounded intersection of the scan line with the edge.
      const int num = (y - a.y) * (b.x - a.x);
      const int den = b.y - a.y;
      // Rounds to the nearest pixel, halves away from a.x: for an edge from (0,0) to (3,2), row 1
      // gives (6 + 2) / 4 = 2.
      xs.push_back(a.x + (2 * num + (num * den >= 0 ? den : -den)) / (2 * den));
    }
    std::sort(xs.begin(), xs.end());
    // Fills between the first and second crossing, the third and fourth and so on, so areas
    // enclosed twice stay unfilled.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int from = std::max(xs[i], 0), to = std::min(xs[i + 1], kScreenWidth - 1);
      if (from <= to)
        std::memset(&machine_.vga.pixels[PixelIndex(from, y)],
                    fill_colour_, static_cast<size_t>(to - from + 1));
    }
  }
  // The outline comes after the fill, which would otherwise cover it, and closes the polygon from
  // the last point to the first.
  for (size_t i = 0; i < points.size(); ++i) {
    const Point a = points[i], b = points[(i + 1) % points.size()];
    Line(a.x, a.y, b.x, b.y);
  }
  machine_.Touch();
}

void Graphics::OutTextXY(int x, int y, const std::string& cp437) {
  const int s = text_size_;
  for (size_t i = 0; i < cp437.size(); ++i) {
    // The cast keeps codes from 128 up from becoming negative indices where char is signed.
    const auto& glyph = font_[static_cast<uint8_t>(cp437[i])];
    const int cx = x + static_cast<int>(i) * 8 * s;
    // Later characters lie further right still, so the loop can end; those off the left edge must
    // be passed over one by one.
    if (cx >= kScreenWidth) break;
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = glyph[static_cast<size_t>(row)];
      if (bits == 0) continue;
      for (int col = 0; col < 8; ++col) {
        // Only set bits are painted, so the background shows through between the strokes.
        if (!(bits & (0x80 >> col))) continue;
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < s; ++dx) {
            const int px = cx + col * s + dx, py = y + row * s + dy;
            if (OnScreen(px, py))
              machine_.vga.pixels[PixelIndex(px, py)] =
                  static_cast<uint8_t>(colour_);
          }
      }
    }
  }
  machine_.Touch();
}

void Graphics::OutText(const std::string& cp437) {
  OutTextXY(cp_.x, cp_.y, cp437);
  cp_.x += TextWidth(cp437);
}

int Graphics::TextWidth(const std::string& cp437) const {
  return static_cast<int>(cp437.size()) * 8 * text_size_;
}

void Graphics::ClearDevice() {
  machine_.vga.pixels.fill(0);
  cp_ = {0, 0};
  machine_.Touch();
}

uint32_t Graphics::FullImageSize(int x1, int y1, int x2, int y2) {
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (w <= 0 || h <= 0) return 0;
  // Four bytes of header and two at the end make the 6. A 10 x 3 rectangle needs 2 bytes a plane
  // row: 6 + 4 * 2 * 3 = 30.
  return 6 + 4 * static_cast<uint32_t>((w + 7) / 8) * static_cast<uint32_t>(h);
}

uint32_t Graphics::ImageSize(int x1, int y1, int x2, int y2) {
  const uint32_t size = FullImageSize(x1, y1, x2, y2);
  // The full screen needs 6 + 4 * 80 * 480 = 153606 bytes and so gives 0.
  return size >= 65536 ? 0 : size;
}

void Graphics::ReadPixels(int x1, int y1, int x2, int y2, uint8_t* out) const {
  const size_t w = static_cast<size_t>(x2 - x1 + 1);
  for (int y = y1; y <= y2; ++y, out += w) std::memcpy(out, &machine_.vga.pixels[PixelIndex(x1, y)], w);
}

void Graphics::WritePixels(int x1, int y1, int x2, int y2, const uint8_t* in) {
  const size_t w = static_cast<size_t>(x2 - x1 + 1);
  for (int y = y1; y <= y2; ++y, in += w) std::memcpy(&machine_.vga.pixels[PixelIndex(x1, y)], in, w);
  machine_.Touch();
}

void Graphics::GetImage(int x1, int y1, int x2, int y2, uint8_t* image) const {
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (w <= 0 || h <= 0) return;
  image[0] = static_cast<uint8_t>(w - 1);
  image[1] = static_cast<uint8_t>((w - 1) >> 8);
  image[2] = static_cast<uint8_t>(h - 1);
  image[3] = static_cast<uint8_t>((h - 1) >> 8);
  const int bpr = (w + 7) / 8;
  uint8_t* out = image + 4;
  // Eight pixels at a time: each colour's four plane bits sit in bit 0 of
  // the four bytes of a word, shifted to the pixel's place in its byte.
  static constexpr auto kSpread = [] {
    // Colour 5 has bits 0 and 2 set and becomes 0x00010001. This table hides the file's other
    // kSpread inside GetImage.
    std::array<uint32_t, 16> t{};
    for (uint32_t p = 0; p < 16; ++p)
      t[p] = (p & 1) | ((p >> 1) & 1) << 8 | ((p >> 2) & 1) << 16 | ((p >> 3) & 1) << 24;
    return t;
  }();
  for (int r = 0; r < h; ++r) {
    uint8_t* planes = out + static_cast<size_t>(r * 4 * bpr);
    const int y = y1 + r;
    for (int b = 0; b < bpr; ++b) {
      uint32_t acc = 0;
      // The last byte may cover fewer pixels: at width 10 the second one takes 2, and its other
      // bits stay 0.
      const int c0 = 8 * b, n = std::min(8, w - c0);
      for (int i = 0; i < n; ++i) acc |= kSpread[static_cast<size_t>(GetPixel(x1 + c0 + i, y) & 15)] << (7 - i);
      // Byte k of acc belongs to plane k; the four planes of a row lie bpr bytes apart.
      for (int k = 0; k < 4; ++k) planes[k * bpr + b] = static_cast<uint8_t>(acc >> (8 * k));
    }
  }
  uint8_t* tail = out + static_cast<size_t>(h * 4 * bpr);
  tail[0] = tail[1] = 0;
}

void Graphics::PutImage(int x, int y, const uint8_t* image, int mode) {
  // The size comes from the image itself, so the buffer must hold all the rows its header
  // announces.
  const int w = Get16(image) + 1, h = Get16(image + 2) + 1;
  const int bpr = (w + 7) / 8;
  const uint8_t* data = image + 4;
  for (int r = 0; r < h; ++r) {
    const int py = y + r;
    if (py < 0) continue;
    if (py >= kScreenHeight) break;
    const uint8_t* planes = data + static_cast<size_t>(r * 4 * bpr);
    uint8_t* row = &machine_.vga.pixels[static_cast<size_t>(py) * kScreenWidth];
    for (int b = 0; b < bpr; ++b) {
      // Plane k is shifted to bit k, so each byte of the word holds one pixel's colour: top bits
      // set in planes 0 and 2 give 5 in the lowest byte.
      const uint64_t eight = kSpread.v[planes[b]] | (kSpread.v[planes[bpr + b]] << 1) |
                             (kSpread.v[planes[2 * bpr + b]] << 2) |
                             (kSpread.v[planes[3 * bpr + b]] << 3);
      const int px = x + 8 * b;
      const int count = std::min(8, w - 8 * b);
      // Eight whole pixels on the screen go in one copy. Blocks cut by a screen edge, or by the
      // image's own width, take the loop below, which drops what falls outside.
      if (px >= 0 && px + count <= kScreenWidth && count == 8) {
        if (mode == kXorPut) {
          uint64_t old;
          std::memcpy(&old, row + px, 8);
          // XOR carries nothing between bytes, so one operation serves all eight pixels.
          old ^= eight;
          std::memcpy(row + px, &old, 8);
        } else {
          std::memcpy(row + px, &eight, 8);
        }
        continue;
      }
      for (int i = 0; i < count; ++i) {
        const int cx = px + i;
        if (cx < 0 || cx >= kScreenWidth) continue;
        const auto v = static_cast<uint8_t>((eight >> (8 * i)) & 15);
        row[cx] = mode == kXorPut ? static_cast<uint8_t>(row[cx] ^ v) : v;
      }
    }
  }
  machine_.Touch();
}

void Graphics::WritePlaneRow(int y, const uint8_t* const planes[4], int bytes) {
  if (y < 0 || y >= kScreenHeight) return;
  uint8_t* row = &machine_.vga.pixels[static_cast<size_t>(y) * kScreenWidth];
  // Limits the row to 80 bytes, the 640 pixels of the screen; each plane must supply that many or
  // the smaller number asked for.
  bytes = std::min(bytes, kScreenWidth / 8);
  for (int b = 0; b < bytes; ++b) {
    const uint64_t eight = kSpread.v[planes[0][b]] | (kSpread.v[planes[1][b]] << 1) |
                           (kSpread.v[planes[2][b]] << 2) | (kSpread.v[planes[3][b]] << 3);
    std::memcpy(row + 8 * b, &eight, 8);
  }
  machine_.Touch();
}

void Graphics::SetDacRegister(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  uint8_t* d = &machine_.vga.dac[static_cast<size_t>(index) * 3];
  // The mask keeps the low six bits and does not cap the value: 64 becomes 0, not 63.
  d[0] = red & 63;
  d[1] = green & 63;
  d[2] = blue & 63;
  machine_.Touch();
}

void Graphics::GetDacRegister(int index, uint8_t* red, uint8_t* green, uint8_t* blue) const {
  // The index wraps here, so 256 reads register 0, while SetDacRegister ignores such an index.
  const uint8_t* d = &machine_.vga.dac[static_cast<size_t>(index & 255) * 3];
  *red = d[0];
  *green = d[1];
  *blue = d[2];
}

}  // namespace spx::ui
