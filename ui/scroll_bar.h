// The scroll bar beside a list: a black outline, four buttons of 11 rows
// each (Home and PgUp above the track, PgDn and End below it, arrows on
// the paging ones, on all four where the layout says) and the thumb,
// which shows where the highlight lies in the whole list. A click on it
// stands for the key of the part it hit.
#pragma once

#include <cstdint>

#include "ui/graphics.h"

namespace spx::ui {

struct ScrollBarLayout {
  Rect outline;
  int button_x1, button_x2;  // the buttons' columns
  int track_x1, track_x2;    // the track's and the thumb's, and where a click counts
  int top;                   // the Home button's top row
  int bottom;                // the End button's bottom row
  int arrow_height;          // of the arrows on PgUp and PgDn
  int thumb_travel;          // how far the thumb moves down over the whole list
  // Arrows on Home and End too, pointing to the list's ends.
  bool end_arrows = false;
  // The thumb stops at the track's end; without, it may run over the PgDn
  // button (the dictionary's).
  bool thumb_in_track = true;
};

class ScrollBar {
 public:
  ScrollBar(Graphics& g, const ScrollBarLayout& layout) : g_(g), l_(layout), thumb_y_(TrackTop() + 1) {}

  // The outline, the buttons and their arrows. Colour ends black.
  void DrawFrame();
  // The track cleared, without a thumb.
  void ClearTrack();
  // The track cleared and the thumb drawn `index / span` of the way down
  // (at the top when span is below 1), never below the track's end.
  void DrawThumb(int index, int span);

  // The key a click stands for: Home, PgUp, Up above the thumb's middle,
  // Down from there, PgDn, End; 0 off the bar. The thumb is where it was
  // last drawn.
  uint8_t KeyAt(int x, int y) const;

 private:
  int TrackTop() const { return l_.top + 22; }
  int TrackBottom() const { return l_.bottom - 22; }

  Graphics& g_;
  ScrollBarLayout l_;
  int thumb_y_;
};

}  // namespace spx::ui
