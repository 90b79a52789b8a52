// What the record editor's form works on, in each of its modes: the shared
// services, the hooks to the features it hands over to, and the place its
// window opens at.
#pragma once

#include <cstdint>
#include <functional>

#include "base/settings.h"
#include "base/state.h"
#include "store/collection.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/plant_record.h"
#include "ui/hook.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::edit {

struct RecordEditorContext {
  ui::Ui& ui;
  base::State& state;
  ui::RecordCard& card;
  store::Collection& collection;
  store::InfoFiles& info;
  store::JumpIndex& jump_index;
  const store::FamilyTable& families;
  const base::ConfigRecord& config;  // the Photo-CD names the filter form shows
};

// The mode a deletion comes from: editing asks first, new-record entry
// drops the new plant it made without asking.
enum class DeleteFrom { kEditing, kNewRecordEntry };
// Which form consults the dictionary window.
enum class DictionaryFor { kEditing, kNewRecordEntry };

// What the editor hands over to. An empty hook refuses its key with the
// error beep (the feature has not arrived).
struct RecordEditorHooks {
  // A copy of the current plant before it (or past the last), which becomes
  // current; false when nothing was inserted (the error has been shown).
  ui::Hook<bool()> insert_record;
  ui::Hook<void()> delete_record;  // the current plant, without asking
  // Deletes the current plant, asking first when editing; close_form closes
  // the editor's window first when the question is answered.
  ui::Hook<void(DeleteFrom from, const std::function<void()>& close_form)> confirm_delete;
  ui::Hook<void()> sort_collection;
  // The plant's notes; gives back the key it was left with (PgUp and PgDn
  // step to the neighbour and open the notes again there).
  ui::Hook<uint8_t()> notes_window;
  // The quick find for a plant number, "#" already typed.
  ui::Hook<void()> quick_find_number;
  // The species dictionary's window for the plant (F6), the editor's own
  // window closed meanwhile; gives back the key the dictionary window ended
  // with (Enter, Esc, or F4 to enter new plants).
  ui::Hook<ui::DialogEnd(DictionaryFor consulted)> consult_dictionary;
  // The picture and map view of the plant (F8; F3 while entering new
  // plants; F4 in the filter form, for the pattern's place).
  ui::Hook<void(const store::PlantRecord&)> picture_view;
  // The map objects' picture and label taken off the card before the
  // plant is edited and when the form closes.
  ui::Hook<void()> remove_map_objects;
  // The photo of the map cell clicked while the map line is current.
  ui::Hook<void(const store::PlantRecord&)> cell_photo;
};

// The form window's top-left corner, kept for the run: F5 (F2 in the other
// modes) moves it, and every mode opens there.
struct FormPlace {
  int x = 240;
  int y = 10;
};

}  // namespace spx::edit
