#include "store/collection.h"

#include <algorithm>

#include "store/copy_file.h"
#include "ui/ui.h"

namespace spx::store {
namespace {
using platform::io::kOk;
}  // namespace

int Collection::Open(uint16_t record_size) {
  if (file_.is_open()) machine_.files.Close(file_);
  return machine_.files.Reset(file_, kFile, record_size);
}

void Collection::Close() {
  if (file_.is_open()) machine_.files.Close(file_);
}

bool Collection::ReadCurrentRecord(ui::Ui& ui) {
  if (state_.CurrentIndex >= state_.RecordCount) {
    ui.Tone(1000, 100);
    state_.CurrentIndex = static_cast<int16_t>(state_.RecordCount - 1);
  }
  if (state_.CurrentIndex < 0) return false;
  std::array<uint8_t, PlantRecord::kSize> buf{};
  uint32_t done = 0;
  if (machine_.files.Seek(file_, static_cast<uint32_t>(state_.CurrentIndex)) != kOk ||
      machine_.files.Read(file_, buf.data(), 1, &done) != kOk || done != 1)
    return false;
  current = PlantRecord::Decode(buf.data());
  return true;
}

int Collection::WriteCurrentRecord() {
  const auto bytes = current.Bytes();
  int r = machine_.files.Seek(file_, static_cast<uint32_t>(state_.CurrentIndex));
  if (r == kOk) r = machine_.files.Write(file_, bytes.data(), 1);
  return r;
}

void Collection::BackupCollection(ui::Ui& ui, bool keep_info_a, bool to_working_copy,
                                  bool keep_info_b) {
  last_error = 0;
  if (ui.OpenWindow(200, 200, 400, 250, true) == ui::kNoMemory) {
    ui.ShowNoMemory();
    return;
  }
  ui.g().OutTextXY(230, 220, ui.texts().S41(2));
  auto& fs = machine_.files;
  int r = CopyFile(machine_.files, machine_.heap, kFile, to_working_copy ? kWorkingCopy : kBackup);
  const bool empty_info = !keep_info_a && !to_working_copy && !keep_info_b;
  if (r == kOk && state_.ScreenMode != 11) {
    platform::DosFile f;
    r = fs.Rewrite(f, to_working_copy ? "SPINAX.$DX" : "SPINAX.ID!", InfoFiles::kBitmapSize);
    if (r == kOk) r = fs.Write(f, info_.bitmap().data(), 1);
    if (f.is_open()) fs.Close(f);
    if (r == kOk && empty_info) {
      info_.bitmap().fill(0);
      r = info_.WriteBitmap();
    }
    if (r == kOk) {
      info_.CloseInf();
      r = CopyFile(machine_.files, machine_.heap, "SPINAX.INF", to_working_copy ? "SPINAX.$NF" : "SPINAX.IN!");
      if (r == kOk && empty_info) {
        platform::DosFile inf;
        r = fs.Reset(inf, "SPINAX.INF", 1);
        if (r == kOk) r = fs.Truncate(inf);
        if (inf.is_open()) fs.Close(inf);
      }
      const int reopened = info_.ReopenInf();
      if (r == kOk) r = reopened;
    }
  }
  if (r != kOk) ui.ShowError(ui::IoErrorText(r));
  last_error = r;
  ui.CloseWindow(200, 200);
}

void Collection::RestoreCollection(ui::Ui& ui, bool from_working_copy) {
  last_error = 0;
  int r = kOk;
  if (!state_.Damaged) {
    // The collection file is copied over while it is closed here.
    Close();
    r = CopyFile(machine_.files, machine_.heap, from_working_copy ? kWorkingCopy : kBackup, kFile);
    if (r != kOk) {
      ui.ShowError(ui::IoErrorText(r));
    } else if (state_.ScreenMode != 11) {
      auto& fs = machine_.files;
      platform::DosFile f;
      r = fs.Reset(f, from_working_copy ? "SPINAX.$DX" : "SPINAX.ID!", InfoFiles::kBitmapSize,
                   platform::OpenMode::kRead);
      if (r == kOk) r = fs.Read(f, info_.bitmap().data(), 1);
      if (f.is_open()) fs.Close(f);
      if (r == kOk) r = info_.WriteBitmap();
      if (r == kOk) {
        info_.CloseInf();
        r = CopyFile(machine_.files, machine_.heap, from_working_copy ? "SPINAX.$NF" : "SPINAX.IN!", "SPINAX.INF");
        const int reopened = info_.ReopenInf();
        if (r == kOk) r = reopened;
      }
      if (r != kOk) ui.ShowError(ui::IoErrorText(r));
    }
  }
  last_error = r;
  Open(PlantRecord::kSize);
}

}  // namespace spx::store
