#include "ui/list_view.h"

#include <algorithm>

#include "base/keys.h"

namespace spx::ui {

namespace key = base::key;

ListPosition PlaceEntry(int j, int count, int rows) {
  if (count <= 0) return {};
  j = std::clamp(j, 0, count - 1);
  const int top = std::clamp(j - 1, 0, std::max(0, count - rows));
  return {top, j - top + 1};
}

ListView::ListView(Graphics& g, const ListLayout& layout, ListKeys keys, int count, ListPosition start)
    : g_(g), l_(layout), keys_(keys), count_(count), pos_(start) {}

ListStep ListView::Key(uint8_t key) {
  switch (keys_) {
    case ListKeys::kStopping: return StoppingKey(key, false);
    case ListKeys::kStoppingPaged: return StoppingKey(key, true);
    case ListKeys::kClamping: return ClampingKey(key);
    case ListKeys::kWrapping: return WrappingKey(key);
    case ListKeys::kHeaded: return HeadedKey(key);
  }
  return {};
}

void ListView::End() {
  pos_.top = std::max(0, count_ - l_.rows);
  pos_.row = std::max(1, count_ - pos_.top);
}

ListStep ListView::StoppingKey(uint8_t key, bool paged) {
  const int rows = l_.rows, last = count_ - 1;
  ListStep step{true, 0};
  switch (key) {
    case key::kUp:
      if (pos_.row > 1) {
        --pos_.row;
      } else if (pos_.top > 0) {
        --pos_.top;
      } else {
        step.beeps = 1;
      }
      break;
    case key::kDown:
      if (entry() >= last) {
        step.beeps = 1;
      } else if (pos_.row < rows) {
        ++pos_.row;
      } else {
        ++pos_.top;
      }
      break;
    case key::kHome: Home(); break;
    case key::kEnd: End(); break;
    case key::kPgUp:
      if (!paged) return {};
      if (pos_.top > rows) {
        pos_.top -= rows;
      } else {
        if (entry() == 0) step.beeps = 1;
        Home();
      }
      break;
    case key::kPgDn:
      if (!paged) return {};
      if (pos_.top + rows < last - rows) {
        pos_.top += rows;
      } else {
        if (pos_.row == rows || entry() == last) step.beeps = 1;
        End();
      }
      break;
    default: return {};
  }
  return step;
}

ListStep ListView::ClampingKey(uint8_t key) {
  const int rows = l_.rows;
  switch (key) {
    case key::kHome: pos_ = {0, 1}; break;
    case key::kUp:
      if (pos_.row > 1) --pos_.row;
      else --pos_.top;
      break;
    case key::kPgUp: pos_.top -= rows; break;
    case key::kEnd:
      if (count_ <= rows) {
        pos_.row = std::max(count_, 1);
      } else {
        pos_.top = count_ - rows;
        pos_.row = rows;
      }
      break;
    case key::kDown:
      if (pos_.row < rows) ++pos_.row;
      else ++pos_.top;
      break;
    case key::kPgDn: pos_.top += rows; break;
    default: return {};
  }
  return {true, Clamp(key)};
}

int ListView::Clamp(uint8_t key) {
  const int rows = l_.rows;
  const bool by_key = key != 0;
  int beeps = 0;
  if (pos_.top < 0) {
    if (pos_.row == 1 && by_key) ++beeps;
    pos_.row = 1;
  }
  if (pos_.top > count_ - rows) {
    if (pos_.top > 0 && by_key && (pos_.row == rows || (pos_.row == count_ && key == key::kPgDn))) ++beeps;
    if (key == key::kPgDn) pos_.row = std::min(count_, rows);
    pos_.top = count_ - rows;
  }
  pos_.top = std::max(pos_.top, 0);
  if (pos_.row > count_) {
    pos_.row = std::max(count_, 1);
    if (by_key) ++beeps;
  }
  pos_.row = std::max(pos_.row, 1);
  return beeps;
}

ListStep ListView::WrappingKey(uint8_t key) {
  if (key != key::kUp && key != key::kDown) return {};
  if (count_ <= 0) return {true, 1};
  const int at = pos_.row - 1;
  pos_.row = (key == key::kUp ? (at + count_ - 1) % count_ : (at + 1) % count_) + 1;
  return {true, 0};
}

void ListView::HeadedEnd() {
  const int last = count_ - 1, scrolled = l_.rows - 1;
  pos_ = last > scrolled ? ListPosition{last - scrolled, l_.rows} : ListPosition{0, last + 1};
}

ListStep ListView::HeadedKey(uint8_t key) {
  // Counted from the head: row 0 is the first entry, rows 1.. scroll.
  const int scrolled = l_.rows - 1, last = count_ - 1;
  int top = pos_.top, row = pos_.row - 1;
  ListStep step{true, 0};
  switch (key) {
    case key::kHome: Home(); return step;
    case key::kEnd: HeadedEnd(); return step;
    case key::kUp:
      if (row == 1 && top > 0) {
        --top;
      } else if (row > 0) {
        --row;
      } else {
        step.beeps = 1;
      }
      break;
    case key::kDown:
      if (entry() >= last) {
        step.beeps = 1;
      } else if (row < scrolled) {
        ++row;
      } else if (top + row < room_ - 1) {
        ++top;
      } else {
        step.beeps = 1;
      }
      break;
    case key::kPgUp:
      if (top > scrolled - 1 || (top > 0 && row == scrolled)) {
        top = std::max(0, top - scrolled);
      } else if (top > 0 || row > 0) {
        top = 0;
        row = 0;
      } else {
        step.beeps = 1;
      }
      break;
    case key::kPgDn:
      if (top + 2 * scrolled < room_ - 1) {
        top += scrolled;
      } else if (row == scrolled) {
        step.beeps = 1;
      } else {
        top = room_ - scrolled;  // past the room's end: the end below
        row = scrolled;
      }
      pos_ = {top, row + 1};
      if (top + row > last) {
        ++step.beeps;
        HeadedEnd();
        top = pos_.top;
        row = pos_.row - 1;
      }
      if (top > 0 && row == 0) {
        --top;
        ++row;
      }
      break;
    default: return {};
  }
  pos_ = {top, row + 1};
  return step;
}

ListClick ListView::HeadedClick(int x, int y) {
  if (!l_.click.Contains(x, y)) return ListClick::kMissed;
  const int row = std::min((y - l_.click_y0) / l_.click_pitch, l_.rows);
  if (row == pos_.row) return ListClick::kOnHighlight;
  if (row == 1) {
    Home();  // the first entry's row is reached with the list at its top
  } else if (pos_.top + row - 1 > count_ - 1) {
    HeadedEnd();
    return ListClick::kNoEntry;
  } else {
    pos_.row = row;
  }
  return ListClick::kMoved;
}

ListClick ListView::Click(int x, int y) {
  if (keys_ == ListKeys::kHeaded) return HeadedClick(x, y);
  if (!l_.click.Contains(x, y)) return ListClick::kMissed;
  const int row = (y - l_.click_y0) / l_.click_pitch;
  if (row == pos_.row) return ListClick::kOnHighlight;
  const bool on_a_row = row >= 1 && row <= l_.rows;
  if (keys_ == ListKeys::kClamping) {
    // A row past the end takes the highlight to the last entry.
    if (on_a_row) pos_.row = row;
    (void)Clamp(0);
    return ListClick::kMoved;
  }
  if (!on_a_row || pos_.top + row - 1 >= count_) return ListClick::kNoEntry;
  pos_.row = row;
  return ListClick::kMoved;
}

Rect ListView::Band(int row) const {
  const int y = l_.band_y0 + row * l_.pitch;
  return {l_.band_x1, y, l_.band_x2, y + l_.band_height};
}

void ListView::FillGround() {
  g_.SetFillStyle(1, colour::kMagenta);
  g_.Bar(l_.ground.x1, l_.ground.y1, l_.ground.x2, l_.ground.y2);
}

void ListView::FillBand(int row, int colour) {
  const Rect b = Band(row);
  g_.SetFillStyle(1, colour);
  g_.Bar(b.x1, b.y1, b.x2, b.y2);
}

ListRow ListView::Row(int row) const {
  const int entry = keys_ == ListKeys::kHeaded && row == 1 ? 0 : pos_.top + row - 1;
  return {row, entry, row == pos_.row, Band(row), l_.text_x, l_.text_y0 + row * l_.pitch};
}

void ListView::DrawRows(const std::function<void(const ListRow&)>& draw) const {
  for (int r = 1; r <= l_.rows; ++r) draw(Row(r));
}

void ListView::Highlight() {
  const Rect b = Band(pos_.row);
  saved_band_.assign(Graphics::ImageSize(b.x1, b.y1, b.x2, b.y2), 0);
  g_.GetImage(b.x1, b.y1, b.x2, b.y2, saved_band_.data());
  saved_row_ = pos_.row;
  g_.SetFillStyle(1, colour::kMagenta);
  g_.Bar(b.x1, b.y1, b.x2, b.y2);
  g_.PutImage(b.x1, b.y1, saved_band_.data(), kXorPut);
}

void ListView::Unhighlight() {
  if (saved_band_.empty()) return;
  const Rect b = Band(saved_row_);
  g_.PutImage(b.x1, b.y1, saved_band_.data(), kCopyPut);
  saved_band_.clear();
}

}  // namespace spx::ui
