// The botanical families a plant can belong to: the shipped list SPINAX.FAM,
// loaded once at start-up and never written by the program.
//
// SPINAX.FAM is a file of 20-byte records without header; record k - 1
// holds family k as a string[19]. A plant stores only the number
// (`FamilyNumber` of its info record, 0 = no family).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "base/pascal_string.h"

namespace spx::store {

constexpr int kMaxFamilies = 100;
constexpr uint16_t kFamilyRecordSize = 20;

class FamilyTable {
 public:
  // Reads the table. A file of more than 100 records gives the first 100
  // (FamilyNumber is a byte and the pick list pages through at most 100);
  // the rest is not read. An error, with an empty table, when the file
  // cannot be opened, read or closed.
  platform::IoResult Load(platform::DosFs& files, const std::string& name = "SPINAX.FAM");

  int count() const { return static_cast<int>(entries_.size()) - 1; }
  // Family n (1..count) in CP437; empty for 0 (no family) and out of range.
  std::string FamilyName(int n) const;
  // The number of a family name, cut to 19 characters and compared exactly
  // (case-sensitive) from the last entry down, so of two equal entries the
  // higher number wins; 0 when nothing matches or the name is empty.
  uint8_t FindFamily(const std::string& name) const;

 private:
  // Entry 0 is the empty string, entries 1..count the records in file order.
  std::vector<base::PascalString<19>> entries_ = std::vector<base::PascalString<19>>(1);
};

}  // namespace spx::store
