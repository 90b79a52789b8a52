#include "edit/record_editor.h"

#include "edit/edit_screens.h"
#include "edit/filter_form.h"
#include "edit/plant_editing.h"
#include "ui/collection_windows.h"

namespace spx::edit {

ui::AfterFeature RecordEditor::OnBrowseKey(uint8_t) {
  EditCurrentRecord();
  // The map may have been covered or changed: the card is drawn anew.
  return ui::AfterFeature::kRedrawMap;
}

void RecordEditor::EditCurrentRecord() {
  base::State& st = c_.state;
  st.ScreenMode = screen::kRecordForm;
  c_.ui.ShowKeyBar(true);
  PlantEditing(c_, hooks, place_).Run();
  if (!ui::ReadCurrentRecord(c_.ui, c_.collection, c_.state).ok()) c_.ui.ShowError(ui::IoErrorText(152));
  c_.card.ForgetShownLayout();
  c_.ui.TakeKey();
}

ui::DialogEnd RecordEditor::OpenFilterForm(store::SelectionRecord& selection, base::Screen back_to) {
  return FilterForm(c_, hooks, place_, selection).Run(back_to);
}

}  // namespace spx::edit
