#include "tools/picture_painter.h"

#include "platform/headless/headless_machine.h"
#include "ui/frames.h"
#include "ui/pcx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace spx::tools {
namespace {

using ui::Graphics;

// Ordered dither thresholds: level L of 16 puts the second colour where the
// threshold is below L, so every level is an even, calm pattern.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

bool DitherSecond(int x, int y, int level) { return kBayer[y & 3][x & 3] < level; }

void FillBar(Graphics& g, int c, int x1, int y1, int x2, int y2) {
  g.SetFillStyle(1, c);
  g.Bar(x1, y1, x2, y2);
}

void Hline(Graphics& g, int c, int x1, int x2, int y) {
  g.SetColor(c);
  g.Line(x1, y, x2, y);
}

void Vline(Graphics& g, int c, int x, int y1, int y2) {
  g.SetColor(c);
  g.Line(x, y1, x, y2);
}

// Inside the ellipse of radii rx, ry turned by `degrees`; the half pixel
// makes small discs round instead of diamond-shaped.
struct Ellipse {
  double cx, cy, rx, ry, cos_a, sin_a;
  Ellipse(int x, int y, int rx_, int ry_, int degrees)
      : cx(x), cy(y), rx(rx_ + 0.5), ry(ry_ + 0.5) {
    const double a = degrees * std::numbers::pi / 180.0;
    cos_a = std::cos(a);
    sin_a = std::sin(a);
  }
  bool Inside(int x, int y) const {
    const double dx = x - cx, dy = y - cy;
    const double u = dx * cos_a + dy * sin_a, v = -dx * sin_a + dy * cos_a;
    return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
  }
  int Reach() const { return static_cast<int>(std::ceil(std::max(rx, ry))) + 1; }
};

void FillEllipse(Graphics& g, int c, const Ellipse& e) {
  const int reach = e.Reach();
  for (int y = static_cast<int>(e.cy) - reach; y <= static_cast<int>(e.cy) + reach; ++y)
    for (int x = static_cast<int>(e.cx) - reach; x <= static_cast<int>(e.cx) + reach; ++x)
      if (e.Inside(x, y)) g.PutPixel(x, y, c);
}

void OutlineEllipse(Graphics& g, int c, const Ellipse& e) {
  const int reach = e.Reach();
  for (int y = static_cast<int>(e.cy) - reach; y <= static_cast<int>(e.cy) + reach; ++y)
    for (int x = static_cast<int>(e.cx) - reach; x <= static_cast<int>(e.cx) + reach; ++x)
      if (e.Inside(x, y) && (!e.Inside(x - 1, y) || !e.Inside(x + 1, y) || !e.Inside(x, y - 1) ||
                             !e.Inside(x, y + 1)))
        g.PutPixel(x, y, c);
}

// Part of a circle from `from` to `to` degrees (0 = right, 90 = down).
void Arc(Graphics& g, int c, int cx, int cy, int r, int from, int to, bool dotted) {
  int last_x = -1, last_y = -1, n = 0;
  const int steps = std::max(8, 8 * r * std::abs(to - from) / 90);
  for (int i = 0; i <= steps; ++i) {
    const double a = (from + double(to - from) * i / steps) * std::numbers::pi / 180.0;
    const int x = cx + static_cast<int>(std::lround(r * std::cos(a)));
    const int y = cy + static_cast<int>(std::lround(r * std::sin(a)));
    if (x == last_x && y == last_y) continue;
    last_x = x;
    last_y = y;
    if (!dotted || (n++ % 3) == 0) g.PutPixel(x, y, c);
  }
}

// A glass wall: panes in light cyan with a white glint along the middle,
// a dark post every `step` pixels.
void Glass(Graphics& g, int x1, int y1, int x2, int y2, int step) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  FillBar(g, ui::colour::kLightCyan, x1, y1, x2, y2);
  const bool across = x2 - x1 >= y2 - y1;
  if (across) {
    Hline(g, ui::colour::kWhite, x1, x2, (y1 + y2) / 2);
    for (int x = x1; x <= x2; x += step)
      FillBar(g, ui::colour::kDarkGrey, x, y1, std::min(x + 2, x2), y2);
    FillBar(g, ui::colour::kDarkGrey, std::max(x1, x2 - 2), y1, x2, y2);
  } else {
    Vline(g, ui::colour::kWhite, (x1 + x2) / 2, y1, y2);
    for (int y = y1; y <= y2; y += step)
      FillBar(g, ui::colour::kDarkGrey, x1, y, x2, std::min(y + 2, y2));
    FillBar(g, ui::colour::kDarkGrey, x1, std::max(y1, y2 - 2), x2, y2);
  }
}

