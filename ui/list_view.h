// A list in a window: rows on a magenta ground, one of them highlighted,
// moved by Up, Down, Home, End, PgUp and PgDn, a jump to an entry (the
// letter keys of a list sorted by name) and clicks on its rows. Where it
// stands and what a key does to that is decided apart from the drawing,
// so a list's keys are tested without a screen; the rows' text is the
// window's own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/graphics.h"

namespace spx::ui {

struct ListPosition {
  int top = 0;  // entry shown in row 1
  int row = 1;  // highlighted row, from 1
  bool operator==(const ListPosition&) const = default;
};

// Entry j (clamped to the list) on the second row, on the first when it is
// the first entry and on the last row when it is the last; a list shorter
// than the window keeps its first entry on top.
ListPosition PlaceEntry(int j, int count, int rows);

// What the keys do at the ends of a list. The windows of the collection
// differ there, and each keeps its own way.
enum class ListKeys : uint8_t {
  // Up, Down, Home and End; Up on the first entry and Down on the last
  // earn the error beep (the map objects).
  kStopping,
  // The same with PgUp and PgDn: PgUp turns a page back while the window
  // lies more than a page below the top, else goes home; PgDn turns a page
  // on while two entries or more lie beyond that page, else goes to the
  // end; both beep when they find the highlight at that end (PgDn: on
  // the last row) (the family list).
  kStoppingPaged,
  // Every moving key moves freely, then the list is put back between its
  // ends with a beep for each step taken back (the plant list). Clamp does
  // that again after any other key the window takes: an empty list beeps
  // every time.
  kClamping,
  // Up on the first entry goes round to the last and Down on the last to
  // the first; every entry is shown (the file picker).
  kWrapping,
  // The first entry stands on row 1 of its own, whatever the top; the rows
  // below it scroll through the rest, which are reached from row 1 only
  // with the list at its top (the dictionary's accepted name above its
  // synonyms). Up and Down beep at the ends. PgUp turns a page back while
  // the window lies a page or more below the top (or less, with the
  // highlight on the last row), else goes home, beeping there. PgDn turns
  // a page on while the list's room (SetRoom) holds two pages more below
  // the window; else it beeps on the last row and goes to the end from any
  // other; a page turned past the last entry goes to the end with a beep
  // more, and one turned from row 1 lands on row 2. A click past the last
  // entry takes the highlight to the end.
  kHeaded,
};

struct ListStep {
  bool taken = false;  // the key is one of the list's
  int beeps = 0;       // error beeps it earned, to be sounded by the window
};

enum class ListClick : uint8_t {
  kMissed,       // not on the rows
  kOnHighlight,  // on the highlighted row
  kMoved,        // the highlight moved there
  kNoEntry,      // on a row without an entry
};

struct ListLayout {
  int rows;      // rows on screen
  Rect ground;   // the magenta the rows are drawn on
  int pitch;     // from one row to the next
  // Row r's band (its highlight) runs from band_x1 to band_x2 and from
  // band_y0 + r * pitch down band_height rows more; its text stands at
  // text_x, text_y0 + r * pitch.
  int band_x1, band_x2, band_y0, band_height;
  int text_x, text_y0;
  // Where a click picks a row: row r from click_y0 + r * click_pitch.
  Rect click;
  int click_y0, click_pitch;
};

// One row as the window draws it.
struct ListRow {
  int row;       // from 1
  int entry;     // may lie past the list's end
  bool highlighted;
  Rect band;
  int text_x, text_y;
};

class ListView {
 public:
  ListView(Graphics& g, const ListLayout& layout, ListKeys keys, int count, ListPosition start = {});

  // --- where it stands ---
  int count() const { return count_; }
  void SetCount(int count) { count_ = count; }
  // kHeaded: how many entries the list has room for, shown or not.
  void SetRoom(int room) { room_ = room; }
  const ListPosition& position() const { return pos_; }
  void SetPosition(ListPosition position) { pos_ = position; }
  int entry() const { return pos_.top + pos_.row - 1; }
  int rows() const { return l_.rows; }

  // The key step: what key does to the position.
  ListStep Key(uint8_t key);
  // kClamping: the position put back between the list's ends after `key`
  // (0 for a click, which earns no beep); the beeps it earned.
  int Clamp(uint8_t key);
  // Entry j placed as PlaceEntry places it.
  void JumpTo(int j) { pos_ = PlaceEntry(j, count_, l_.rows); }
  // A click at (x, y) on the rows.
  ListClick Click(int x, int y);

  // --- drawing ---
  Rect Band(int row) const;
  void FillGround();
  void FillBand(int row, int colour);
  // Row r (from 1) with the entry it shows.
  ListRow Row(int row) const;
  // Every row of the window, from the top.
  void DrawRows(const std::function<void(const ListRow&)>& draw) const;
  // The highlighted row's band turned magenta under its own pixels, which
  // are kept so that Unhighlight puts them back.
  void Highlight();
  void Unhighlight();
  // Forgets the kept pixels without drawing: the window under them is gone.
  void DropHighlight() { saved_band_.clear(); }

 private:
  ListStep StoppingKey(uint8_t key, bool paged);
  ListStep ClampingKey(uint8_t key);
  ListStep WrappingKey(uint8_t key);
  ListStep HeadedKey(uint8_t key);
  ListClick HeadedClick(int x, int y);
  void Home() { pos_ = {0, 1}; }
  void End();
  void HeadedEnd();

  Graphics& g_;
  ListLayout l_;
  ListKeys keys_;
  int count_;
  int room_ = 0;
  ListPosition pos_;
  std::vector<uint8_t> saved_band_;
  int saved_row_ = 1;
};

}  // namespace spx::ui
