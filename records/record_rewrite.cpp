// Inserting and deleting plants: the backup, the info number handed out or
// freed, and the collection file rewritten beside the old one.
//
// The order of the file changes keeps a killed run safe at every step:
//  - inserting writes the new plant's notes at a free number, then the
//    bitmap with that number taken, then the new SPINAX.DAT: before the
//    collection changes, the disk claims at most one number no plant uses,
//    which the next start frees again (and cuts its record if it is last);
//  - deleting writes the new SPINAX.DAT first and the bitmap with the number
//    freed after it, so the bitmap on disk never claims less than the plants
//    use.
#include "records/record_rewrite.h"

#include <algorithm>

#include "base/texts.h"
#include "records/records_texts.h"
#include "ui/collection_windows.h"
#include "ui/dialog_frame.h"

namespace spx::records {
namespace {

using platform::IoResult;
using store::PlantRecord;

// The delete question's buttons, below its window.
constexpr int kButtonsX = 200, kButtonsY = 250;

bool Uses(const std::vector<PlantRecord>& plants, uint16_t n) {
  return std::any_of(plants.begin(), plants.end(),
                     [n](const PlantRecord& p) { return p.InfoNumber() == n; });
}

}  // namespace

uint8_t RecordRewrite::RememberFamily() {
  if (c_.info.ReadInfoRecord(c_.collection.current().InfoNumber()).ok())
    return c_.info.info().FamilyNumber;
  c_.info.edit_info().FamilyNumber = 0;
  return 0;
}

bool RecordRewrite::Backup() {
  // Without its backup (no memory for its window included) the rewrite is
  // not begun; the record form copies the collection file alone.
  return ui::BackupCollection(c_.ui, c_.collection, false, store::CopySet::kBackup, true).ok();
}

bool RecordRewrite::ReadPlants(std::vector<PlantRecord>* plants, bool past_the_last) {
  const IoResult r = c_.collection.ReadAll(plants);
  if (!r.ok()) {
    c_.ui.ShowError(ui::IoErrorText(r.code()));
    return false;
  }
  // An insert may go just past the last plant (the record form's PgDn
  // there); anything further, or a delete there, has no plant to work on.
  const size_t end = plants->size() + (past_the_last ? 1 : 0);
  if (c_.state.CurrentIndex < 0 || static_cast<size_t>(c_.state.CurrentIndex) >= end) {
    // The file is shorter than the position: nothing to insert before or delete.
    c_.ui.ShowError(ui::IoErrorText(platform::io::kDriveNotReady));
    return false;
  }
  return true;
}

IoResult RecordRewrite::ClearSortedFlag() {
  c_.jump_index.valid = 0;
  return c_.jump_index.Save(c_.ui.machine().files);
}

IoResult RecordRewrite::Commit(const std::vector<PlantRecord>& plants, bool* committed) {
  *committed = false;
  platform::DosFs& fs = c_.ui.machine().files;
  std::vector<uint8_t> bytes(plants.size() * PlantRecord::kSize);
  for (size_t i = 0; i < plants.size(); ++i) plants[i].Encode(&bytes[i * PlantRecord::kSize]);
  platform::DosFile out;
  IoResult r = fs.BeginReplace(out, store::Collection::kFile, PlantRecord::kSize);
  if (r.ok()) r = fs.Write(out, bytes.data(), static_cast<uint32_t>(plants.size()));
  if (!r.ok()) {
    if (out.is_open()) fs.AbortReplace(out);
    return r;
  }
  // The old file stays open until the new one is in its place.
  c_.collection.Close();
  r = fs.CommitReplace(out);
  *committed = r.ok();
  const IoResult reopened = c_.collection.Open(PlantRecord::kSize);
  return r.ok() ? reopened : r;
}

void RecordRewrite::GiveUp(const std::string& error, uint16_t handed_out,
                           const store::JumpIndex& sorted_before) {
  if (handed_out != 0) c_.info.FreeInfoSlot(handed_out);
  // SPINAX.IND may say unsorted already; that only costs a search its start table.
  c_.jump_index = sorted_before;
  c_.ui.ShowError(error);
}

bool RecordRewrite::InsertRecord() {
  const uint8_t family = RememberFamily();
  if (!Backup()) return false;
  std::vector<PlantRecord> plants;
  if (!ReadPlants(&plants, true)) return false;
  const store::JumpIndex sorted_before = c_.jump_index;
  const auto& texts = c_.ui.texts();

  // The plants' numbers are the truth: none of them is handed out again,
  // whatever the bitmap says, so no plant's notes are cleared.
  for (const PlantRecord& p : plants) {
    const uint16_t n = p.InfoNumber();
    if (n != 0 && n < store::InfoFiles::kBitmapSize * 8)
      c_.info.bitmap()[n / 8] |= static_cast<uint8_t>(1 << (n % 8));
  }
  uint16_t n = 0;
  IoResult r = c_.info.NewInfoRecord(&n);
  if (r.code() == store::kNoFreeInfoNumber) {
    GiveUp(texts.Text(text::kNoPlantNumberLeft), 0, sorted_before);
    return false;
  }
  if (r.ok() && c_.info.ReadInfoRecord(n).ok()) {
    c_.info.edit_info().FamilyNumber = family;
    r = c_.info.WriteInfoRecord(n);
  }
  if (!r.ok()) {
    GiveUp(texts.Text(text::kInfoFileError), n, sorted_before);
    return false;
  }
  // The number is taken on disk before a plant carries it.
  r = c_.info.WriteBitmap();
  if (r.ok()) r = ClearSortedFlag();
  PlantRecord fresh = c_.collection.current();
  fresh.NAME.bytes[1] = '?';  // the lengths stay: an empty genus stays empty
  fresh.SPEC.bytes[1] = '?';
  fresh.IDENT = n;
  plants.insert(plants.begin() + c_.state.CurrentIndex, fresh);
  bool committed = false;
  if (r.ok()) r = Commit(plants, &committed);
  if (!committed) {
    GiveUp(ui::IoErrorText(r.code()), n, sorted_before);
    return false;
  }
  c_.state.RecordCount = static_cast<int16_t>(plants.size());
  if (!r.ok() || !ui::ReadCurrentRecord(c_.ui, c_.collection, c_.state).ok())
    c_.ui.ShowError(ui::IoErrorText(platform::io::kDriveNotReady));
  return true;
}

bool RecordRewrite::DeleteRecord() {
  if (c_.state.RecordCount <= 1) {
    c_.ui.ErrorBeep();
    return false;
  }
  (void)RememberFamily();  // the shared info buffer holds the plant's notes, as for an insert
  if (!Backup()) return false;
  std::vector<PlantRecord> plants;
  if (!ReadPlants(&plants, false)) return false;
  const store::JumpIndex sorted_before = c_.jump_index;
  const uint16_t n = plants[static_cast<size_t>(c_.state.CurrentIndex)].InfoNumber();
  plants.erase(plants.begin() + c_.state.CurrentIndex);
  IoResult r = ClearSortedFlag();
  bool committed = false;
  if (r.ok()) r = Commit(plants, &committed);
  if (!committed) {
    GiveUp(ui::IoErrorText(r.code()), 0, sorted_before);
    return false;
  }
  c_.state.RecordCount = static_cast<int16_t>(plants.size());
  if (!r.ok()) c_.ui.ShowError(ui::IoErrorText(platform::io::kDriveNotReady));
  // A number another plant still carries stays taken, or its notes would
  // be cleared for the next new plant.
  if (n != 0 && !Uses(plants, n)) {
    c_.info.FreeInfoSlot(n);
    // On disk it stays taken until this succeeds or the run ends; the next
    // start frees a number no plant carries.
    (void)c_.info.WriteBitmap();
  }
  return true;
}

bool RecordRewrite::ConfirmDeleteRecord(bool new_record_entry,
                                        const std::function<void()>& close_editor_window) {
  const base::Screen mode = c_.state.ScreenMode;
  bool deleted = false;
  if (new_record_entry) {
    deleted = DeleteRecord();
  } else {
    ui::Ui& ui = c_.ui;
    ui::DialogFrame window(ui, {.window = ui::kTitledMessageWindow,
                                .title = ui.texts().Text(base::text::kNoteTitle),
                                .title_colour = ui::colour::kLightRed});
    if (!window.opened()) return false;
    c_.state.ScreenMode = base::Screen::kConfirmDelete;
    ui.g().SetColor(ui::colour::kBlack);
    ui.g().OutTextXY(230, 215, ui.texts().Text(base::text::kPleaseConfirm));
    ui.g().OutTextXY(230, 235, ui.texts().Text(base::text::kDeleteThisEntry));
    ui.Tone(1500, 100);
    // Without memory for the buttons no key is read: that is no yes.
    const uint8_t answer = window.WaitYesNo(kButtonsX, kButtonsY);
    window.Close();
    if (close_editor_window) close_editor_window();
    if (base::InSet(c_.state.YesSet, answer)) deleted = DeleteRecord();
  }
  // The editor's screen comes back before the card is drawn: the key bar
  // drawn with it is the editor's, not the question's over the editor's.
  c_.state.ScreenMode = mode;
  if (deleted) ui::RedrawCard(c_.ui, c_.card, c_.collection, c_.state, false);
  return deleted;
}

}  // namespace spx::records