// A deterministic scatter, the same picture on every build.
struct Scatter {
  uint32_t state;
  explicit Scatter(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  int Next(int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
  }
};

using Bits = std::vector<std::vector<bool>>;

// A bitmap enlarged by `scale`: doubling steps that round off the stairs of
// diagonals, then plain repetition for what is left of the scale.
Bits Enlarge(Bits bits, int scale) {
  while (scale % 2 == 0) {
    const size_t h = bits.size(), w = bits[0].size();
    // A neighbour off the bitmap is clear; one before the first row or
    // column wraps round to a huge index, which is off the bitmap as well.
    auto at = [&](size_t y, size_t x) { return y < h && x < w && bits[y][x]; };
    Bits out(2 * h, std::vector<bool>(2 * w, false));
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x) {
        const bool p = at(y, x), a = at(y - 1, x), b = at(y, x + 1), c = at(y, x - 1),
                   d = at(y + 1, x);
        out[2 * y][2 * x] = (c == a && c != d && a != b) ? a : p;
        out[2 * y][2 * x + 1] = (a == b && a != c && b != d) ? b : p;
        out[2 * y + 1][2 * x] = (d == c && d != b && c != a) ? c : p;
        out[2 * y + 1][2 * x + 1] = (b == d && b != a && d != c) ? d : p;
      }
    bits = std::move(out);
    scale /= 2;
  }
  if (scale > 1) {
    const size_t h = bits.size(), w = bits[0].size(), n = static_cast<size_t>(scale);
    Bits out(h * n, std::vector<bool>(w * n, false));
    for (size_t y = 0; y < h * n; ++y)
      for (size_t x = 0; x < w * n; ++x) out[y][x] = bits[y / n][x / n];
    bits = std::move(out);
  }
  return bits;
}

// The 8x8 glyphs of a text side by side.
Bits Glyphs(const platform::Font8x8& font, const std::string& text) {
  Bits bits(8, std::vector<bool>(8 * text.size(), false));
  for (size_t i = 0; i < text.size(); ++i)
    for (size_t row = 0; row < 8; ++row)
      for (size_t col = 0; col < 8; ++col)
        bits[row][8 * i + col] = (font[static_cast<uint8_t>(text[i])][row] & (0x80 >> col)) != 0;
  return bits;
}

// Set bits in a blend from `top` at the first row to `bottom` at the last.
void DrawBits(Graphics& g, const Bits& bits, int top, int bottom, int x, int y) {
  const int h = static_cast<int>(bits.size());
  for (int r = 0; r < h; ++r) {
    const int level = h > 1 ? (16 * r + (h - 1) / 2) / (h - 1) : 0;
    const std::vector<bool>& row = bits[static_cast<size_t>(r)];
    for (size_t c = 0; c < row.size(); ++c)
      if (row[c]) {
        const int px = x + static_cast<int>(c), py = y + r;
        g.PutPixel(px, py, DitherSecond(px, py, level) ? bottom : top);
      }
  }
}

