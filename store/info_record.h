// A plant's notes, flowering calendar, Photo-CD reference and family: 199
// bytes of SPINAX.INF, record n at position n - 1.
#pragma once

#include <array>
#include <cstdint>

#include "base/pascal_string.h"

namespace spx::store {

constexpr int kFirstBloomYear = 1990;
constexpr int kLastBloomYear = 2009;

// The fields every Part shares; the file record adds its own number.
struct InfoFields {
  base::PascalString<40> INFO1, INFO2, INFO3, INFO4;
  std::array<uint8_t, 30> bloom{};  // one bit per month of 1990..2009, MSB first
  uint8_t CD_NR = 0;
  uint8_t BILD_NR = 0;
  uint8_t FamilyNumber = 0;

  // Flowering of year 1990..2009, month 1..12; false outside that range.
  bool BloomBit(int year, int month) const;
  void ToggleBloomBit(int year, int month);
  bool operator==(const InfoFields&) const = default;
};

// Index of the flowering bit: (year - 1990) * 12 + month - 1, or -1.
int BloomIndex(int year, int month);

struct InfoRecord {
  static constexpr size_t kSize = 199;
  uint16_t number = 0;  // its own number n
  InfoFields fields;

  static InfoRecord Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
  std::array<uint8_t, kSize> Bytes() const;
};

}  // namespace spx::store
