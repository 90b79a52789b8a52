#include "store/collection.h"

#include <algorithm>
#include <vector>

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

RecordRead Collection::Read(int16_t index) {
  if (index < 0) return {platform::io::kReadError, {}};
  std::array<uint8_t, PlantRecord::kSize> buf{};
  uint32_t done = 0;
  IoResult r = machine_.files.Seek(file_, static_cast<uint32_t>(index));
  if (r.ok()) r = machine_.files.Read(file_, buf.data(), 1, &done);
  if (r.ok() && done != 1) r = platform::io::kReadError;
  if (!r.ok()) return {r, {}};
  return {r, PlantRecord::Decode(buf.data())};
}

IoResult Collection::Write(int16_t index, const PlantRecord& plant) {
  if (index < 0) return platform::io::kWriteError;
  const auto bytes = plant.Bytes();
  IoResult r = machine_.files.Seek(file_, static_cast<uint32_t>(index));
  if (r.ok()) r = machine_.files.Write(file_, bytes.data(), 1);
  return r;
}

IoResult Collection::ReadAll(std::vector<PlantRecord>* records) {
  records->clear();
  auto& fs = machine_.files;
  uint32_t count = 0;
  IoResult r = fs.FileSize(file_, &count);
  std::vector<uint8_t> bytes(size_t{count} * PlantRecord::kSize);
  uint32_t done = 0;
  if (r.ok()) r = fs.Seek(file_, 0);
  if (r.ok() && count > 0) r = fs.Read(file_, bytes.data(), count, &done);
  if (r.ok() && done != count) r = platform::io::kReadError;
  if (!r.ok()) return r;
  records->reserve(count);
  for (uint32_t i = 0; i < count; ++i) records->push_back(PlantRecord::Decode(&bytes[size_t{i} * PlantRecord::kSize]));
  return kOk;
}

IoResult Collection::ReplaceAll(const std::vector<PlantRecord>& records) {
  auto& fs = machine_.files;
  std::vector<uint8_t> bytes(records.size() * PlantRecord::kSize);
  for (size_t i = 0; i < records.size(); ++i) records[i].Encode(&bytes[i * PlantRecord::kSize]);
  platform::DosFile out;
  IoResult r = fs.BeginReplace(out, kFile, PlantRecord::kSize);
  if (r.ok() && !records.empty())
    r = fs.Write(out, bytes.data(), static_cast<uint32_t>(records.size()));
  if (!r.ok()) {
    if (out.is_open()) fs.AbortReplace(out);
    return r;
  }
  // The old file stays open for reading until the new one is in its place.
  Close();
  r = fs.CommitReplace(out);
  if (r.ok()) ++rewrites_;
  const IoResult reopened = Open(PlantRecord::kSize);
  if (r.ok()) r = reopened;
  if (r.ok()) state_.RecordCount = static_cast<int16_t>(records.size());
  return r;
}

IoResult Collection::UsedInfoNumbers(InfoFiles::Bitmap* used) {
  used->fill(0);
  auto& fs = machine_.files;
  constexpr uint32_t kBlock = 256;  // records a read
  std::vector<uint8_t> block(kBlock * PlantRecord::kSize);
  uint32_t records = 0;
  IoResult r = fs.FileSize(file_, &records);
  for (uint32_t first = 0; r.ok() && first < records; first += kBlock) {
    uint32_t done = 0;
    r = fs.Seek(file_, first);
    if (r.ok()) r = fs.Read(file_, block.data(), std::min(kBlock, records - first), &done);
    for (uint32_t i = 0; r.ok() && i < done; ++i) {
      const uint16_t n = PlantRecord::Decode(&block[i * PlantRecord::kSize]).InfoNumber();
      if (n != 0 && n < InfoFiles::kBitmapSize * 8) (*used)[n / 8] |= static_cast<uint8_t>(1 << (n % 8));
    }
  }
  return r;
}

IoResult Collection::BackupCollection(bool keep_info_a, CopySet set, bool keep_info_b,
                                      bool with_info_files) {
  const bool to_working_copy = set == CopySet::kWorkingCopy;
  auto& fs = machine_.files;
  IoResult r = set == CopySet::kBackupInfo
                   ? kOk
                   : CopyFile(fs, machine_.heap, kFile, to_working_copy ? kWorkingCopy : kBackup);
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
      // The years after 2009 go with the set; a set without them must not
      // keep those of an earlier one.
      const char* later = to_working_copy ? InfoFiles::kLaterBloomWorkingCopy : InfoFiles::kLaterBloomBackup;
      if (r.ok() && fs.Exists(InfoFiles::kLaterBloomFile) && !info_.LaterBloomDamaged())
        r = CopyFile(fs, machine_.heap, InfoFiles::kLaterBloomFile, later);
      else if (r.ok() && fs.Exists(later))
        r = fs.Erase(later);
      if (r.ok() && empty_info) {
        platform::DosFile inf;
        r = fs.Reset(inf, "SPINAX.INF", 1);
        if (r.ok()) r = fs.Truncate(inf);
        if (inf.is_open()) (void)fs.Close(inf);
        if (r.ok() && fs.Exists(InfoFiles::kLaterBloomFile) && !info_.LaterBloomDamaged())
          r = fs.Erase(InfoFiles::kLaterBloomFile);
      }
      const IoResult reopened = info_.ReopenInf();
      if (r.ok()) r = reopened;
    }
  }
  return r;
}

