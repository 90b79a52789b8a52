/*
 * Turns one key at a time into an edit or a cursor move on a form's current line, and paints the
 * form from its layout. Key edits the strings the lines point to and the CursorPos and InsertMode
 * of the shared state, so the form keeps no copies; beeps and keys it does not handle go back to
 * the owner in the FormStep. Key changes data only, and nothing shows until DrawForm runs.
 */
#include "ui/form.h"

#include <algorithm>

#include "base/keys.h"
#include "base/texts.h"

namespace spx::ui {

namespace key = base::key;

// The strings behind the lines and the state are held by pointer and reference, so both must
// outlive the form.
Form::Form(std::vector<FormLine> lines, bool (*is_character)(uint8_t), base::ScreenState& state)
    : lines_(std::move(lines)), is_character_(is_character), state_(state) {}

int Form::length(int line) const {
  const std::string* v = lines_[static_cast<size_t>(line)].text;
  return v == nullptr ? 0 : static_cast<int>(v->size());
}

void Form::Select(int line, int column) {
  line_ = line;
  // The column may stand one past the last character, where typing appends: "abc" allows 1 to 4.
  state_.CursorPos = lines_[static_cast<size_t>(line)].text == nullptr ? 1 : std::clamp(column, 1, length(line) + 1);
}

FormStep Form::Delete() {
  std::string* v = current().text;
  int& column = state_.CursorPos;
  if (v == nullptr || column < 1 || column > static_cast<int>(v->size())) return {FormOutcome::kHandled, 1};
  v->erase(static_cast<size_t>(column - 1), 1);
  return {};
}

FormStep Form::Key(uint8_t k) {
  int& column = state_.CursorPos;
  const FormLine& line = current();
  // This test comes before the switch, so a code that counts as a character never reaches the
  // editing keys.
  if (is_character_(k)) {
    if (line.text == nullptr) return {FormOutcome::kChoose};
    if (line.accepts != nullptr && !line.accepts(k)) return {FormOutcome::kHandled, 1};
    const bool fitted = OverType(*line.text, line.max_length, k, column, state_.InsertMode);
    return {FormOutcome::kHandled, fitted ? 0 : 1};
  }
  const bool has_text = line.text != nullptr;
  const int count = line_count();
  switch (k) {
    case key::kDel: return Delete();
    case key::kBackspace: {
      // Back one column (at the first: a beep), then delete there.
      const int beep = column > 1 ? 0 : 1;
      if (column > 1) --column;
      FormStep step = Delete();
      // On an empty value Delete beeps as well, which makes two beeps.
      step.beeps += beep;
      return step;
    }
    case key::kUp:
      line_ = (line_ + count - 1) % count;
      column = 1;
      return {};
    case key::kDown:
      line_ = (line_ + 1) % count;
      column = 1;
      return {};
    case key::kHome: column = 1; return {};
    case key::kEnd: column = length(line_) + 1; return {};
    case key::kLeft:
      if (!has_text || column <= 1) return {FormOutcome::kHandled, 1};
      --column;
      return {};
    case key::kRight:
      if (!has_text || column > length(line_)) return {FormOutcome::kHandled, 1};
      ++column;
      return {};
    case key::kIns: state_.InsertMode = !state_.InsertMode; return {};
    default: return {FormOutcome::kOther};
  }
}

void DrawForm(Ui& ui, const FormLayout& l, const Form& form, const std::vector<std::string>& labels,
              const std::vector<std::string>& values) {
  DrawForm(ui, l, form.line(), form.column(), labels, values);
}

void DrawForm(Ui& ui, const FormLayout& l, int line, int column, const std::vector<std::string>& labels,
              const std::vector<std::string>& values) {
  Graphics& g = ui.g();
  ui.DrawTitle(l.x1, l.y1, l.x2, l.title, true, l.title_colour);
  if (ui.state().InsertMode) {
    g.SetColor(colour::kRed);
    g.OutTextXY(l.insert_mark_x, l.insert_mark_y, ui.texts().Text(base::text::kInsertMark));
  }
  const int current_y = l.first_line_y + 15 * line;
  g.SetFillStyle(1, colour::kMagenta);
  // The whole area is repainted first, which wipes the previous band; the new band and then the
  // texts go on top.
  g.Bar(l.band_x1, l.first_line_y - l.band_above, l.band_x2, l.area_bottom);
  g.SetFillStyle(1, colour::kWhite);
  g.Bar(l.band_x1, current_y - l.band_above, l.band_x2, current_y + l.band_below);
  // Labels set the number of rows, so values needs at least as many entries.
  for (size_t i = 0; i < labels.size(); ++i) {
    const int y = l.first_line_y + 15 * static_cast<int>(i);
    g.SetColor(static_cast<int>(i) == line ? colour::kLightGreen : colour::kBlack);
    g.OutTextXY(l.label_x, y, labels[i]);
    g.SetColor(colour::kBlack);
    g.OutTextXY(l.value_x, y, values[i]);
  }
  // The bars above have painted over the old cursor.
  ui.ForgetCursor();
  ui.DrawCursor(l.cursor_x + 8 * column, current_y, colour::kBlack, colour::kWhite, true);
}

}  // namespace spx::ui
