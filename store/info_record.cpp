/*
 * Turns a plant's notes and flowering months into fixed little-endian records and back, and picks
 * which of two stored slots holds the years from 2010 on. One running month index addresses both
 * bit arrays, so callers see a single calendar. Slots are tied to a notes record by the CRC of its
 * encoded bytes: encode the notes first, then hand their old and new CRC to the slot update.
 * Decoding a notes record leaves the later years zero for the caller to fill in.
 */
#include "store/info_record.h"

#include <cstring>
#include <string_view>

namespace spx::store {

int BloomIndex(int year, int month) {
  if (year < kFirstBloomYear || year > kLastBloomYear || month < 1 || month > 12) return -1;
  return (year - kFirstBloomYear) * 12 + month - 1;
}

namespace {
constexpr int kInfoBits = 8 * 30;

// The byte of bit d in the record's bits or the later ones.
template <typename Fields>
auto& BloomByte(Fields& f, int d) {
  // March 2010 has index 242, so it lands in byte 0 of later_bloom. As 240 is a multiple of 8, d %
  // 8 gives the right bit in either array: here 2, mask 0x20.
  return d < kInfoBits ? f.bloom[static_cast<size_t>(d / 8)]
                       : f.later_bloom[static_cast<size_t>((d - kInfoBits) / 8)];
}

uint32_t GetLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The generation a is later than b, counted round the 16 bits.
bool Later(uint16_t a, uint16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)) > 0; }
}  // namespace

bool InfoFields::BloomBit(int year, int month) const {
  const int d = BloomIndex(year, month);
  return d >= 0 && (BloomByte(*this, d) & (0x80 >> (d % 8))) != 0;
}

void InfoFields::ToggleBloomBit(int year, int month) {
  const int d = BloomIndex(year, month);
  if (d >= 0) BloomByte(*this, d) ^= static_cast<uint8_t>(0x80 >> (d % 8));
}

int LastBloomYear(const InfoFields& f) {
  // Searched from the newest year down, so the first month found settles the answer.
  for (int year = kLastBloomYear; year >= kFirstBloomYear; --year)
    for (int m = 1; m <= 12; ++m)
      if (f.BloomBit(year, m)) return year;
  return 0;
}

// Each string[40] takes 41 bytes, its length byte included, hence 2, 43, 84, 125 and 166. The
// number is taken as stored; the caller must compare it with the one it asked for.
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

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

LaterBloomSlot LaterBloomSlot::Decode(const uint8_t* p) {
  LaterBloomSlot s;
  s.number = base::GetLe16(p);
  s.generation = base::GetLe16(p + 2);
  s.info_crc = GetLe32(p + 4);
  std::memcpy(s.bits.data(), p + 8, kLaterBloomBytes);
  // A failed CRC still fills the fields; only this flag keeps InForce from using them.
  s.intact = GetLe32(p + kSize - 4) == Crc32(p, kSize - 4);
  return s;
}

void LaterBloomSlot::Encode(uint8_t* p) const {
  base::PutLe16(p, number);
  base::PutLe16(p + 2, generation);
  PutLe32(p + 4, info_crc);
  std::memcpy(p + 8, bits.data(), kLaterBloomBytes);
  // Must come last, as it sums the 128 bytes just placed in p.
  PutLe32(p + kSize - 4, Crc32(p, kSize - 4));
}

LaterBloomRecord LaterBloomRecord::Decode(const uint8_t* p) {
  LaterBloomRecord r;
  r.slots[0] = LaterBloomSlot::Decode(p);
  r.slots[1] = LaterBloomSlot::Decode(p + LaterBloomSlot::kSize);
  return r;
}

void LaterBloomRecord::Encode(uint8_t* p) const {
  slots[0].Encode(p);
  slots[1].Encode(p + LaterBloomSlot::kSize);
}

int LaterBloomRecord::InForce(uint16_t number, uint32_t info_crc) const {
  int found = -1;
  for (int i = 0; i < 2; ++i) {
    const LaterBloomSlot& s = slots[static_cast<size_t>(i)];
    if (!s.intact || number == 0 || s.number != number || s.info_crc != info_crc) continue;
    // Both slots match when only later years changed, since the notes' CRC stays the same; the
    // generation then decides. It may wrap: 0 counts as later than 65535.
    if (found < 0 || Later(s.generation, slots[static_cast<size_t>(found)].generation)) found = i;
  }
  return found;
}

void LaterBloomRecord::Put(uint16_t number, uint32_t old_info_crc, uint32_t new_info_crc,
                           const std::array<uint8_t, kLaterBloomBytes>& bits) {
  const int now = InForce(number, old_info_crc);
  // With slot 0 in force at generation 7, slot 1 is filled as generation 8 and slot 0 stays
  // untouched. With none in force, slot 1 starts at generation 1.
  const size_t next = now == 1 ? 0 : 1;
  LaterBloomSlot& s = slots[next];
  s.number = number;
  s.generation = now < 0 ? uint16_t{1} : static_cast<uint16_t>(slots[static_cast<size_t>(now)].generation + 1);
  s.info_crc = new_info_crc;
  s.bits = bits;
  s.intact = true;
}

std::array<uint8_t, LaterBloomRecord::kSize> LaterBloomHeader() {
  std::array<uint8_t, LaterBloomRecord::kSize> h{};
  const std::string_view sig = kLaterBloomSignature;
  // The signature's 27 bytes must stay below offset 32, where the numbers begin.
  std::memcpy(h.data(), sig.data(), sig.size());
  base::PutLe16(&h[32], 1);  // the layout's version
  base::PutLe16(&h[34], static_cast<uint16_t>(kLastInfoBloomYear + 1));
  base::PutLe16(&h[36], static_cast<uint16_t>(kLastBloomYear));
  base::PutLe16(&h[38], static_cast<uint16_t>(LaterBloomRecord::kSize));
  return h;
}

bool IsLaterBloomHeader(const uint8_t* p) {
  const auto h = LaterBloomHeader();
  // Only the 40 bytes that carry values count; the zero filling after them is not compared.
  return std::memcmp(p, h.data(), 40) == 0;
}

}  // namespace spx::store