// A dot of size 1 (a pixel), 2 (a small cross) or 3 (a star of spines).
void Dot(Graphics& g, int c, int x, int y, int size) {
  g.PutPixel(x, y, c);
  if (size >= 2) {
    g.PutPixel(x - 1, y, c);
    g.PutPixel(x + 1, y, c);
    g.PutPixel(x, y - 1, c);
    g.PutPixel(x, y + 1, c);
  }
  if (size >= 3) {
    g.PutPixel(x - 2, y - 1, c);
    g.PutPixel(x + 2, y - 1, c);
    g.PutPixel(x - 1, y + 2, c);
    g.PutPixel(x + 1, y + 2, c);
  }
}

// Areoles of a globular cactus: the spiral in which the tubercles grow
// (successive ones a golden angle apart), squeezed into the body's ellipse.
void Areoles(Graphics& g, int c, int cx, int cy, int rx, int ry, int count, int size) {
  constexpr double kGoldenAngle = 2.399963229728653;
  for (int i = 0; i < count; ++i) {
    const double rho = std::sqrt((i + 0.5) / count);
    const double a = i * kGoldenAngle;
    const int x = cx + static_cast<int>(std::lround(rx * rho * std::cos(a)));
    const int y = cy + static_cast<int>(std::lround(ry * rho * std::sin(a)));
    Dot(g, c, x, y, size);
  }
}

// Six round petals and a centre.
void Flower(Graphics& g, int petal, int centre, int cx, int cy, int r) {
  const int pr = std::max(1, r / 2);
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3.0 + std::numbers::pi / 6.0;
    FillEllipse(g, petal,
                Ellipse(cx + static_cast<int>(std::lround((r - pr) * std::cos(a))),
                        cy + static_cast<int>(std::lround((r - pr) * std::sin(a))), pr, pr, 0));
  }
  FillEllipse(g, petal, Ellipse(cx, cy, r - pr, r - pr, 0));
  FillEllipse(g, centre, Ellipse(cx, cy, std::max(0, r / 3 - 1), std::max(0, r / 3 - 1), 0));
}

// A clay pot seen from the side: a rim, a body narrowing downwards, shaded
// on the right with a highlight on the left.
void Pot(Graphics& g, int body, int shade, int light, int cx, int top, int width, int height) {
  const int rim = std::max(3, height / 6);
  const int half = width / 2;
  FillBar(g, body, cx - half - 2, top, cx + half + 2, top + rim - 1);
  Hline(g, light, cx - half - 2, cx + half + 2, top);
  Hline(g, shade, cx - half - 2, cx + half + 2, top + rim - 1);
  FillBar(g, shade, cx + half - 2, top + 1, cx + half + 2, top + rim - 2);
  const int body_top = top + rim, body_bottom = top + height - 1;
  for (int y = body_top; y <= body_bottom; ++y) {
    const double t = body_bottom > body_top ? double(y - body_top) / (body_bottom - body_top) : 0;
    const int hw = static_cast<int>(std::lround(half * (1.0 - 0.22 * t)));
    const int left = cx - hw, right = cx + hw;
    Hline(g, body, left, right, y);
    const int shade_from = right - (2 * hw) * 3 / 10;
    Hline(g, shade, shade_from, right, y);
    const int hi = left + (2 * hw) / 6;
    Hline(g, light, hi, hi + 1, y);
  }
  Hline(g, shade, cx - half + 2, cx + half - 2, body_top);
}

