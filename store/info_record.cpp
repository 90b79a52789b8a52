/*
 * Converts between the 199-byte record and its fields, and maps a year and month to one bit of the
 * flowering calendar. Decode and Encode use the same offsets, so a change to one must be matched
 * in the other.
 */
#include "store/info_record.h"

#include <cstring>

namespace spx::store {

int BloomIndex(int year, int month) {
  if (year < kFirstBloomYear || year > kLastBloomYear || month < 1 || month > 12) return -1;
  // Runs from 0 for January 1990 to 239 for December 2009, the last bit of the 30 bytes.
  return (year - kFirstBloomYear) * 12 + month - 1;
}

bool InfoFields::BloomBit(int year, int month) const {
  const int d = BloomIndex(year, month);
  // June 1991 gives d = 17: byte 2, mask 0x40. Testing d first keeps -1 from indexing the array.
  return d >= 0 && (bloom[static_cast<size_t>(d / 8)] & (0x80 >> (d % 8))) != 0;
}

void InfoFields::ToggleBloomBit(int year, int month) {
  const int d = BloomIndex(year, month);
  if (d >= 0) bloom[static_cast<size_t>(d / 8)] ^= static_cast<uint8_t>(0x80 >> (d % 8));
}

InfoRecord InfoRecord::Decode(const uint8_t* p) {
  InfoRecord r;
  r.number = base::GetLe16(p);
  r.fields.INFO1.Decode(p + 2);
  r.fields.INFO2.Decode(p + 43);
  r.fields.INFO3.Decode(p + 84);
  r.fields.INFO4.Decode(p + 125);
  std::memcpy(r.fields.bloom.data(), p + 166, 30);
  r.fields.CD_NR = p[196];
  r.fields.BILD_NR = p[197];
  r.fields.FamilyNumber = p[198];
  return r;
}

void InfoRecord::Encode(uint8_t* p) const {
  base::PutLe16(p, number);
  fields.INFO1.Encode(p + 2);
  fields.INFO2.Encode(p + 43);
  fields.INFO3.Encode(p + 84);
  fields.INFO4.Encode(p + 125);
  std::memcpy(p + 166, fields.bloom.data(), 30);
  p[196] = fields.CD_NR;
  p[197] = fields.BILD_NR;
  p[198] = fields.FamilyNumber;
}

std::array<uint8_t, InfoRecord::kSize> InfoRecord::Bytes() const {
  std::array<uint8_t, kSize> b{};
  Encode(b.data());
  return b;
}

}  // namespace spx::store
