/*
 * Edits the current plant in place through the form's key loop and keeps it consistent with the
 * rest of the collection. Keys go first to new-record entry while that is on, then to the editing
 * keys, and what neither takes falls to the shared form. Both modes share one completeness flag:
 * it blocks saving, stepping and most hand-overs until neither name begins with "?". Steps that
 * leave the plant write it first and stop where they are when the write fails.
 */
#include "edit/plant_editing.h"

#include <algorithm>

#include "base/keys.h"
#include "base/texts.h"
#include "edit/edit_screens.h"
#include "edit/edit_texts.h"
#include "edit/record_form.h"
#include "ui/collection_windows.h"

namespace spx::edit {
namespace {

namespace key = base::key;
using base::Screen;

// The sorted flag goes when an edit may have moved the plant in the order.
void ClearSortedFlagFor(store::JumpIndex& j, int line_number) {
  // Either name counts for the genus, species and family orders; the place lines and the pot count
  // only for the order built on them. Editing the pot in a collection sorted by genus leaves the
  // flag alone.
  const uint8_t kind = j.sort_kind;
  const bool names = line_number == line::kGenus || line_number == line::kSpecies;
  const bool place = line_number >= line::kMap && line_number <= line::kLastColumn;
  if ((names && (kind == store::sort_kind::kGenus || kind == store::sort_kind::kSpecies ||
                 kind == store::sort_kind::kFamily)) ||
      (place && kind == store::sort_kind::kLocation) ||
      (line_number == line::kPot && kind == store::sort_kind::kBowl))
    j.valid = 0;
}

}  // namespace

void PlantEditing::Run() {
  complete_ = true;
  // The map objects' label goes before the marker, as it came after it.
  if (hooks_.remove_map_objects) hooks_.remove_map_objects();
  // Without a window nothing was edited, so there is nothing to delete or close.
  if (!RunForm()) return;
  // An incomplete plant does not stay in the collection.
  if (!complete_ && hooks_.delete_record) hooks_.delete_record();
  entry_.Stop();  // the window closes as editing's
  FinishForm(screen::kRecordForm);
  if (hooks_.remove_map_objects) hooks_.remove_map_objects();
}

int PlantEditing::Lines() const { return entry_.on() ? entry_.Lines() : kEditLines; }

int PlantEditing::Height() const { return entry_.on() ? entry_.Height() : 150; }

std::string PlantEditing::Title() const {
  return entry_.on() ? entry_.Title() : c_.ui.texts().Text(text::kRecordFormTitle);
}

void PlantEditing::DrawStatusLine() {
  c_.card.DrawStatusLine(c_.collection.current(), c_.state.CurrentIndex, c_.state.RecordCount, true);
}

void PlantEditing::AfterFieldEdit(int line_number) {
  ClearSortedFlagFor(c_.jump_index, line_number);
  if (Complete(c_.collection.current())) complete_ = true;
  FormWindow::AfterFieldEdit(line_number);
}

// A click changes only the place, so of all the orders just the location sort can be upset.
void PlantEditing::AfterPlaceClick() {
  if (c_.jump_index.sort_kind == store::sort_kind::kLocation) c_.jump_index.valid = 0;
  if (Complete(c_.collection.current())) complete_ = true;
}

std::optional<Leave> PlantEditing::ModeKey(uint8_t k) {
  if (entry_.on()) {
    // Entry must be asked first because the same keys differ: F2 moves the window there but
    // inserts a copy in editing.
    if (const std::optional<Leave> leave = entry_.Key(k)) return leave;
  }
  return EditingKey(k);
}

std::optional<Leave> PlantEditing::EditingKey(uint8_t k) {
  switch (k) {
    case key::kF2: return InsertCopy();
    case key::kF3: return ConfirmDelete();
    case key::kF4: return Sort();
    case key::kF5: MoveWindow(); return Leave::kStay;
    case key::kF6: return Dictionary();
    case key::kF7: return Notes();
    case key::kF8: return PictureView();
    case '#': return QuickFind();
    case key::kPgUp:
    case key::kShiftTab: return StepBack();
    case key::kPgDn:
    case key::kTab: return StepOn();
    case key::kEnter:
      // A failed save keeps the form open with its edits. An incomplete plant is left as
      // discarded, and Run then deletes it.
      if (complete_) return SavePlant() ? Leave::kSave : Leave::kStay;
      return Leave::kDiscard;
    case key::kEsc: return Leave::kDiscard;
    default: return std::nullopt;
  }
}

Leave PlantEditing::InsertCopy() {
  if (!complete_ || !hooks_.insert_record) return Refused();
  // The copy becomes the current plant, so this one has to be written before the insert.
  if (!SavePlant()) return Leave::kStay;
  if (hooks_.insert_record()) complete_ = false;
  return Leave::kStay;
}

Leave PlantEditing::ConfirmDelete() {
  if (c_.state.RecordCount <= 1 || !hooks_.confirm_delete) return Refused();
  hooks_.confirm_delete(DeleteFrom::kEditing, [this] { CloseWindow(); });
  // The hook may have closed the window through the callback or left it open, so it is opened
  // again only when it is gone. Another plant may be current by then, hence the fresh look at its
  // names.
  if (!window_open() && !OpenWindow()) return Leave::kDiscard;
  complete_ = Complete(c_.collection.current());
  return Leave::kStay;
}

Leave PlantEditing::Sort() {
  if (!complete_ || !hooks_.sort_collection) return Refused();
  return HandOver(Saving::kPlantFirst, [this] {
    hooks_.sort_collection();
    c_.ui.FlushKeyboard();
    SetScreen(screen::kRecordForm);
  });
}

Leave PlantEditing::Dictionary() {
  if (!complete_ || !hooks_.consult_dictionary) return Refused();
  // Stays at this value when the save fails, since the hand-over then never runs the lambda and
  // neither mode is switched.
  ui::DialogEnd ended = ui::DialogEnd::NotOpened();
  Leave leave = HandOver(Saving::kPlantFirst, [&] {
    ended = hooks_.consult_dictionary(entry_.on() ? DictionaryFor::kNewRecordEntry : DictionaryFor::kEditing);
    // F4 there starts new-record entry; Enter and Esc end it.
    if (ended.by(key::kF4)) entry_.Start();
    if (ended.by(key::kEnter) || ended.by(key::kEsc)) entry_.Stop();
    SetScreen(entry_.on() ? Screen::kNewRecordEntry : screen::kRecordForm);
  });
  // The next plant is made only once the form's window is open again, as it is then shown there to
  // be named.
  if (leave == Leave::kStay && ended.by(key::kF4) && entry_.on()) leave = entry_.NextPlant();
  // The two modes differ in their number of lines, so a cursor on the pot line must be pulled back
  // into range.
  set_line(std::min(line(), Lines() - 1));
  return leave;
}

Leave PlantEditing::Notes() {
  if (!hooks_.notes_window) return Refused();
  uint8_t back = 0;
  // Notes may be opened on an unnamed plant too, but such a plant is not written first.
  const Leave leave = HandOver(complete_ ? Saving::kPlantFirst : Saving::kNothing, [&] {
    back = hooks_.notes_window();
    SetScreen(screen::kRecordForm);
  });
  // Left for a neighbour: step there, then open the notes again.
  if (leave == Leave::kStay && (back == key::kPgUp || back == key::kPgDn)) TakeNext({back, key::kF7});
  return leave;
}

Leave PlantEditing::PictureView() {
  if (!hooks_.picture_view) return Refused();
  // The view gets the record as it stands in the form, unsaved edits included.
  return HandOver(Saving::kNothing, [this] { hooks_.picture_view(Record()); });
}

Leave PlantEditing::QuickFind() {
  if (!complete_ || !hooks_.quick_find_number) return Refused();
  return HandOver(Saving::kPlantFirst, [this] {
    hooks_.quick_find_number();
    c_.state.ScreenMode = screen::kRecordForm;
    ui::RedrawCard(c_.ui, c_.card, c_.collection, c_.state, false);
  });
}

// The caller has already saved the plant being left and checked that the index lies within the
// collection.
void PlantEditing::StepTo(int index) {
  c_.state.CurrentIndex = static_cast<int16_t>(index);
  ui::RedrawCard(c_.ui, c_.card, c_.collection, c_.state, false);
}

Leave PlantEditing::StepBack() {
  if (!complete_ || c_.state.CurrentIndex == 0) return Refused();
  if (!SavePlant()) return Leave::kStay;
  StepTo(c_.state.CurrentIndex - 1);
  return Leave::kStay;
}

Leave PlantEditing::StepOn() {
  base::State& st = c_.state;
  if (!complete_) return Refused();
  if (!SavePlant()) return Leave::kStay;
  // With 5 plants, index 3 steps on to 4, while index 4 is the last and goes on to the insert
  // below.
  if (st.CurrentIndex + 1 < st.RecordCount) {
    StepTo(st.CurrentIndex + 1);
    return Leave::kStay;
  }
  if (!hooks_.insert_record) return Refused();
  // Past the last plant a new one is made, a copy to be named.
  const int16_t last = st.CurrentIndex;
  // An index equal to the count asks the insert to add past the last plant. If nothing is
  // inserted, the index must go back, since no plant stands there.
  st.CurrentIndex = static_cast<int16_t>(st.RecordCount);
  if (hooks_.insert_record()) {
    complete_ = false;
  } else {
    st.CurrentIndex = last;
  }
  Refuse();
  ui::RedrawCard(c_.ui, c_.card, c_.collection, c_.state, false);
  return Leave::kStay;
}

}  // namespace spx::edit