void Bed(Graphics& g, const MapGrid& grid, const Command& c) {
  const PixelRect r = CellPixels(grid, c.cells);
  const int fill = c.n[0], tick = c.n[1], s = grid.cell;
  FillBar(g, fill, r.x1, r.y1, r.x2, r.y2);
  // A raised edge: dark outline, lit from the top left.
  g.SetColor(ui::colour::kBlack);
  g.Rectangle(r.x1, r.y1, r.x2, r.y2);
  Hline(g, ui::colour::kWhite, r.x1 + 1, r.x2 - 1, r.y1 + 1);
  Vline(g, ui::colour::kWhite, r.x1 + 1, r.y1 + 1, r.y2 - 1);
  Hline(g, tick, r.x1 + 1, r.x2 - 1, r.y2 - 1);
  Vline(g, tick, r.x2 - 1, r.y1 + 1, r.y2 - 1);
  // A small cross where four cells meet, short notches on the edge: enough
  // to count cells without drawing a grid over the plants.
  for (int x = r.x1 + s; x < r.x2; x += s) {
    Vline(g, tick, x, r.y1 + 2, r.y1 + 3);
    Vline(g, tick, x, r.y2 - 3, r.y2 - 2);
  }
  for (int y = r.y1 + s; y < r.y2; y += s) {
    Hline(g, tick, r.x1 + 2, r.x1 + 3, y);
    Hline(g, tick, r.x2 - 3, r.x2 - 2, y);
  }
  for (int x = r.x1 + s; x < r.x2; x += s)
    for (int y = r.y1 + s; y < r.y2; y += s) {
      Hline(g, tick, x - 2, x + 2, y);
      Vline(g, tick, x, y - 2, y + 2);
    }
}

void Bench(Graphics& g, const MapGrid& grid, const Command& c) {
  const PixelRect r = CellPixels(grid, c.cells);
  const int fill = c.n[0], edge = c.n[1], s = grid.cell;
  FillBar(g, fill, r.x1, r.y1, r.x2, r.y2);
  g.SetColor(edge);
  g.Rectangle(r.x1, r.y1, r.x2, r.y2);
  g.Rectangle(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1);
  // The table's grating: a dotted line between cells.
  for (int x = r.x1 + s; x < r.x2; x += s)
    for (int y = r.y1 + 3; y < r.y2 - 2; y += 2) g.PutPixel(x, y, edge);
  for (int y = r.y1 + s; y < r.y2; y += s)
    for (int x = r.x1 + 3; x < r.x2 - 2; x += 2) g.PutPixel(x, y, edge);
}

void Path(Graphics& g, const MapGrid& grid, const Command& c) {
  const PixelRect r = CellPixels(grid, c.cells);
  const int fill = c.n[0], joint = c.n[1], s = grid.cell;
  FillBar(g, fill, r.x1, r.y1, r.x2, r.y2);
  // One slab per cell, every other row of slabs set off by half a slab.
  for (int y = r.y1; y <= r.y2; y += s) {
    if (y > r.y1) Hline(g, joint, r.x1, r.x2, y);
    const int row = (y - r.y1) / s;
    const int shift = (row % 2) ? s / 2 : 0;
    for (int x = r.x1 + s - shift; x < r.x2; x += s)
      if (x > r.x1) Vline(g, joint, x, y + (y > r.y1 ? 1 : 0), std::min(y + s - 1, r.y2));
  }
}

// One square pot in every cell, seen from above: the rim, the soil and a
// round plant in it.
void Pots(Graphics& g, const MapGrid& grid, const Command& c) {
  const int s = grid.cell;
  const int inset = s * 3 / 20, plant = s / 6;
  for (int row = c.cells.row1; row <= c.cells.row2; ++row)
    for (int col = c.cells.col1; col <= c.cells.col2; ++col) {
      const int x1 = col * s + inset, y1 = row * s + inset;
      const int x2 = (col + 1) * s - 1 - inset, y2 = (row + 1) * s - 1 - inset;
      FillBar(g, c.n[0], x1, y1, x2, y2);
      FillBar(g, c.n[1], x1 + 2, y1 + 2, x2 - 2, y2 - 2);
      const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
      FillEllipse(g, c.n[2], Ellipse(cx, cy, plant, plant, 0));
    }
}

// Seedlings: two rows of two in every cell.
void Sown(Graphics& g, const MapGrid& grid, const Command& c) {
  const int s = grid.cell;
  for (int row = c.cells.row1; row <= c.cells.row2; ++row)
    for (int col = c.cells.col1; col <= c.cells.col2; ++col)
      for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) Dot(g, c.n[0], col * s + i * s / 3, row * s + j * s / 3, 2);
}

