#include "store/collection.h"

#include "store/copy_file.h"

namespace spx::store {
namespace {
using platform::IoResult;
using platform::io::kOk;
}  // namespace

IoResult Collection::Open(uint16_t record_size) {
  if (file_.is_open()) (void)machine_.files.Close(file_);  // records are written one by one
  return machine_.files.Reset(file_, kFile, record_size);
}

void Collection::Close() {
  if (file_.is_open()) (void)machine_.files.Close(file_);  // records are written one by one
}

bool Collection::ClampCurrentIndex() {
  if (state_.CurrentIndex < state_.RecordCount) return false;
  state_.CurrentIndex = static_cast<int16_t>(state_.RecordCount - 1);
  return true;
}

IoResult Collection::ReadCurrentRecord() {
  if (state_.CurrentIndex < 0) return platform::io::kReadError;
  std::array<uint8_t, PlantRecord::kSize> buf{};
  uint32_t done = 0;
  IoResult r = machine_.files.Seek(file_, static_cast<uint32_t>(state_.CurrentIndex));
  if (r.ok()) r = machine_.files.Read(file_, buf.data(), 1, &done);
  if (r.ok() && done != 1) r = platform::io::kReadError;
  if (r.ok()) current = PlantRecord::Decode(buf.data());
  return r;
}

IoResult Collection::BackupCollection(bool keep_info_a, CopySet set, bool keep_info_b,
                                      bool with_info_files) {
  const bool to_working_copy = set == CopySet::kWorkingCopy;
  auto& fs = machine_.files;
  IoResult r = CopyFile(fs, machine_.heap, kFile, to_working_copy ? kWorkingCopy : kBackup);
  const bool empty_info = !keep_info_a && !to_working_copy && !keep_info_b;
  if (r.ok() && with_info_files) {
    platform::DosFile f;
    r = fs.Rewrite(f, to_working_copy ? "SPINAX.$DX" : "SPINAX.ID!", InfoFiles::kBitmapSize);
    if (r.ok()) r = fs.Write(f, info_.bitmap().data(), 1);
    if (f.is_open()) (void)fs.Close(f);  // a failed write has set r already
    if (r.ok() && empty_info) {
      info_.bitmap().fill(0);
      r = info_.WriteBitmap();
    }
    if (r.ok()) {
      info_.CloseInf();
      r = CopyFile(fs, machine_.heap, "SPINAX.INF", to_working_copy ? "SPINAX.$NF" : "SPINAX.IN!");
      if (r.ok() && empty_info) {
        platform::DosFile inf;
        r = fs.Reset(inf, "SPINAX.INF", 1);
        if (r.ok()) r = fs.Truncate(inf);
        if (inf.is_open()) (void)fs.Close(inf);
      }
      const IoResult reopened = info_.ReopenInf();
      if (r.ok()) r = reopened;
    }
  }
  return r;
}

IoResult Collection::RestoreCollection(CopySet set, bool with_info_files) {
  const bool from_working_copy = set == CopySet::kWorkingCopy;
  IoResult r = kOk;
  if (!state_.Damaged) {
    // The collection file is copied over while it is closed here.
    Close();
    auto& fs = machine_.files;
    r = CopyFile(fs, machine_.heap, from_working_copy ? kWorkingCopy : kBackup, kFile);
    if (r.ok() && with_info_files) {
      platform::DosFile f;
      r = fs.Reset(f, from_working_copy ? "SPINAX.$DX" : "SPINAX.ID!", InfoFiles::kBitmapSize,
                   platform::OpenMode::kRead);
      if (r.ok()) r = fs.Read(f, info_.bitmap().data(), 1);
      if (f.is_open()) (void)fs.Close(f);  // read only
      if (r.ok()) r = info_.WriteBitmap();
      if (r.ok()) {
        info_.CloseInf();
        r = CopyFile(fs, machine_.heap, from_working_copy ? "SPINAX.$NF" : "SPINAX.IN!", "SPINAX.INF");
        const IoResult reopened = info_.ReopenInf();
        if (r.ok()) r = reopened;
      }
    }
  }
  // Browsing goes on whatever the copy did.
  (void)Open(PlantRecord::kSize);
  return r;
}

}  // namespace spx::store
