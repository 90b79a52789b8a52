// The record editor: F2 on the browse screen opens a small movable form over
// the card that edits the current plant's names, map, place and pot line by
// line, and from which the collector steps to the previous or next plant,
// inserts, deletes, sorts and opens the notes. The other features it hands
// over to are reached through hooks the program fills in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "edit/record_form.h"
#include "store/collection.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/selection.h"
#include "ui/feature.h"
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

// What the editor hands over to. An empty hook refuses its key with the
// error beep (the feature has not arrived).
struct RecordEditorHooks {
  // A copy of the current plant before it (or past the last), which becomes
  // current; false when nothing was inserted (the error has been shown).
  std::function<bool()> insert_record;
  std::function<void()> delete_record;  // the current plant, without asking
  // Asks, then deletes the current plant; close_form closes the editor's
  // window first when the question is answered.
  std::function<void(bool new_record_entry, const std::function<void()>& close_form)> confirm_delete;
  std::function<void()> sort_collection;
  // The plant's notes; gives back the key it was left with (PgUp and PgDn
  // step to the neighbour and open the notes again there).
  std::function<uint8_t()> notes_window;
  // The quick find for a plant number, "#" already typed.
  std::function<void()> quick_find_number;
  // The species dictionary's window for the plant (F6), the editor's own
  // window closed meanwhile; gives back the key the dictionary window ended
  // with (Enter, Esc, or F4 to enter new plants), 0 when it did not open.
  std::function<uint8_t()> consult_dictionary;
  // The picture and map view of the plant (F8; F3 while entering new
  // plants; F4 in the filter form, for the pattern's place).
  std::function<void(const store::PlantRecord&)> picture_view;
  // The map objects' picture and label taken off the card before the
  // plant is edited and when the form closes.
  std::function<void()> remove_map_objects;
  // The photo of the map cell clicked while the map line is current.
  std::function<void(const store::PlantRecord&)> cell_photo;
};

class RecordEditor : public ui::Feature {
 public:
  explicit RecordEditor(RecordEditorContext context) : c_(context) {}

  // F2 on the browse screen.
  ui::AfterFeature OnBrowseKey(uint8_t key) override;
  void EditCurrentRecord();
  // The same form in filter mode on the list's selection: the pattern's
  // lines, month, year, CD digit and family, the negations and the
  // first-flowering option. Ends with Enter or Esc in LastKey.
  void FilterForm(store::SelectionRecord& selection);

  RecordEditorHooks hooks;

  // The window's top-left corner, kept for the run (F5 moves it).
  int x() const { return x_; }
  int y() const { return y_; }

 private:
  enum class Leave { kStay, kSave, kDiscard };
  void RecordForm();
  bool OpenWindow();
  void CloseWindow();
  void Draw();
  std::string Title() const;
  void DrawTitle(bool active);
  int Bottom() const;
  bool new_entry() const { return c_.state.NewRecordEntry; }
  bool filter() const { return selection_ != nullptr; }
  int Lines() const { return filter() ? kFilterLines : new_entry() ? kNewEntryLines : kEditLines; }
  // The record the form edits: the plant, or the selection's pattern.
  store::PlantRecord& rec() { return filter() ? selection_->pattern : c_.collection.current; }
  const store::PlantRecord& rec() const { return filter() ? selection_->pattern : c_.collection.current; }
  Leave FilterKey(uint8_t k, bool* handled);
  std::vector<std::string> Values() const;
  bool Save();
  void AfterFieldEdit(int line_number);
  void RedrawForPlace();
  Leave Key(uint8_t k);
  bool MapClick(int x, int y);
  void MoveWindow();
  Leave Dictionary();
  Leave NewEntryKey(uint8_t k, bool* handled);
  void Refuse() { c_.ui.ErrorBeep(); }

  RecordEditorContext c_;
  int x_ = 240, y_ = 10;
  int line_ = 0;
  bool complete_ = true;
  // The plant new-record entry made last: Esc takes back only that one.
  uint16_t new_plant_ = 0;
  store::SelectionRecord* selection_ = nullptr;  // set in filter mode
  std::optional<ui::Window> window_;
  std::vector<uint8_t> pending_;  // keys handed back, taken before waiting
};

}  // namespace spx::edit