void Label(Graphics& g, const MapGrid& grid, const Command& c) {
  const PixelRect r = CellPixels(grid, c.cells);
  const int size = c.n[1];
  g.SetTextStyle(0, 0, size);
  g.SetColor(c.n[0]);
  const int w = g.TextWidth(c.text), h = 8 * size;
  g.OutTextXY(r.x1 + (r.x2 - r.x1 + 1 - w) / 2, r.y1 + (r.y2 - r.y1 + 1 - h) / 2, c.text);
  g.SetTextStyle(0, 0, 1);
}

void Legend(Graphics& g, const MapGrid& grid, const Command& c) {
  PixelRect r = CellPixels(grid, c.cells);
  r = {r.x1 + 3, r.y1 + 3, r.x2 - 3, r.y2 - 3};
  FillBar(g, ui::colour::kWhite, r.x1, r.y1, r.x2, r.y2);
  g.SetColor(ui::colour::kBlack);
  g.Rectangle(r.x1, r.y1, r.x2, r.y2);
  g.SetTextStyle(0, 0, 1);
  g.OutTextXY(r.x1 + (r.x2 - r.x1 + 1 - g.TextWidth(c.text)) / 2, r.y1 + 4, c.text);
  Hline(g, ui::colour::kBlack, r.x1 + 4, r.x2 - 4, r.y1 + 13);
  int y = r.y1 + 17;
  for (const LegendEntry& e : c.entries) {
    FillBar(g, e.colour, r.x1 + 4, y, r.x1 + 15, y + 7);
    g.SetColor(ui::colour::kBlack);
    g.Rectangle(r.x1 + 4, y, r.x1 + 15, y + 7);
    g.OutTextXY(r.x1 + 20, y, e.text);
    y += 10;
  }
}

// The picture's commands in four kinds, each painting the ones it knows:
// true when the command was one of them.

// Lines and plain shapes in picture pixels.
bool RunShape(Graphics& g, const Command& c) {
  const std::vector<int>& n = c.n;
  const std::string& op = c.op;
  if (op == "clear") {
    FillBar(g, n[0], 0, 0, kPictureWidth - 1, kPictureHeight - 1);
  } else if (op == "bar") {
    FillBar(g, n[0], n[1], n[2], n[3], n[4]);
  } else if (op == "rect") {
    g.SetColor(n[0]);
    g.Rectangle(n[1], n[2], n[3], n[4]);
  } else if (op == "line") {
    const bool dashed = std::find(c.words.begin(), c.words.end(), "dashed") != c.words.end();
    const bool thick = std::find(c.words.begin(), c.words.end(), "thick") != c.words.end();
    g.SetLineStyle(dashed ? ui::kDashedLine : ui::kSolidLine, 0,
                   thick ? ui::kThickWidth : ui::kNormWidth);
    g.SetColor(n[0]);
    g.Line(n[1], n[2], n[3], n[4]);
    g.SetLineStyle(ui::kSolidLine, 0, ui::kNormWidth);
  } else if (op == "pixel") {
    g.PutPixel(n[1], n[2], n[0]);
  } else if (op == "poly") {
    std::vector<ui::Point> pts;
    for (size_t i = 1; i + 1 < n.size(); i += 2) pts.push_back({n[i], n[i + 1]});
    g.SetFillStyle(1, n[0]);
    g.SetColor(n[0]);
    g.FillPoly(pts);
  } else if (op == "disc") {
    FillEllipse(g, n[0], Ellipse(n[1], n[2], n[3], n[3], 0));
  } else if (op == "circle") {
    OutlineEllipse(g, n[0], Ellipse(n[1], n[2], n[3], n[3], 0));
  } else if (op == "arc") {
    Arc(g, n[0], n[1], n[2], n[3], n[4], n[5], !c.words.empty());
  } else if (op == "glass") {
    Glass(g, n[0], n[1], n[2], n[3], n[4]);
  } else if (op == "oval") {
    FillEllipse(g, n[0], Ellipse(n[1], n[2], n[3], n[4], n.size() > 5 ? n[5] : 0));
  } else if (op == "ellipse") {
    OutlineEllipse(g, n[0], Ellipse(n[1], n[2], n[3], n[4], n.size() > 5 ? n[5] : 0));
  } else {
    return false;
  }
  return true;
}

