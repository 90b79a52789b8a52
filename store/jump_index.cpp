#include "store/jump_index.h"

#include <vector>

#include "base/pascal_string.h"
#include "store/plant_record.h"
#include "base/text_utils.h"

namespace spx::store {
namespace {


}  // namespace

JumpIndex JumpIndex::Decode(const uint8_t* p) {
  JumpIndex j;
  j.valid = p[0];
  j.sort_kind = p[1];
  j.band_width = p[2];
  for (size_t k = 0; k < j.first.size(); ++k) j.first[k] = static_cast<int16_t>(base::GetLe16(p + 3 + 2 * k));
  return j;
}

void JumpIndex::Encode(uint8_t* p) const {
  p[0] = valid;
  p[1] = sort_kind;
  p[2] = band_width;
  for (size_t k = 0; k < first.size(); ++k) base::PutLe16(p + 3 + 2 * k, static_cast<uint16_t>(first[k]));
}

void JumpIndex::Load(platform::DosFs& files, const std::string& name) {
  platform::DosFile f;
  uint8_t buf[kSize] = {};
  if (files.Reset(f, name, kSize, platform::OpenMode::kRead) != platform::io::kOk ||
      files.Read(f, buf, 1) != platform::io::kOk) {
    Clear();
    return;
  }
  *this = Decode(buf);
}

platform::IoResult JumpIndex::Save(platform::DosFs& files, const std::string& name) const {
  std::vector<uint8_t> bytes(kSize);
  Encode(bytes.data());
  return files.WriteWholeFile(name, bytes);
}

platform::IoResult JumpIndex::Build(platform::DosFs& files, platform::DosFile& collection, uint16_t highest_info_bound) {
  first.fill(kNone);
  // Only a key larger than every one before it makes an entry; the byte is
  // signed, so only keys up to 127 count.
  int8_t last = sort_kind == sort_kind::kGenus ? 64 : sort_kind == sort_kind::kSpecies ? 96
              : sort_kind == sort_kind::kBowl  ? -1 : 0;
  platform::IoResult r = files.Seek(collection, 0);
  uint32_t n = 0;
  if (r == platform::io::kOk) r = files.FileSize(collection, &n);
  if (sort_kind == sort_kind::kNumber) band_width = static_cast<uint8_t>(highest_info_bound / 100 + 1);
  for (uint32_t i = 0; r == platform::io::kOk && i < n; ++i) {
    uint8_t buf[PlantRecord::kSize];
    r = files.Read(collection, buf, 1);
    if (r != platform::io::kOk) break;
    const PlantRecord p = PlantRecord::Decode(buf);
    const auto position = static_cast<int16_t>(i);
    switch (sort_kind) {
      case sort_kind::kGenus:
      case sort_kind::kSpecies: {
        const std::string field = sort_kind == sort_kind::kGenus ? p.NAME.str() : p.SPEC.str();
        const auto c = static_cast<int8_t>(field.empty() ? 0 : field[0]);
        if (c > last) {
          // c only grows, from just below the first letter: the index is 0 or more.
          first[static_cast<size_t>(c - (sort_kind == sort_kind::kGenus ? 'A' : 'a'))] = position;
          last = c;
        }
        break;
      }
      case sort_kind::kBowl: {
        const int v = base::DecimalValue(p.SCHALE.str(), 0);  // not a number: 0
        if (v > last && v < 100) {
          first[static_cast<size_t>(v)] = position;
          last = static_cast<int8_t>(v);
        }
        break;
      }
      case sort_kind::kNumber: {
        const int v = p.InfoNumber();
        const int band = band_width == 0 ? 1 : band_width;
        if (v >= band * static_cast<uint8_t>(last) && v / band < 100) {
          first[static_cast<size_t>(v / band)] = position;
          last = static_cast<int8_t>(v / band + 1);
        }
        break;
      }
      default: break;
    }
  }
  // Browsing reads by position; where the file pointer is left is no result.
  (void)files.Seek(collection, 0);
  // A table built from a file that could not be read all through is no guide.
  valid = r.ok() ? 1 : 0;
  return r;
}

}  // namespace spx::store
