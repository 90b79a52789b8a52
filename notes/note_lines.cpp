#include "notes/note_lines.h"

#include <algorithm>

#include "base/keys.h"
#include "base/text_utils.h"
#include "ui/ui.h"

namespace spx::notes {
namespace {

namespace key = base::key;
constexpr uint8_t kCtrlY = 25;

}  // namespace

bool IsNoteCharacter(uint8_t k) { return (k >= 32 && k <= 126) || ui::IsGermanLetter(k); }

NoteLines::NoteLines(const store::InfoFields& info) {
  text_ = {info.INFO1.str(), info.INFO2.str(), info.INFO3.str(), info.INFO4.str()};
  as_read_ = text_;
}

void NoteLines::StoreInto(store::InfoFields& info) const {
  base::PascalString<kColumns>* fields[kLines] = {&info.INFO1, &info.INFO2, &info.INFO3,
                                                  &info.INFO4};
  for (size_t i = 0; i < kLines; ++i)
    if (text_[i] != as_read_[i]) *fields[i] = text_[i];
}

void NoteLines::Redrawn() {
  redraw_ = false;
  if (last_key_ == key::kBackspace || last_key_ == key::kDel) return;
  if (column_ < kColumns) {
    ++column_;
  } else if (line_ < kLines) {
    ++line_;
    column_ = 1;
  }
}

ui::FormStep NoteLines::Key(uint8_t k, bool& insert_mode) {
  last_key_ = k;
  std::string& s = current();
  const size_t at = static_cast<size_t>(std::max(column_, 1) - 1);
  if (IsNoteCharacter(k)) {
    // A line read shorter than the cursor is filled with spaces up to it.
    if (s.size() <= at) s.resize(at + 1, ' ');
    if (insert_mode) s = s.substr(0, at + 1) + s.substr(at);
    s[at] = static_cast<char>(k);
    if (s.size() > kColumns) s.resize(kColumns);
    redraw_ = true;
    return {};
  }
  switch (k) {
    case key::kBackspace:
      if (column_ <= 1) return {ui::FormOutcome::kHandled, 1};
      --column_;
      if (static_cast<size_t>(column_ - 1) < s.size()) s.erase(static_cast<size_t>(column_ - 1), 1);
      s = base::PadRight(s, kColumns);
      redraw_ = true;
      return {};
    case key::kDel:
      if (at < s.size()) s.erase(at, 1);
      s = base::PadRight(s, kColumns);
      redraw_ = true;
      return {};
    case kCtrlY:
      s = std::string(kColumns, ' ');
      column_ = 0;
      redraw_ = true;
      return {};
    case key::kEnter:
      line_ = line_ % kLines + 1;
      column_ = 1;
      return {};
    case key::kUp:
      if (line_ == 1) return {ui::FormOutcome::kHandled, 1};
      --line_;
      return {};
    case key::kDown:
      if (line_ == kLines) return {ui::FormOutcome::kHandled, 1};
      ++line_;
      return {};
    case key::kLeft:
      if (column_ > 1) {
        --column_;
      } else if (line_ > 1) {
        --line_;
        column_ = kColumns;
      } else {
        return {ui::FormOutcome::kHandled, 1};
      }
      return {};
    case key::kRight:
      if (column_ < kColumns) {
        ++column_;
      } else if (line_ < kLines) {
        ++line_;
        column_ = 1;
      } else {
        return {ui::FormOutcome::kHandled, 1};
      }
      return {};
    case key::kHome:
      column_ = 1;
      return {};
    case key::kEnd:
      column_ = kColumns;
      return {};
    case key::kIns:
      insert_mode = !insert_mode;
      return {};
    default:
      return {ui::FormOutcome::kOther};
  }
}

bool NoteLines::Click(int x, int y) {
  if (x < 159 || x > 477 || y < 236 || y > 314) return false;
  column_ = (x - 150) / 8;
  line_ = (y - 215) / 20;
  return true;
}

}  // namespace spx::notes
