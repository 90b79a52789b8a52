// The record editor: F2 on the browse screen opens a small movable form over
// the card that edits the current plant's names, map, place and pot line by
// line, and from which the collector steps to the previous or next plant,
// inserts, deletes, sorts and opens the notes. The other features it hands
// over to are reached through hooks the program fills in. The same form in
// its other modes enters new plants (from the dictionary window) and is the
// list screen's filter form; all three open at the place the collector
// moved the window to last.
#pragma once

#include <cstdint>

#include "edit/record_editor_context.h"
#include "store/selection.h"
#include "ui/feature.h"

namespace spx::edit {

class RecordEditor : public ui::Feature {
 public:
  explicit RecordEditor(RecordEditorContext context) : c_(context) {}

  // F2 on the browse screen.
  ui::AfterFeature OnBrowseKey(uint8_t key) override;
  void EditCurrentRecord();
  // The form in filter mode on the list's selection: the pattern's lines,
  // month, year, CD digit and family, the negations and the first-flowering
  // option. Ends with Enter (the pattern taken) or Esc, on the caller's
  // screen `back_to` after a pattern was taken.
  ui::DialogEnd OpenFilterForm(store::SelectionRecord& selection, base::Screen back_to);

  RecordEditorHooks hooks;

  // The window's top-left corner, kept for the run (F5 moves it).
  int x() const { return place_.x; }
  int y() const { return place_.y; }

 private:
  RecordEditorContext c_;
  FormPlace place_;
};

}  // namespace spx::edit
