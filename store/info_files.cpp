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

using LaterBits = std::array<uint8_t, kLaterBloomBytes>;

// The years after 2009 in force beside a SPINAX.INF record (its bytes),
// from its SPINAX.BLX record (none: no such years).
LaterBits LaterBloomInForce(uint16_t n, const uint8_t* record, const uint8_t* later) {
  if (later == nullptr) return {};
  const LaterBloomRecord r = LaterBloomRecord::Decode(later);
  const int slot = r.InForce(n, Crc32(record, InfoRecord::kSize));
  return slot < 0 ? LaterBits{} : r.slots[static_cast<size_t>(slot)].bits;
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
  OpenLaterBloom();
  return kOk;
}

void InfoFiles::OpenLaterBloom() {
  if (blx_.is_open()) (void)files_.Close(blx_);  // read only so far
  later_damaged_ = false;
  // The earlier layout has no such file: there are no years after 2009 yet.
  if (!files_.Exists(kLaterBloomFile)) return;
  if (!files_.Reset(blx_, kLaterBloomFile, LaterBloomRecord::kSize).ok()) {
    later_damaged_ = true;
    return;
  }
  uint32_t records = 0;
  if (!files_.FileSize(blx_, &records).ok()) records = 0;
  // An empty file is one whose making was cut off: its first write makes it.
  if (records == 0) return;
  std::array<uint8_t, LaterBloomRecord::kSize> head{};
  IoResult r = files_.Seek(blx_, 0);
  if (r.ok()) r = files_.Read(blx_, head.data(), 1);
  // A record cut off at the end is one whose write failed before its
  // SPINAX.INF record was written: the record before it is still whole.
  if (r.ok() && IsLaterBloomHeader(head.data())) return;
  (void)files_.Close(blx_);  // read only
  later_damaged_ = true;
}

IoResult InfoFiles::CreateLaterBloom() {
  if (blx_.is_open()) (void)files_.Close(blx_);  // empty: nothing in it to keep
  if (later_damaged_) {
    // The damaged file is kept for the collector, never written over.
    if (files_.Exists(kLaterBloomKept)) {
      const IoResult erased = files_.Erase(kLaterBloomKept);
      if (!erased.ok()) return erased;
    }
    const IoResult kept = files_.Rename(kLaterBloomFile, kLaterBloomKept);
    if (!kept.ok()) return kept;
    later_damaged_ = false;
  }
  const auto head = LaterBloomHeader();
  IoResult r = files_.Rewrite(blx_, kLaterBloomFile, LaterBloomRecord::kSize);
  if (r.ok()) r = files_.Write(blx_, head.data(), 1);
  if (!r.ok()) {
    // Half a first record would read as a damaged file.
    if (blx_.is_open()) (void)files_.Close(blx_);
    (void)files_.Erase(kLaterBloomFile);  // may not have been made at all
  }
  return r;
}
IoResult InfoFiles::KeepCopy(platform::Heap& heap) {
  CloseInf();
  IoResult copied = CopyFile(files_, heap, "SPINAX.INF", kKeptCopy);
  // The years after 2009 go with the notes they belong to.
  if (copied.ok() && !later_damaged_ && files_.Exists(kLaterBloomFile))
    copied = CopyFile(files_, heap, kLaterBloomFile, kLaterBloomKept);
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
    uint32_t later = 0;
    if (blx_.is_open() && files_.FileSize(blx_, &later).ok() && later > highest + 1) {
      r = files_.Seek(blx_, highest + 1);
      if (r.ok()) r = files_.Truncate(blx_);
      if (!r.ok()) return r;
    }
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
  if (blx_.is_open()) (void)files_.Close(blx_);
}

IoResult InfoFiles::WriteBitmap() {
  IoResult r = files_.Seek(idx_, 0);
  if (r == kOk) r = files_.Write(idx_, bitmap_.data(), 1);
  if (r == kOk) r = files_.Flush(idx_);
  return r;
}

void InfoFiles::CloseInf() {
  if (inf_.is_open()) (void)files_.Close(inf_);  // read again when reopened
  if (blx_.is_open()) (void)files_.Close(blx_);
}

IoResult InfoFiles::ReopenInf() {
  OpenLaterBloom();
  return files_.Reset(inf_, "SPINAX.INF", InfoRecord::kSize);
}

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
  std::array<uint8_t, LaterBloomRecord::kSize> later{};
  uint32_t records = 0;
  const bool there = blx_.is_open() && files_.FileSize(blx_, &records).ok() && n < records &&
                     files_.Seek(blx_, n).ok() && files_.Read(blx_, later.data(), 1).ok();
  info_.later_bloom = LaterBloomInForce(n, buf.data(), there ? later.data() : nullptr);
  return kOk;
}

