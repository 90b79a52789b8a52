// The list screen's filter form: the record form on the selection's
// pattern, where "*" stands for any value, with four lines more (month and
// year of flowering, the Photo-CD digit, the family), a negation box beside
// each line (Tab), the first-flowering option (F3) and the picture view of
// the pattern's place (F4). Enter takes the pattern, Esc leaves it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "edit/form_window.h"
#include "edit/record_editor_context.h"
#include "edit/record_form.h"
#include "store/selection.h"

namespace spx::edit {

class FilterForm : public FormWindow {
 public:
  FilterForm(const RecordEditorContext& context, const RecordEditorHooks& hooks, FormPlace& place,
             store::SelectionRecord& selection)
      : FormWindow(context, hooks, place), s_(selection) {}

  // Ends with Enter (the pattern taken) or Esc, the screen `back_to` (the
  // caller's) shown again after a pattern was taken.
  ui::DialogEnd Run(base::Screen back_to);

 private:
  int Lines() const override { return kFilterLines; }
  int Height() const override { return 210; }
  std::string Title() const override;
  store::PlantRecord& Record() override { return s_.pattern; }
  // A pattern for any map shows the plant's map under it.
  const store::PlantRecord& ShownOnCard() override;
  std::vector<std::string> Values() override;
  void DrawMore() override;
  bool Negated(int line_number) const override { return s_.negate[static_cast<size_t>(line_number)]; }
  bool NegationBoxesTakeClicks() const override { return true; }
  bool TakesAnyValue() const override { return true; }
  std::optional<Leave> ModeKey(uint8_t k) override;

  Leave PictureView();
  // A key on the lines the plant has not (month, year, CD digit, family).
  std::optional<Leave> OwnLineKey(uint8_t k);

  store::SelectionRecord& s_;
};

}  // namespace spx::edit
