// A plant's notes, flowering calendar, Photo-CD reference and family: 199
// bytes of SPINAX.INF, record n at position n - 1. The record has room for
// the flowering of 1990..2009 only; the years from 2010 on are kept beside
// it in SPINAX.BLX (LaterBloomRecord), one record a plant, so that
// SPINAX.INF keeps its size and every bit its meaning.
#pragma once

#include <array>
#include <cstdint>

#include "base/pascal_string.h"

namespace spx::store {

constexpr int kFirstBloomYear = 1990;
// The last year SPINAX.INF's own bits hold.
constexpr int kLastInfoBloomYear = 2009;
// The last year any flowering is kept for: two-digit years run to 2089.
constexpr int kLastBloomYear = 2089;
constexpr size_t kLaterBloomBytes = (kLastBloomYear - kLastInfoBloomYear) * 12 / 8;  // 120

// The fields every Part shares; the file record adds its own number.
struct InfoFields {
  base::PascalString<40> INFO1, INFO2, INFO3, INFO4;
  std::array<uint8_t, 30> bloom{};  // one bit per month of 1990..2009, MSB first
  uint8_t CD_NR = 0;
  uint8_t BILD_NR = 0;
  uint8_t FamilyNumber = 0;
  // 2010..2089 the same way; not part of SPINAX.INF's record.
  std::array<uint8_t, kLaterBloomBytes> later_bloom{};

  // Flowering of year 1990..2089, month 1..12; false outside that range.
  bool BloomBit(int year, int month) const;
  void ToggleBloomBit(int year, int month);
  bool operator==(const InfoFields&) const = default;
};

// The last year the fields have a flowering month in; 0 for none.
int LastBloomYear(const InfoFields& f);

// Index of the flowering bit: (year - 1990) * 12 + month - 1, or -1. Bits
// 0..239 are SPINAX.INF's, from 240 on later_bloom's.
int BloomIndex(int year, int month);

struct InfoRecord {
  static constexpr size_t kSize = 199;
  uint16_t number = 0;  // its own number n
  InfoFields fields;

  static InfoRecord Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
  std::array<uint8_t, kSize> Bytes() const;
};

// CRC-32 (IEEE, as zip) of a byte run.
uint32_t Crc32(const uint8_t* p, size_t n);

// One plant's record of SPINAX.BLX: two slots, each the years 2010..2089 of
// one state of the plant, tied to the SPINAX.INF record it goes with by
// that record's CRC. A write fills the slot that is not in force, then the
// SPINAX.INF record: until the latter is written the old slot still
// matches the old record, so a plant's notes and all its years change
// together or not at all. A slot is in force when its own CRC holds, it
// carries the plant's number and its record CRC is the SPINAX.INF
// record's; of two, the later generation.
//
// Slot (132 bytes): u16 number, u16 generation, u32 CRC of the SPINAX.INF
// record, 120 bytes of flowering bits, u32 CRC of the 128 bytes before;
// all little endian.
struct LaterBloomSlot {
  static constexpr size_t kSize = 132;
  uint16_t number = 0;
  uint16_t generation = 0;
  uint32_t info_crc = 0;
  std::array<uint8_t, kLaterBloomBytes> bits{};
  bool intact = false;  // its own CRC held when decoded

  static LaterBloomSlot Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;  // with its CRC
};

struct LaterBloomRecord {
  static constexpr size_t kSize = 2 * LaterBloomSlot::kSize;  // 264
  std::array<LaterBloomSlot, 2> slots;

  static LaterBloomRecord Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
  // The slot in force beside the SPINAX.INF record whose CRC is info_crc, or -1.
  int InForce(uint16_t number, uint32_t info_crc) const;
  // The next state: the slot not in force for `old_info_crc` takes the
  // bits for the record whose CRC is new_info_crc, one generation on.
  void Put(uint16_t number, uint32_t old_info_crc, uint32_t new_info_crc,
           const std::array<uint8_t, kLaterBloomBytes>& bits);
};

// SPINAX.BLX's first record (264 bytes, in the records' size): the
// signature, the layout's version, its first and last year and the record
// size, so that a foreign or damaged file is told apart.
constexpr const char* kLaterBloomSignature = "SPINAX flowering 2010-2089\x1a";
std::array<uint8_t, LaterBloomRecord::kSize> LaterBloomHeader();
bool IsLaterBloomHeader(const uint8_t* p);

}  // namespace spx::store
