// A line-by-line form: a table of lines, and a key step that decides what
// an editing key does to the current line and column, apart from the
// drawing, so that a form's keys are tested without a screen. DrawForm
// paints the window's inside from a layout. The extended search is one;
// the record editor, the notes window, the dictionary window and the
// settings screens are built the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/state.h"
#include "ui/ui.h"

namespace spx::ui {

struct FormLine {
  // The typed value of the line; nullptr where the value is chosen (a map
  // code, a family), which the form's owner does when a character comes.
  std::string* text = nullptr;
  int max_length = 0;
  // Which typed characters the line takes; nullptr takes every one.
  bool (*accepts)(uint8_t key) = nullptr;
};

enum class FormOutcome : uint8_t {
  kHandled,  // the key edited the value or moved the cursor
  kChoose,   // a character on a line whose value is chosen: the owner picks
  kOther,    // not an editing key: the owner decides (leave, help, refuse)
};

struct FormStep {
  FormOutcome outcome = FormOutcome::kHandled;
  int beeps = 0;  // error beeps the key earned, to be sounded by the owner
};

class Form {
 public:
  // The column is the line editors' CursorPos (1-based), the insert switch
  // their InsertMode, both in the shared screen state.
  Form(std::vector<FormLine> lines, bool (*is_character)(uint8_t key), base::ScreenState& state);

  int line() const { return line_; }
  int column() const { return state_.CursorPos; }
  int line_count() const { return static_cast<int>(lines_.size()); }
  const FormLine& current() const { return lines_[static_cast<size_t>(line_)]; }
  // The length of a line's typed value (0 for a chosen one).
  int length(int line) const;

  // A click chose a line and a column; the column stays within the value
  // (and at 1 on a chosen line).
  void Select(int line, int column);

  // The key step: what key does to the current line.
  FormStep Key(uint8_t key);

 private:
  FormStep Delete();

  std::vector<FormLine> lines_;
  bool (*is_character_)(uint8_t);
  base::ScreenState& state_;
  int line_ = 0;
};

// Where a form's parts are drawn: a window with a title bar and a column of
// labelled lines 15 pixels apart, the values on a magenta area and the
// current line on a white band.
struct FormLayout {
  int x1, y1, x2;               // the window's top edge (its title bar)
  std::string title;
  int title_colour;
  int insert_mark_x, insert_mark_y;  // where the "Ins" mark stands
  int label_x, value_x;
  int first_line_y;             // text y of line 0
  int band_x1, band_x2;         // the value area's and band's left and right
  int band_above, band_below;   // the band around a line's text y
  int area_bottom;              // the value area's last row
  int cursor_x;                 // the cursor of column c stands at cursor_x + 8 c
};

// Draws the title, the "Ins" mark, the value area with the current line's
// band, every label (the current one in light green) and value, and the
// cursor at the form's column.
void DrawForm(Ui& ui, const FormLayout& layout, const Form& form, const std::vector<std::string>& labels,
              const std::vector<std::string>& values);
// The same for a form whose keys are decided elsewhere: the current line
// and the column the cursor stands at.
void DrawForm(Ui& ui, const FormLayout& layout, int line, int column, const std::vector<std::string>& labels,
              const std::vector<std::string>& values);

}  // namespace spx::ui
