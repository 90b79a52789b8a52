/*
 * Builds both boxes the same way: a grey body first, then DoubleEdges on top of it. The lines
 * follow the line style and write mode already set in Graphics.
 */
#include "ui/frames.h"

namespace spx::ui {
namespace {

// Two lines along each edge: the inner ones one pixel in and shorter.
void DoubleEdges(Graphics& g, int x1, int y1, int x2, int y2, int top_left, int bottom_right) {
  g.SetColor(top_left);
  g.Line(x1, y1, x2, y1);
  g.Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  g.Line(x1, y1, x1, y2);
  g.Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
  // Drawn second, so the top right and bottom left corners take this colour.
  g.SetColor(bottom_right);
  g.Line(x1, y2, x2, y2);
  g.Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  g.Line(x2, y1, x2, y2);
  g.Line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
  g.SetColor(colour::kBlack);
}

}  // namespace

void DrawPanel(Graphics& g, int x1, int y1, int x2, int y2, bool shadow) {
  if (shadow) {
    g.SetFillStyle(1, colour::kBlack);
    // The shadow shares column x2 and row y2 with the body, which is painted over it and leaves
    // nine pixels showing.
    g.Bar(x2, y1 + 9, x2 + 9, y2);
    g.Bar(x1 + 9, y2, x2 + 9, y2 + 9);
  }
  g.SetFillStyle(1, colour::kLightGrey);
  g.Bar(x1, y1, x2, y2);
  DoubleEdges(g, x1, y1, x2, y2, colour::kBlue, colour::kBlue);
}

void DrawBevel(Graphics& g, int x1, int y1, int x2, int y2, bool pressed) {
  g.SetFillStyle(1, colour::kLightGrey);
  g.Bar(x1, y1, x2, y2);
  DoubleEdges(g, x1, y1, x2, y2, pressed ? colour::kBlack : colour::kWhite,
              pressed ? colour::kWhite : colour::kBlack);
}

}  // namespace spx::ui
