// The record form on the current plant (F2 on the browse screen): its
// names, map, place and pot edited line by line, the steps to the previous
// or next plant, insert, delete, the sort, the notes, the quick find, the
// dictionary window and the picture view. From the dictionary window's F4
// the same window goes on as new-record entry (edit/new_record_entry.h)
// until the dictionary window is left another way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "edit/form_window.h"
#include "edit/new_record_entry.h"
#include "edit/record_editor_context.h"

namespace spx::edit {

class PlantEditing : public FormWindow {
 public:
  PlantEditing(const RecordEditorContext& context, const RecordEditorHooks& hooks, FormPlace& place)
      : FormWindow(context, hooks, place) {}

  // Until Enter or Esc; a plant left unnamed is deleted.
  void Run();

 private:
  // New-record entry is this session's other mode: it saves, steps and
  // hands over as editing does.
  friend class NewRecordEntry;

  int Lines() const override;
  int Height() const override;
  std::string Title() const override;
  store::PlantRecord& Record() override { return c_.collection.edit_current(); }
  void DrawStatusLine() override;
  std::optional<Leave> ModeKey(uint8_t k) override;
  void AfterFieldEdit(int line_number) override;
  void AfterPlaceClick() override;

  std::optional<Leave> EditingKey(uint8_t k);
  Leave InsertCopy();     // F2
  Leave ConfirmDelete();  // F3
  Leave Sort();           // F4
  Leave Dictionary();     // F6
  Leave Notes();          // F7
  Leave PictureView();    // F8
  Leave QuickFind();      // #
  Leave StepBack();       // PgUp, Shift+Tab
  Leave StepOn();         // PgDn, Tab
  void StepTo(int index);

  // The plant may be saved and left: neither name begins with "?".
  bool complete_ = true;
  NewRecordEntry entry_{*this};
};

}  // namespace spx::edit
