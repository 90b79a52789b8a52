// Insert and delete: no browse key of their own; the record editor's F2,
// F3, PgDn at the end and an unfinished plant reach them.
#include <memory>

#include "records/record_rewrite.h"
#include "ui/seam.h"

namespace spx::records {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto rewrite = std::make_shared<RecordRewrite>(
      RecordRewriteContext{s.ui, s.state, s.card, s.collection, s.info, s.jump_index});
  seam.Offer<bool()>("records.insert", [rewrite] { return rewrite->InsertRecord(); });  // errors shown there
  seam.Offer<void()>("records.delete", [rewrite] { (void)rewrite->DeleteRecord(); });
  // From new-record entry (true) the new plant goes without a question.
  seam.Offer<void(bool, const std::function<void()>&)>(
      "records.confirm delete", [rewrite](bool new_record_entry, const std::function<void()>& close_form) {
        (void)rewrite->ConfirmDeleteRecord(new_record_entry, close_form);
      });
}

}  // namespace spx::records
