// SPINAX.IND: where the first record of each initial letter, bowl number
// or number band lies in the sorted collection, so that a search can start
// there and stop once it has passed its key.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dos_files.h"

namespace spx::store {

class InfoFiles;

// Sort kinds of the collection file.
namespace sort_kind {
constexpr uint8_t kGenus = 0, kSpecies = 1, kLocation = 2, kBowl = 3, kFamily = 4, kNumber = 5;
}

struct JumpIndex {
  static constexpr size_t kSize = 203;
  static constexpr int16_t kNone = -1;

  uint8_t valid = 0;      // 1: the table matches the order of SPINAX.DAT
  uint8_t sort_kind = 0;  // the order of SPINAX.DAT
  uint8_t band_width = 0;  // info numbers per entry, for kind 5
  std::array<int16_t, 100> first{};  // first position per key, -1 for none

  JumpIndex() { first.fill(kNone); }

  static JumpIndex Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;

  void Clear() {
    valid = 0;
    sort_kind = 0;
  }
  // Any I/O error (a missing file too) gives a cleared index.
  void Load(platform::DosFs& files, const std::string& name = "SPINAX.IND");
  platform::IoResult Save(platform::DosFs& files, const std::string& name = "SPINAX.IND") const;
  // Recomputes the table for the current sort kind from the open
  // collection file (record size 66); highest_info_bound for kind 5.
  platform::IoResult Build(platform::DosFs& files, platform::DosFile& collection, uint16_t highest_info_bound);
};

}  // namespace spx::store
