// The four note lines of a plant as the notes window edits them: one
// cursor over all four lines of 40 columns, so that typing runs on from the
// end of a line into the next. The key step decides what a key does to the
// lines and the cursor, apart from the drawing, so it is tested without a
// screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "store/info_record.h"
#include "ui/form.h"

namespace spx::notes {

class NoteLines {
 public:
  static constexpr int kLines = 4;
  static constexpr int kColumns = 40;

  explicit NoteLines(const store::InfoFields& info);

  // Gives the lines back to the info buffer; a line not changed keeps its
  // bytes as read.
  void StoreInto(store::InfoFields& info) const;

  // Line 1..4; column 1..40 (0 only until the first redraw moves it on).
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& text(int line) const { return text_[static_cast<size_t>(line - 1)]; }

  // The current line is to be drawn anew.
  bool redraw() const { return redraw_; }
  // After the current line was drawn: the cursor moves on past a typed
  // character (from column 40 to the next line; on line 4 it stays), but
  // not after Backspace and Del, which pulled the text to it.
  void Redrawn();

  // One key: a character typed at the cursor (inserted when insert_mode),
  // or an editing or moving key. Keys it does not know come back as kOther.
  ui::FormStep Key(uint8_t key, bool& insert_mode);

  // A click on the note lines' area: true when it put the cursor there.
  bool Click(int x, int y);

 private:
  std::string& current() { return text_[static_cast<size_t>(line_ - 1)]; }

  std::array<std::string, kLines> text_;
  std::array<std::string, kLines> as_read_;
  int line_ = 1;
  int column_ = 0;
  bool redraw_ = true;
  uint8_t last_key_ = 0;
};

// True for the characters the note lines take as text.
bool IsNoteCharacter(uint8_t key);

}  // namespace spx::notes
