// One plant of the collection file: 66 bytes, addressed by its 0-based
// position in SPINAX.DAT.
#pragma once

#include <array>
#include <cstdint>

#include "base/pascal_string.h"

namespace spx::store {

struct PlantRecord {
  static constexpr size_t kSize = 66;
  static constexpr uint16_t kInfoMask = 0x3FFF;  // bits 0-13: info record number
  static constexpr uint16_t kMarkBit = 0x4000;    // the list feature's mark

  base::PascalString<25> NAME;  // genus, starts with a capital letter
  base::PascalString<25> SPEC;  // species, lower case
  uint8_t KARTE = 'N';    // bed map: 'N', 'S' or 'A'
  uint8_t ORT1 = '*';     // first row letter ('J' is skipped), '*' = no place
  uint8_t ORT2 = '*';     // last row letter
  base::PascalString<2> ORT3;   // first column, decimal; "**" = no place; "0"/"" = no marker
  base::PascalString<2> ORT4;   // last column
  base::PascalString<2> SCHALE;  // bowl number 0..99
  uint16_t IDENT = 0;

  uint16_t InfoNumber() const { return IDENT & kInfoMask; }

  static PlantRecord Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
  std::array<uint8_t, kSize> Bytes() const;
  bool operator==(const PlantRecord&) const = default;
};

}  // namespace spx::store
