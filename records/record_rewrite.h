// Inserting a plant before the shown one and deleting the shown one. Both
// rewrite the whole collection file after a backup (SPINAX.BAK): the new
// SPINAX.DAT is written beside the old one and takes its place only when
// complete, so a failure or a killed run leaves the collection either as it
// was or as it is after the change, and the info files agree with it.
//
// The record editor calls these (F2, F3, and leaving an incomplete record);
// nothing here is on a browse key.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/state.h"
#include "platform/io_result.h"
#include "store/collection.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/plant_record.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::records {

// Everything the rewrite works with, owned by the program.
struct RecordRewriteContext {
  ui::Ui& ui;
  base::State& state;
  ui::RecordCard& card;
  store::Collection& collection;
  store::InfoFiles& info;
  store::JumpIndex& jump_index;
};

class RecordRewrite {
 public:
  explicit RecordRewrite(RecordRewriteContext context) : c_(context) {}

  // A new plant at CurrentIndex, before the one there: a copy of the
  // current-record buffer whose NAME and SPEC begin with '?' (so that it
  // counts as incomplete until both are typed), with the lowest free info
  // number and the family of the plant it was copied from. It becomes the
  // current record. False when nothing changed (the error was shown).
  bool InsertRecord();

  // Removes the plant at CurrentIndex and frees its info number (its notes
  // stay in SPINAX.INF). The last plant of the collection is never removed:
  // browsing needs one. False when nothing changed.
  bool DeleteRecord();

  // During new-record entry: deletes without asking. Otherwise asks (the
  // delete question over the editor's form), then calls
  // close_editor_window, which closes the record editor's window so that
  // the card under it is whole again before it is redrawn, and deletes when
  // the answer is in the yes set (exactly, no case folding). After a
  // deletion the card is drawn for the plant now at CurrentIndex (the last
  // one, with the clamp tone, when the deleted one was last). True when the
  // plant was deleted. ScreenMode is as before afterwards. Without memory
  // for the question nothing is asked or deleted, and the editor's window
  // is left open.
  bool ConfirmDeleteRecord(bool new_record_entry,
                           const std::function<void()>& close_editor_window = {});

 private:
  // The family of the current plant's notes, 0 when they cannot be read.
  uint8_t RememberFamily();
  // SPINAX.BAK (and in other modes than the record form the info files'
  // backups) under the wait window; false when it failed or could not be
  // shown, and the rewrite is then not begun.
  bool Backup();
  bool ReadPlants(std::vector<store::PlantRecord>* plants, bool past_the_last);
  // The sorted flag cleared on disk before the order changes, so that a
  // killed run never leaves a start table that points past the change.
  platform::IoResult ClearSortedFlag();
  // The plants as the new SPINAX.DAT; committed tells whether it took the
  // old one's place (the file is open for browsing again either way).
  platform::IoResult Commit(const std::vector<store::PlantRecord>& plants, bool* committed);
  // Gives up a rewrite that did not take place: the error shown, the info
  // number handed out (if any) free again and the sorted flag as it was.
  void GiveUp(const std::string& error, uint16_t handed_out, const store::JumpIndex& sorted_before);

  RecordRewriteContext c_;
};

}  // namespace spx::records