// Shaded areas, text and bitmaps.
bool RunFillOrText(Graphics& g, const platform::Font8x8& font, const Command& c) {
  const std::vector<int>& n = c.n;
  const std::string& op = c.op;
  if (op == "gradient") {
    const int y1 = std::min(n[3], n[5]), y2 = std::max(n[3], n[5]);
    const int x1 = std::min(n[2], n[4]), x2 = std::max(n[2], n[4]);
    for (int y = y1; y <= y2; ++y) {
      const int level = y2 > y1 ? (16 * (y - y1) + (y2 - y1) / 2) / (y2 - y1) : 0;
      for (int x = x1; x <= x2; ++x) g.PutPixel(x, y, DitherSecond(x, y, level) ? n[1] : n[0]);
    }
  } else if (op == "dither") {
    for (int y = std::min(n[4], n[6]); y <= std::max(n[4], n[6]); ++y)
      for (int x = std::min(n[3], n[5]); x <= std::max(n[3], n[5]); ++x)
        g.PutPixel(x, y, DitherSecond(x, y, n[2]) ? n[1] : n[0]);
  } else if (op == "speckle") {
    Scatter s(static_cast<uint32_t>(n[2]));
    const int x1 = std::min(n[3], n[5]), x2 = std::max(n[3], n[5]);
    const int y1 = std::min(n[4], n[6]), y2 = std::max(n[4], n[6]);
    for (int i = 0; i < n[1]; ++i) {
      const int x = x1 + s.Next(x2 - x1 + 1), y = y1 + s.Next(y2 - y1 + 1);
      g.PutPixel(x, y, n[0]);
    }
  } else if (op == "text" || op == "ctext") {
    g.SetTextStyle(0, 0, n[1]);
    g.SetColor(n[0]);
    const int x = op == "ctext" ? n[2] - g.TextWidth(c.text) / 2 : n[2];
    g.OutTextXY(x, n[3], c.text);
    g.SetTextStyle(0, 0, 1);
  } else if (op == "bigtext" || op == "cbigtext") {
    const int w = static_cast<int>(c.text.size()) * 8 * n[2];
    const int x = op == "cbigtext" ? n[3] - w / 2 : n[3];
    DrawBits(g, Enlarge(Glyphs(font, c.text), n[2]), n[0], n[1], x, n[4]);
  } else if (op == "bitmap" || op == "cbitmap") {
    Bits bits;
    for (const std::string& row : c.rows) {
      bits.emplace_back();
      for (char ch : row) bits.back().push_back(ch == '#');
    }
    const int w = static_cast<int>(c.rows[0].size()) * n[2];
    DrawBits(g, Enlarge(bits, n[2]), n[0], n[1], op == "cbitmap" ? n[3] - w / 2 : n[3], n[4]);
  } else {
    return false;
  }
  return true;
}

