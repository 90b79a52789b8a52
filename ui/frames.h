// The two boxes every screen is built from: the window panel and the grey
// 3-D bevel. Shared by the windows and by the tool that draws the pictures
// (which carry the same panels the program draws over them).
#pragma once

#include "ui/graphics.h"

namespace spx::ui {

// Light grey body, a double blue border (the inner lines one pixel shorter
// at each end), with shadow a black band right and below. Colour ends black.
void DrawPanel(Graphics& g, int x1, int y1, int x2, int y2, bool shadow);

// Light grey box, white top and left edges and black bottom and right ones
// when raised, the other way round when pressed. Colour ends black.
void DrawBevel(Graphics& g, int x1, int y1, int x2, int y2, bool pressed);

}  // namespace spx::ui