IoResult InfoFiles::WriteRecord(uint16_t n, const InfoFields& fields) {
  InfoRecord rec;
  rec.number = n;
  rec.fields = fields;
  const auto bytes = rec.Bytes();
  uint32_t records = 0;
  if (blx_.is_open() && !files_.FileSize(blx_, &records).ok()) records = 0;
  // A plant without a record there has no years after 2009: while it gets
  // none, nothing is written there.
  IoResult r = kOk;
  if (n < records || fields.later_bloom != LaterBits{}) {
    if (records == 0) r = CreateLaterBloom();
    // The record in force now is the one beside SPINAX.INF's record on disk.
    std::array<uint8_t, LaterBloomRecord::kSize> later{};
    std::array<uint8_t, InfoRecord::kSize> old{};
    if (r.ok() && n < records) {
      r = files_.Seek(blx_, n);
      if (r.ok()) r = files_.Read(blx_, later.data(), 1);
    }
    uint32_t old_crc = ~Crc32(bytes.data(), bytes.size());  // none on disk: matches nothing
    if (r.ok() && files_.Seek(inf_, n - 1u).ok() && files_.Read(inf_, old.data(), 1).ok())
      old_crc = Crc32(old.data(), old.size());
    LaterBloomRecord next = LaterBloomRecord::Decode(later.data());
    next.Put(n, old_crc, Crc32(bytes.data(), bytes.size()), fields.later_bloom);
    next.Encode(later.data());
    if (r.ok()) r = files_.Seek(blx_, n);
    if (r.ok()) r = files_.Write(blx_, later.data(), 1);
    if (!r.ok()) return r;  // SPINAX.INF not touched: the plant is as it was
  }
  r = files_.Seek(inf_, n - 1u);
  if (r.ok()) r = files_.Write(inf_, bytes.data(), 1);
  return r;
}

IoResult InfoFiles::WriteInfoRecord(uint16_t n) {
  if (n == 0) return platform::io::kWriteError;
  return WriteRecord(n, info_);
}

IoResult InfoFiles::ClearInfoRecord(uint16_t n) {
  if (n == 0) return platform::io::kReadError;
  return WriteRecord(n, EmptyRecord(n).fields);
}

IoResult InfoFiles::UseInfoSlot(uint16_t n) {
  if (!HoldsNumber(n)) return platform::io::kWriteError;
  bitmap_[n / 8] |= static_cast<uint8_t>(1 << (n % 8));
  uint32_t records = 0;
  IoResult r = files_.FileSize(inf_, &records);
  while (r == kOk && records < n) {
    r = ClearInfoRecord(static_cast<uint16_t>(records + 1));
    ++records;
  }
  return r;
}

void InfoFiles::FreeInfoSlot(uint16_t n) {
  if (HoldsNumber(n)) bitmap_[n / 8] &= static_cast<uint8_t>(~(1 << (n % 8)));
}

bool InfoFiles::InfoSlotUsed(uint16_t n) const { return HoldsNumber(n) && ((bitmap_[n / 8] >> (n % 8)) & 1) != 0; }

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
  // Any may be missing already.
  (void)files_.Erase("SPINAX.$DX");
  (void)files_.Erase("SPINAX.$NF");
  if (files_.Exists(kLaterBloomWorkingCopy)) (void)files_.Erase(kLaterBloomWorkingCopy);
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
    later_records_ = 0;
    if (info_.blx_.is_open() && fs.FileSize(info_.blx_, &later_records_).ok() && later_records_ > 0)
      --later_records_;  // its first record is the layout's
    later_bytes_.assign(size_t{later_records_} * LaterBloomRecord::kSize, 0);
    later_loaded_.assign((later_records_ + kBlockRecords - 1) / kBlockRecords, false);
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
  const uint8_t* record = &bytes_[size_t{n - 1u} * InfoRecord::kSize];
  const InfoRecord rec = InfoRecord::Decode(record);
  if (rec.number != n) return platform::io::kReadError;
  info_.info_ = rec.fields;
  const uint8_t* later = nullptr;
  if (n <= later_records_) {
    const uint32_t at = (n - 1u) / kBlockRecords;
    if (!later_loaded_[at]) {
      const uint32_t first = at * kBlockRecords;
      const uint32_t count = std::min(kBlockRecords, later_records_ - first);
      uint32_t done = 0;
      // A block that cannot be read has no years after 2009, as without the file.
      if (fs.Seek(info_.blx_, first + 1).ok())
        (void)fs.Read(info_.blx_, &later_bytes_[size_t{first} * LaterBloomRecord::kSize], count, &done);
      later_loaded_[at] = true;
    }
    later = &later_bytes_[size_t{n - 1u} * LaterBloomRecord::kSize];
  }
  info_.info_.later_bloom = LaterBloomInForce(n, record, later);
  return kOk;
}

}  // namespace spx::store