// The program's window parts and the drawn plants and pots.
bool RunFigure(Graphics& g, const Command& c) {
  const std::vector<int>& n = c.n;
  const std::string& op = c.op;
  if (op == "panel") {
    ui::DrawPanel(g, n[0], n[1], n[2], n[3], false);
  } else if (op == "bevel") {
    ui::DrawBevel(g, n[0], n[1], n[2], n[3], c.words[0] == "pressed");
  } else if (op == "areoles") {
    Areoles(g, n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
  } else if (op == "dots") {
    // Areoles along a rib: one every `step` pixels from the first point.
    const double len = std::hypot(n[3] - n[1], n[4] - n[2]);
    for (double d = 0; d <= len + 0.01; d += n[5]) {
      const double t = len > 0 ? d / len : 0;
      Dot(g, n[0], n[1] + static_cast<int>(std::lround(t * (n[3] - n[1]))),
          n[2] + static_cast<int>(std::lround(t * (n[4] - n[2]))), n[6]);
    }
  } else if (op == "flower") {
    Flower(g, n[0], n[1], n[2], n[3], n[4]);
  } else if (op == "pot") {
    Pot(g, n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
  } else {
    return false;
  }
  return true;
}

// The collector's map: commands on its cells.
bool RunMapCells(Graphics& g, const PictureSource& src, const Command& c) {
  const std::vector<int>& n = c.n;
  const std::string& op = c.op;
  if (op == "cells") {
    const PixelRect r = CellPixels(*src.map, c.cells);
    FillBar(g, n[0], r.x1, r.y1, r.x2, r.y2);
  } else if (op == "bed") {
    Bed(g, *src.map, c);
  } else if (op == "bench") {
    Bench(g, *src.map, c);
  } else if (op == "path") {
    Path(g, *src.map, c);
  } else if (op == "pots") {
    Pots(g, *src.map, c);
  } else if (op == "gravel") {
    // Grit scattered over the cells, kept off their edges.
    const PixelRect r = CellPixels(*src.map, c.cells);
    Scatter s(static_cast<uint32_t>(n[2]));
    for (int i = 0; i < n[1]; ++i)
      g.PutPixel(r.x1 + 3 + s.Next(r.x2 - r.x1 - 5), r.y1 + 3 + s.Next(r.y2 - r.y1 - 5), n[0]);
  } else if (op == "sown") {
    Sown(g, *src.map, c);
  } else if (op == "label") {
    Label(g, *src.map, c);
  } else if (op == "legend") {
    Legend(g, *src.map, c);
  } else {
    return false;
  }
  return true;
}

void Run(Graphics& g, const PictureSource& src, const platform::Font8x8& font, const Command& c) {
  g.SetWriteMode(ui::kCopyPut);
  g.SetLineStyle(ui::kSolidLine, 0, ui::kNormWidth);
  // An unknown command paints nothing.
  (void)(RunShape(g, c) || RunFillOrText(g, font, c) || RunFigure(g, c) || RunMapCells(g, src, c));
  g.SetColor(ui::colour::kBlack);
}

int Luma(const platform::Vga& vga, int colour) {
  const uint8_t* d = &vga.dac[static_cast<size_t>(platform::DacOf(colour)) * 3];
  return (299 * d[0] + 587 * d[1] + 114 * d[2]) * 4 / 1000;  // 0..255
}

// The colour of a pixel; x and y are on the picture.
int PixelAt(const platform::Vga& vga, int x, int y) {
  return vga.pixels[static_cast<size_t>(y * kPictureWidth + x)];
}

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

bool CheckPanel(const platform::Vga& vga, int x1, int y1, int x2, int y2, const char* what,
                std::string* error) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const bool border = x <= x1 + 1 || x >= x2 - 1 || y <= y1 + 1 || y >= y2 - 1;
      const int want = border ? ui::colour::kBlue : ui::colour::kLightGrey;
      const int got = PixelAt(vga, x, y);
      if (got != want) {
        *error = std::string(what) + " is not the window panel at " + At(x, y) + ": colour " +
                 std::to_string(got) + " where the program expects " + std::to_string(want);
        return false;
      }
    }
  return true;
}

}  // namespace

void PaintPicture(const PictureSource& source, Graphics& g, const platform::Font8x8& font) {
  for (int i = 0; const auto& rgb : source.palette)
    g.SetDacRegister(platform::DacOf(i++), rgb[0] / 4, rgb[1] / 4, rgb[2] / 4);
  for (const Command& c : source.commands) Run(g, source, font, c);
  g.SetWriteMode(ui::kCopyPut);
  g.SetColor(ui::colour::kBlack);
}

