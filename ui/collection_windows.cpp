#include "ui/collection_windows.h"

#include "base/texts.h"

namespace spx::ui {
namespace {
// While the record form is open only the collection file is copied.
bool WithInfoFiles(const Ui& ui) { return ui.state().ScreenMode != base::Screen::kRecordForm; }
}  // namespace

platform::IoResult ReadCurrentRecord(Ui& ui, store::Collection& collection) {
  if (collection.ClampCurrentIndex()) ui.Tone(1000, 100);
  return collection.ReadCurrentRecord();
}

platform::IoResult BackupCollection(Ui& ui, store::Collection& collection, bool keep_info_a,
                                    store::CopySet set, bool keep_info_b) {
  Window window(ui, 200, 200, 400, 250, true);
  if (!window.opened()) {
    ui.ShowNoMemory();
    return platform::io::kOk;
  }
  ui.g().OutTextXY(230, 220, ui.texts().Text(base::text::kPleaseWait));
  const platform::IoResult r =
      collection.BackupCollection(keep_info_a, set, keep_info_b, WithInfoFiles(ui));
  if (!r.ok()) ui.ShowError(IoErrorText(r.code()));
  return r;
}

platform::IoResult RestoreCollection(Ui& ui, store::Collection& collection, store::CopySet set) {
  const platform::IoResult r = collection.RestoreCollection(set, WithInfoFiles(ui));
  if (!r.ok()) ui.ShowError(IoErrorText(r.code()));
  return r;
}

}  // namespace spx::ui
