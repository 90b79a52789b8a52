#include "store/info_files.h"

#include <algorithm>

#include "store/copy_file.h"

namespace spx::store {
namespace {
using platform::IoResult;
using platform::io::kOk;

std::string Padded(const std::string& s, size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, ' ');
  return out;
}
}  // namespace

InfoFiles::~InfoFiles() {
  // Closing writes the bitmap; the exit step normally did so already.
  if (inf_.is_open() || idx_.is_open()) Close();
}

IoResult InfoFiles::OpenBitmap(bool* valid) {
  info_bytes_per_plant_ = 0;
  IoResult r = files_.Reset(idx_, "SPINAX.IDX", kBitmapSize);
  if (r == platform::io::kWriteProtected) return r;
  if (r.ok()) r = files_.Read(idx_, bitmap_.data(), 1);
  if (!r.ok()) {
    *valid = false;
    bitmap_.fill(0);
    if (!files_.Rewrite(idx_, "SPINAX.IDX", kBitmapSize).ok()) return platform::io::kWriteError;
  }
  return kOk;
}

IoResult InfoFiles::Open(bool* valid) {
  const IoResult r = OpenBitmap(valid);
  return r.ok() ? OpenRecords(valid) : r;
}

IoResult InfoFiles::OpenRecords(bool* valid) {
  if (!files_.Reset(inf_, "SPINAX.INF", InfoRecord::kSize).ok()) {
    *valid = false;
    if (!files_.Rewrite(inf_, "SPINAX.INF", InfoRecord::kSize).ok()) return platform::io::kWriteError;
  }
  if (*valid) info_bytes_per_plant_ = InfoRecord::kSize;
  return kOk;
}

IoResult InfoFiles::KeepCopy(platform::Heap& heap) {
  CloseInf();
  const IoResult copied = CopyFile(files_, heap, "SPINAX.INF", kKeptCopy);
  const IoResult reopened = ReopenInf();
  return copied.ok() ? reopened : copied;
}

IoResult InfoFiles::CheckAgainst(const Bitmap& used, platform::Heap& heap, bool* valid, InfoCheck* check) {
  *check = InfoCheck{};
  uint32_t highest = 0;
  for (uint32_t n = 1; n < kBitmapSize * 8; ++n)
    if ((used[n / 8] >> (n % 8)) & 1) highest = n;
  uint32_t records = 0;
  IoResult r = files_.FileSize(inf_, &records);
  if (!r.ok()) return r;
  bool cut = false;
  if (*valid) {
    // The plants' own numbers say which records are in use; a bitmap that
    // disagrees (a damaged byte) is set from them, and no record a plant
    // uses is lost over it.
    if (bitmap_ != used) {
      bitmap_ = used;
      r = WriteBitmap();
      if (!r.ok()) return r;
      check->bitmap_repaired = true;
    }
    if (records < highest) {
      *valid = false;  // a file shorter than its plants: rebuilt from the collection
    } else if (records > highest) {
      cut = true;  // numbers handed out after the bitmap was last written are free again
    }
  }
  // Before any record is cut or rebuilt the file is kept as it was.
  if ((cut || !*valid) && records > 0) {
    r = KeepCopy(heap);
    if (!r.ok()) {
      // Without the copy nothing is changed: the notes stay as they are.
      *valid = true;
      return r;
    }
    check->copy_kept = true;
  }
  if (cut) {
    r = files_.Seek(inf_, highest);
    if (r.ok()) r = files_.Truncate(inf_);
    if (!r.ok()) return r;
  }
  check->rebuild = !*valid;
  return kOk;
}

void InfoFiles::Close() {
  // At the end of the run there is no one left to tell of a failure.
  if (idx_.is_open()) {
    (void)WriteBitmap();
    (void)files_.Close(idx_);
  }
  if (inf_.is_open()) (void)files_.Close(inf_);
}

IoResult InfoFiles::WriteBitmap() {
  IoResult r = files_.Seek(idx_, 0);
  if (r == kOk) r = files_.Write(idx_, bitmap_.data(), 1);
  if (r == kOk) r = files_.Flush(idx_);
  return r;
}

void InfoFiles::CloseInf() {
  if (inf_.is_open()) (void)files_.Close(inf_);  // read again when reopened
}

IoResult InfoFiles::ReopenInf() { return files_.Reset(inf_, "SPINAX.INF", InfoRecord::kSize); }

InfoRecord InfoFiles::EmptyRecord(uint16_t n) const {
  InfoRecord rec;
  rec.number = n;
  rec.fields.INFO1 = std::string(40, ' ');
  rec.fields.INFO2 = std::string(40, ' ');
  rec.fields.INFO3 = std::string(40, ' ');
  rec.fields.INFO4 = Padded(default_info4_, 40);
  return rec;
}