bool CheckPictureRules(const PictureSource& source, const platform::Vga& vga, std::string* error) {
  std::string why;
  auto pixel = [&](int x, int y) { return PixelAt(vga, x, y); };
  if (source.map) {
    // The browse screen draws only its buttons and fields over these.
    if (!CheckPanel(vga, 569, 0, 639, 479, "the key-bar column", &why) ||
        !CheckPanel(vga, 0, 446, 567, 479, "the status panel", &why)) {
      *error = source.file + ": " + why;
      return false;
    }
    for (int y = 0; y < kPictureHeight; ++y)
      for (int x = 566; x <= 568; ++x) {
        if (x <= 567 && y >= 446) continue;  // the status panel
        const int c = pixel(x, y);
        if (c != ui::colour::kBlack && c != ui::colour::kBrown) {
          *error = source.file + ": the strip left of the key bar must be black or brown, " +
                   "colour " + std::to_string(c) + " at " + At(x, y);
          return false;
        }
      }
    return true;
  }
  // The version text goes here in white with a black shadow.
  for (int y = 212; y <= 275; ++y)
    for (int x = 120; x <= 520; ++x)
      if (Luma(vga, pixel(x, y)) > 80) {
        *error = source.file + ": the band of the version text must stay dark, colour " +
                 std::to_string(pixel(x, y)) + " at " + At(x, y) + " is too bright";
        return false;
      }
  // The key prompt's box goes here.
  for (int y = 455; y <= 475; ++y)
    for (int x = 555; x <= 635; ++x)
      if (pixel(x, y) != pixel(555, 455)) {
        *error = source.file + ": the corner of the key prompt (555,455)-(635,475) must be " +
                 "plain, colour " + std::to_string(pixel(x, y)) + " at " + At(x, y);
        return false;
      }
  return true;
}

void DrawExampleMarker(const PictureSource& source, Graphics& g) {
  if (!source.map || !source.marker) return;
  const int c = source.map->cell;
  const CellRect& m = *source.marker;
  // The browse screen's rectangle runs to the first pixel of the next cell.
  const int x1 = c * m.col1, x2 = c * (m.col2 + 1), y1 = c * m.row1, y2 = c * (m.row2 + 1);
  g.SetWriteMode(ui::kXorPut);
  g.SetColor(ui::colour::kGreen);
  for (int y = y1; y <= y2; ++y) g.Line(x1, y, x2, y);
  g.SetWriteMode(ui::kCopyPut);
  g.SetColor(ui::colour::kBlack);
}

IndexPicture ScreenPicture(const platform::Vga& vga) {
  IndexPicture p;
  p.width = platform::kScreenWidth;
  p.height = platform::kScreenHeight;
  p.pixels.assign(vga.pixels.begin(), vga.pixels.end());
  return p;
}

bool OpenPictureScreen(Graphics& g, std::string* error) {
  if (g.RegisterDriver() != ui::gr::kOk) {
    *error = "the graphics surface has no font: " + g.driver_error();
    return false;
  }
  if (g.InitGraph() != ui::gr::kOk) {
    *error = "the graphics surface cannot be opened";
    return false;
  }
  return true;
}

bool ReadsBackAsDrawn(const std::vector<uint8_t>& file, const platform::Vga& drawn, const std::string& name,
                      std::string* error) {
  platform::HeadlessMachine m({});
  Graphics g(m);
  if (!OpenPictureScreen(g, error)) return false;
  if (ui::DecodePcxBytes(g, file) != ui::PcxError::kNone) {
    *error = name + ": the loader refuses the written file";
    return false;
  }
  if (m.vga.pixels != drawn.pixels) {
    *error = name + ": the loader shows another picture than the one drawn";
    return false;
  }
  for (int i = 0; i < 16; ++i) {
    const size_t r = static_cast<size_t>(platform::DacOf(i)) * 3;  // a register, 0 to 63
    if (!std::equal(&m.vga.dac[r], &m.vga.dac[r + 3], &drawn.dac[r])) {
      *error = name + ": the loader sets colour " + std::to_string(i) + " differently";
      return false;
    }
  }
  return true;
}

}  // namespace spx::tools
