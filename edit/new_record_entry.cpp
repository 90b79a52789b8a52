#include "edit/new_record_entry.h"

#include "base/keys.h"
#include "base/texts.h"
#include "edit/edit_screens.h"
#include "edit/edit_texts.h"
#include "edit/plant_editing.h"
#include "edit/record_form.h"

namespace spx::edit {
namespace {

namespace key = base::key;
using base::Screen;

}  // namespace


int NewRecordEntry::Lines() const { return kNewEntryLines; }

int NewRecordEntry::Height() const { return 135; }

std::string NewRecordEntry::Title() const {
  const base::TextTable& t = e_.c_.ui.texts();
  return t.Text(text::kRecordFormTitle) + " " + t.Text(base::text::kDictionaryTitle);
}

std::optional<Leave> NewRecordEntry::Key(uint8_t k) {
  switch (k) {
    case key::kEnter: return Enter();
    case key::kEsc: return Esc();
    case key::kF2: e_.MoveWindow(); return Leave::kStay;
    case key::kF3:
      if (!e_.hooks_.picture_view) return e_.Refused();
      return e_.HandOver(PlantEditing::Saving::kNothing,
                         [this] { e_.hooks_.picture_view(e_.c_.collection.current()); });
    case key::kF7: return e_.Refused();  // no notes while new plants are entered
    default: return std::nullopt;
  }
}

Leave NewRecordEntry::Enter() {
  // A named plant goes on to the dictionary window, and from there to the next.
  if (!e_.complete_) return e_.Refused();
  if (e_.SavePlant()) e_.TakeNext({key::kF6});
  return Leave::kStay;
}

Leave NewRecordEntry::Esc() {
  // The new plant is dropped (an older one stepped to stays), then the
  // dictionary window opens for the plant shown.
  const store::PlantRecord& current = e_.c_.collection.edit_current();
  if (current.IDENT == new_plant_ && e_.hooks_.confirm_delete && e_.c_.state.RecordCount > 1) {
    e_.hooks_.confirm_delete(DeleteFrom::kNewRecordEntry, [this] { e_.CloseWindow(); });
    if (!e_.window_open() && !e_.OpenWindow()) return Leave::kDiscard;
  }
  e_.complete_ = Complete(current);
  if (e_.complete_) e_.TakeNext({key::kF6});
  else e_.Refuse();
  return Leave::kStay;
}

Leave NewRecordEntry::NextPlant() {
  base::State& st = e_.c_.state;
  // The next new plant: a copy of this one, to be named.
  if (e_.hooks_.insert_record && e_.hooks_.insert_record()) {
    e_.complete_ = false;
    new_plant_ = e_.c_.collection.current().IDENT;
    e_.set_line(line::kGenus);
    st.CursorPos = 1;
    return Leave::kStay;
  }
  on_ = false;
  e_.CloseWindow();
  e_.SetScreen(screen::kRecordForm);
  return e_.OpenWindow() ? Leave::kStay : Leave::kDiscard;
}

}  // namespace spx::edit