namespace {
// The name a restore mark gives the set: its collection file, or for the
// info store alone its bitmap.
const char* SetFile(CopySet set) {
  switch (set) {
    case CopySet::kWorkingCopy: return Collection::kWorkingCopy;
    case CopySet::kBackupInfo: return "SPINAX.ID!";
    case CopySet::kBackup: break;
  }
  return Collection::kBackup;
}

// All files of a set are there: only such a set is restored.
bool Complete(const platform::DosFs& fs, CopySet set) {
  const bool working = set == CopySet::kWorkingCopy;
  return fs.Exists(SetFile(set)) && fs.Exists(working ? "SPINAX.$DX" : "SPINAX.ID!") &&
         fs.Exists(working ? "SPINAX.$NF" : "SPINAX.IN!");
}
}  // namespace

bool Collection::Usable() {
  platform::DosFile f;
  if (!machine_.files.Reset(f, kFile, 1, platform::OpenMode::kRead).ok()) return false;
  uint32_t bytes = 0;
  const bool sized = machine_.files.FileSize(f, &bytes).ok();
  (void)machine_.files.Close(f);  // read only
  return sized && bytes > 0 && bytes % PlantRecord::kSize == 0 && bytes / PlantRecord::kSize <= 32767;
}

std::optional<CopySet> Collection::PendingRestore() {
  std::vector<uint8_t> mark;
  if (!machine_.files.ReadWholeFile(kRestoreMark, &mark).ok()) return std::nullopt;
  const std::string name(mark.begin(), mark.end());
  bool known = false;
  for (CopySet set : {CopySet::kWorkingCopy, CopySet::kBackup, CopySet::kBackupInfo}) {
    known = known || name == SetFile(set);
    if (name == SetFile(set) && Complete(machine_.files, set)) return set;
  }
  // Only a restore writes the mark, and only with a set's name.
  if (!known) mark_refused_ = true;
  // A mark without its set cannot be finished.
  ClearRestoreMark();
  return std::nullopt;
}

void Collection::ClearRestoreMark() {
  if (machine_.files.Exists(kRestoreMark)) (void)machine_.files.Erase(kRestoreMark);  // see PendingRestore
}

IoResult Collection::RestoreCollection(CopySet set, bool with_info_files) {
  const bool from_working_copy = set == CopySet::kWorkingCopy;
  const bool info_only = set == CopySet::kBackupInfo;
  IoResult r = kOk;
  // The info store alone is backed up only by an import in place of an
  // unusable collection file, which that import replaces last of all: a
  // usable file means the import got that far, and its notes belong to it.
  if (info_only && Usable()) {
    ClearRestoreMark();
    (void)Open(PlantRecord::kSize);
    return r;
  }
  if (!state_.Damaged || info_only) {
    auto& fs = machine_.files;
    if (with_info_files) {
      // An incomplete set would leave the files mixed: nothing is replaced.
      if (!Complete(fs, set)) return platform::io::kFileNotFound;
      const std::string name = SetFile(set);
      r = fs.WriteWholeFile(kRestoreMark, std::vector<uint8_t>(name.begin(), name.end()));
      if (!r.ok()) return r;  // nothing replaced yet
    }
    // The collection file is copied over while it is closed here.
    Close();
    if (!info_only) {
      r = CopyFile(fs, machine_.heap, from_working_copy ? kWorkingCopy : kBackup, kFile);
      if (r.ok()) ++rewrites_;
    }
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
        // A set made before the years after 2009 were kept has none.
        const char* later = from_working_copy ? InfoFiles::kLaterBloomWorkingCopy : InfoFiles::kLaterBloomBackup;
        if (r.ok() && fs.Exists(later))
          r = CopyFile(fs, machine_.heap, later, InfoFiles::kLaterBloomFile);
        else if (r.ok() && fs.Exists(InfoFiles::kLaterBloomFile) && !info_.LaterBloomDamaged())
          r = fs.Erase(InfoFiles::kLaterBloomFile);
        const IoResult reopened = info_.ReopenInf();
        if (r.ok()) r = reopened;
      }
      if (r.ok()) ClearRestoreMark();
    }
  }
  // Browsing goes on whatever the copy did.
  (void)Open(PlantRecord::kSize);
  return r;
}

}  // namespace spx::store
