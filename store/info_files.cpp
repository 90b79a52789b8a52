#include "store/info_files.h"

namespace spx::store {
namespace {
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

InfoFiles::OpenResult InfoFiles::Open(bool* valid) {
  info_bytes_per_plant_ = 0;
  int r = files_.Reset(idx_, "SPINAX.IDX", kBitmapSize);
  if (r == platform::io::kWriteProtected) return OpenResult::kDoubleAccess;
  if (r == kOk) r = files_.Read(idx_, bitmap_.data(), 1);
  if (r != kOk) {
    *valid = false;
    bitmap_.fill(0);
    if (files_.Rewrite(idx_, "SPINAX.IDX", kBitmapSize) != kOk) return OpenResult::kCannotCreateIdx;
  }
  if (files_.Reset(inf_, "SPINAX.INF", InfoRecord::kSize) != kOk) {
    *valid = false;
    if (files_.Rewrite(inf_, "SPINAX.INF", InfoRecord::kSize) != kOk)
      return OpenResult::kCannotCreateInf;
  }
  if (!*valid) return OpenResult::kOk;
  info_bytes_per_plant_ = InfoRecord::kSize;
  uint16_t highest = 0;
  for (int n = kHighestCheckedNumber; n > 0; --n) {
    if (InfoSlotUsed(static_cast<uint16_t>(n))) {
      highest = static_cast<uint16_t>(n);
      break;
    }
  }
  // A pending working copy will be restored or dropped first.
  if (files_.Exists("SPINAX.$DX")) return OpenResult::kOk;
  uint32_t records = 0;
  files_.FileSize(inf_, &records);
  if (records >= highest && records > 0) {
    // Numbers handed out after the bitmap was last written are free again.
    if (files_.Seek(inf_, highest) != kOk || files_.Truncate(inf_) != kOk) *valid = false;
  } else {
    *valid = false;
  }
  return OpenResult::kOk;
}

void InfoFiles::Close() {
  if (idx_.is_open()) {
    WriteBitmap();
    files_.Close(idx_);
  }
  if (inf_.is_open()) files_.Close(inf_);
}

int InfoFiles::WriteBitmap() {
  int r = files_.Seek(idx_, 0);
  if (r == kOk) r = files_.Write(idx_, bitmap_.data(), 1);
  if (r == kOk) r = files_.Flush(idx_);
  return r;
}

void InfoFiles::CloseInf() {
  if (inf_.is_open()) files_.Close(inf_);
}

int InfoFiles::ReopenInf() { return files_.Reset(inf_, "SPINAX.INF", InfoRecord::kSize); }

InfoRecord InfoFiles::EmptyRecord(uint16_t n) const {
  InfoRecord rec;
  rec.number = n;
  rec.fields.INFO1 = std::string(40, ' ');
  rec.fields.INFO2 = std::string(40, ' ');
  rec.fields.INFO3 = std::string(40, ' ');
  rec.fields.INFO4 = Padded(default_info4_, 40);
  return rec;
}

bool InfoFiles::ReadInfoRecord(uint16_t n) {
  if (n == 0 || files_.Seek(inf_, n - 1u) != kOk) return false;
  std::array<uint8_t, InfoRecord::kSize> buf{};
  if (files_.Read(inf_, buf.data(), 1) != kOk) return false;
  const InfoRecord rec = InfoRecord::Decode(buf.data());
  if (rec.number != n) return false;
  info = rec.fields;
  return true;
}

bool InfoFiles::WriteInfoRecord(uint16_t n) {
  if (n == 0) return false;
  InfoRecord rec;
  rec.number = n;
  rec.fields = info;
  const auto bytes = rec.Bytes();
  return files_.Seek(inf_, n - 1u) == kOk && files_.Write(inf_, bytes.data(), 1) == kOk;
}

int InfoFiles::ClearInfoRecord(uint16_t n) {
  if (n == 0) return platform::io::kReadError;
  const auto bytes = EmptyRecord(n).Bytes();
  int r = files_.Seek(inf_, n - 1u);
  if (r == kOk) r = files_.Write(inf_, bytes.data(), 1);
  return r;
}

int InfoFiles::UseInfoSlot(uint16_t n) {
  bitmap_[n / 8] |= static_cast<uint8_t>(1 << (n % 8));
  uint32_t records = 0;
  int r = files_.FileSize(inf_, &records);
  while (r == kOk && records < n) {
    r = ClearInfoRecord(static_cast<uint16_t>(records + 1));
    ++records;
  }
  return r;
}

void InfoFiles::FreeInfoSlot(uint16_t n) { bitmap_[n / 8] &= static_cast<uint8_t>(~(1 << (n % 8))); }

bool InfoFiles::InfoSlotUsed(uint16_t n) const { return (bitmap_[n / 8] >> (n % 8)) & 1; }

uint16_t InfoFiles::NewInfoRecord(uint16_t* n) {
  for (size_t byte = 0; byte < kBitmapSize; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      const auto candidate = static_cast<uint16_t>(byte * 8 + bit);
      if (candidate == 0 || InfoSlotUsed(candidate)) continue;
      bitmap_[byte] |= static_cast<uint8_t>(1 << bit);
      *n = candidate;
      return static_cast<uint16_t>(ClearInfoRecord(candidate));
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
  files_.Erase("SPINAX.$DX");
  files_.Erase("SPINAX.$NF");
}

}  // namespace spx::store
