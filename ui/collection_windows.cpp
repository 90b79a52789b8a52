#include "ui/collection_windows.h"

#include "base/texts.h"
#include "ui/dialog_frame.h"

namespace spx::ui {
namespace {
// Under some screens (the record form's) only the collection file is copied.
bool WithInfoFiles(const Ui& ui) {
  const ScreenDeclaration* screen = ui.screens().Find(ui.state().ScreenMode);
  return screen == nullptr || !screen->copies_collection_alone;
}
}  // namespace

platform::IoResult ReadCurrentRecord(Ui& ui, store::Collection& collection, base::State& state) {
  if (state.CurrentIndex >= state.RecordCount) {
    state.CurrentIndex = static_cast<int16_t>(state.RecordCount - 1);
    ui.Tone(1000, 100);
  }
  const store::RecordRead read = collection.Read(state.CurrentIndex);
  if (read.ok()) collection.set_current(read.plant);
  return read.result;
}

void RedrawCard(Ui& ui, RecordCard& card, store::Collection& collection, base::State& state, bool force_map) {
  card.HideMarker();
  if (!ReadCurrentRecord(ui, collection, state).ok()) ui.ShowError(IoErrorText(152));
  if (force_map) card.ForgetShownLayout();
  if (card.ShowCard(collection.current())) {
    card.DrawMapGrid(collection.current());
    ui.ShowKeyBar(true);
  } else {
    ui.ShowKeyBar(false);
  }
  card.ShowMarker(collection.current(), false);
}

platform::IoResult BackupCollection(Ui& ui, store::Collection& collection, bool keep_info_a,
                                    store::CopySet set, bool keep_info_b) {
  return BackupCollection(ui, collection, keep_info_a, set, keep_info_b, WithInfoFiles(ui));
}

platform::IoResult BackupCollection(Ui& ui, store::Collection& collection, bool keep_info_a,
                                    store::CopySet set, bool keep_info_b, bool with_info_files) {
  const DialogFrame window(ui, {.window = kMessageWindow});
  // No backup was made: a caller must not go on as if there were one.
  if (!window.opened()) return platform::io::kNotEnoughMemory;
  ui.g().OutTextXY(230, 220, ui.texts().Text(base::text::kPleaseWait));
  const platform::IoResult r =
      collection.BackupCollection(keep_info_a, set, keep_info_b, with_info_files);
  if (!r.ok()) ui.ShowError(IoErrorText(r.code()));
  return r;
}

platform::IoResult RestoreCollection(Ui& ui, store::Collection& collection, store::CopySet set) {
  const platform::IoResult r = collection.RestoreCollection(set, WithInfoFiles(ui));
  if (!r.ok()) ui.ShowError(IoErrorText(r.code()));
  return r;
}

}  // namespace spx::ui
