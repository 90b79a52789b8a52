/*
 * Loads fixed-size records into a vector whose slot 0 stays an empty string, so a family number
 * indexes it directly. Load replaces the whole table; the two lookups only read it, and answer an
 * unknown number or name with an empty string or 0.
 */
#include "store/family_table.h"

#include <algorithm>

namespace spx::store {

using Entry = base::PascalString<19>;
static_assert(Entry::kSize == kFamilyRecordSize);

platform::IoResult FamilyTable::Load(platform::DosFs& files, const std::string& name) {
  // Reset before the file is touched, so every early return below leaves count() at 0.
  entries_.assign(1, Entry{});
  platform::DosFile f;
  if (const platform::IoResult r = files.Reset(f, name, kFamilyRecordSize, platform::OpenMode::kRead);
      !r.ok())
    return r;
  uint32_t records = 0;
  platform::IoResult result = files.FileSize(f, &records);
  const uint32_t taken = std::min<uint32_t>(records, kMaxFamilies);
  std::vector<uint8_t> bytes(size_t{taken} * kFamilyRecordSize);
  if (result == platform::io::kOk && taken > 0) result = files.Read(f, bytes.data(), taken);
  // Closed even after a failed size or read, whose error then takes precedence.
  const platform::IoResult closed = files.Close(f);
  if (!result.ok()) return result;
  if (!closed.ok()) return closed;

  entries_.resize(taken + 1);
  // Record 0, bytes 0 to 19, becomes entry 1.
  for (uint32_t k = 0; k < taken; ++k) entries_[k + 1].Decode(&bytes[k * kFamilyRecordSize]);
  return platform::io::kOk;
}

std::string FamilyTable::FamilyName(int n) const {
  if (n < 0 || n > count()) return {};
  return entries_[static_cast<size_t>(n)].str();  // 0..count, checked above
}

uint8_t FamilyTable::FindFamily(const std::string& name) const {
  const std::string wanted = name.substr(0, Entry::kCapacity);
  if (wanted.empty()) return 0;
  for (int n = count(); n >= 1; --n) {
    if (entries_[static_cast<size_t>(n)].str() == wanted) return static_cast<uint8_t>(n);
  }
  return 0;
}

}  // namespace spx::store