IoResult InfoFiles::ReadInfoRecord(uint16_t n) {
  if (n == 0) return platform::io::kReadError;
  IoResult r = files_.Seek(inf_, n - 1u);
  std::array<uint8_t, InfoRecord::kSize> buf{};
  if (r.ok()) r = files_.Read(inf_, buf.data(), 1);
  if (!r.ok()) return r;
  const InfoRecord rec = InfoRecord::Decode(buf.data());
  if (rec.number != n) return platform::io::kReadError;
  info_ = rec.fields;
  return kOk;
}

IoResult InfoFiles::WriteInfoRecord(uint16_t n) {
  if (n == 0) return platform::io::kWriteError;
  InfoRecord rec;
  rec.number = n;
  rec.fields = info_;
  const auto bytes = rec.Bytes();
  IoResult r = files_.Seek(inf_, n - 1u);
  if (r.ok()) r = files_.Write(inf_, bytes.data(), 1);
  return r;
}

IoResult InfoFiles::ClearInfoRecord(uint16_t n) {
  if (n == 0) return platform::io::kReadError;
  const auto bytes = EmptyRecord(n).Bytes();
  IoResult r = files_.Seek(inf_, n - 1u);
  if (r == kOk) r = files_.Write(inf_, bytes.data(), 1);
  return r;
}

IoResult InfoFiles::UseInfoSlot(uint16_t n) {
  bitmap_[n / 8] |= static_cast<uint8_t>(1 << (n % 8));
  uint32_t records = 0;
  IoResult r = files_.FileSize(inf_, &records);
  while (r == kOk && records < n) {
    r = ClearInfoRecord(static_cast<uint16_t>(records + 1));
    ++records;
  }
  return r;
}

void InfoFiles::FreeInfoSlot(uint16_t n) { bitmap_[n / 8] &= static_cast<uint8_t>(~(1 << (n % 8))); }

bool InfoFiles::InfoSlotUsed(uint16_t n) const { return (bitmap_[n / 8] >> (n % 8)) & 1; }

IoResult InfoFiles::NewInfoRecord(uint16_t* n) {
  for (size_t byte = 0; byte < kBitmapSize; ++byte) {
    for (size_t bit = 0; bit < 8; ++bit) {
      const auto candidate = static_cast<uint16_t>(byte * 8 + bit);
      if (candidate == 0 || InfoSlotUsed(candidate)) continue;
      bitmap_[byte] |= static_cast<uint8_t>(1 << bit);
      *n = candidate;
      return ClearInfoRecord(candidate);
    }
  }
  return kNoFreeInfoNumber;
}

uint16_t InfoFiles::HighestInfoBound() const {
  for (size_t i = kBitmapSize; i > 0; --i)
    if (bitmap_[i - 1] != 0) return static_cast<uint16_t>(i * 8);
  return 0;
}

void InfoFiles::DeleteWorkingInfo() {
  // Either may be missing already.
  (void)files_.Erase("SPINAX.$DX");
  (void)files_.Erase("SPINAX.$NF");
}

IoResult InfoScan::Read(uint16_t n) {
  if (n == 0) return platform::io::kReadError;
  platform::DosFs& fs = info_.files_;
  if (!sized_) {
    const IoResult r = fs.FileSize(info_.inf_, &records_);
    if (!r.ok()) return r;
    sized_ = true;
    bytes_.assign(size_t{records_} * InfoRecord::kSize, 0);
    loaded_.assign((records_ + kBlockRecords - 1) / kBlockRecords, false);
  }
  // Past the end of the file as it was when the scan began: not there.
  if (n > records_) return platform::io::kReadError;
  const uint32_t block = (n - 1u) / kBlockRecords;
  if (!loaded_[block]) {
    const uint32_t first = block * kBlockRecords;
    const uint32_t count = std::min(kBlockRecords, records_ - first);
    uint32_t done = 0;
    IoResult r = fs.Seek(info_.inf_, first);
    if (r.ok()) r = fs.Read(info_.inf_, &bytes_[size_t{first} * InfoRecord::kSize], count, &done);
    if (r.ok() && done != count) r = platform::io::kReadError;
    if (!r.ok()) return r;
    loaded_[block] = true;
  }
  const InfoRecord rec = InfoRecord::Decode(&bytes_[size_t{n - 1u} * InfoRecord::kSize]);
  if (rec.number != n) return platform::io::kReadError;
  info_.info_ = rec.fields;
  return kOk;
}

}  // namespace spx::store
