/*
 * Draws a list's scroll bar and turns a click on it into a key code, both from the same row
 * offsets to top and bottom. DrawThumb leaves the thumb's top row in thumb_y_, and KeyAt splits
 * the track there. A change to the button heights must therefore reach DrawFrame, KeyAt and the
 * track's limits together.
 */
#include "ui/scroll_bar.h"

#include <algorithm>

#include "base/keys.h"
#include "ui/frames.h"

namespace spx::ui {

void ScrollBar::DrawFrame() {
  const int x1 = l_.button_x1, x2 = l_.button_x2, top = l_.top, bottom = l_.bottom;
  g_.SetColor(colour::kBlack);
  g_.Rectangle(l_.outline.x1, l_.outline.y1, l_.outline.x2, l_.outline.y2);
  DrawBevel(g_, x1, top, x2, top + 10, false);
  DrawBevel(g_, x1, top + 11, x2, top + 21, false);
  DrawBevel(g_, x1, bottom - 21, x2, bottom - 11, false);
  DrawBevel(g_, x1, bottom - 10, x2, bottom, false);
  g_.SetColor(colour::kBlack);
  g_.SetFillStyle(1, colour::kBlack);
  const int cx = (l_.track_x1 + l_.track_x2) / 2, h = l_.arrow_height;
  const int up = top + 13, down = bottom - 13;  // the arrows' points
  g_.FillPoly({{cx, up}, {cx - 3, up + h}, {cx + 3, up + h}});
  g_.FillPoly({{cx, down}, {cx - 3, down - h}, {cx + 3, down - h}});
  if (!l_.end_arrows) return;
  const int home = top + 2, end = bottom - 2;
  g_.FillPoly({{cx, home}, {cx - 3, home + h}, {cx + 3, home + h}});
  g_.FillPoly({{cx, end}, {cx - 3, end - h}, {cx + 3, end - h}});
}

void ScrollBar::ClearTrack() {
  g_.SetFillStyle(1, colour::kLightGrey);
  g_.Bar(l_.track_x1, TrackTop(), l_.track_x2, TrackBottom());
}

void ScrollBar::DrawThumb(int index, int span) {
  ClearTrack();
  // Index 25 of span 100 with a thumb_travel of 200 gives 50. The test also keeps a span of 0 out
  // of the division.
  const int travel = span >= 1 ? static_cast<int>(static_cast<double>(index) / span * l_.thumb_travel) : 0;
  thumb_y_ = TrackTop() + 1 + travel;
  // The thumb is 16 rows high, so at this limit its last row lies on the track's last.
  if (l_.thumb_in_track) thumb_y_ = std::min(thumb_y_, TrackBottom() - 15);
  DrawBevel(g_, l_.track_x1, thumb_y_, l_.track_x2, thumb_y_ + 15, false);
}

uint8_t ScrollBar::KeyAt(int x, int y) const {
  namespace key = base::key;
  if (x < l_.track_x1 || x > l_.track_x2 || y < l_.top || y > l_.bottom) return 0;
  if (y <= l_.top + 10) return key::kHome;
  if (y <= l_.top + 21) return key::kPgUp;
  if (y >= l_.bottom - 10) return key::kEnd;
  if (y >= l_.bottom - 21) return key::kPgDn;
  return y < thumb_y_ + 8 ? key::kUp : key::kDown;
}

}  // namespace spx::ui
