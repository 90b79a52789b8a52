// What the import does with a Works text file before it touches the
// collection, for the fuzz target and the replay of its corpus: the file
// cut into lines, each line checked as the import checks it, cut into its
// slots and read into a plant and its notes. Nothing is written.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/import.h"
#include "store/family_table.h"

namespace spx::fuzz {

struct WorksReading {
  int lines = 0;
  int rows = 0;      // lines of 1..91 characters, read into a plant
  int refused = 0;   // lines the import stops at (empty, too long), or plants it rejects
};

inline WorksReading ReadWorksFile(const std::vector<uint8_t>& bytes) {
  static const store::FamilyTable families;  // none: family names find no number
  WorksReading out;
  const std::vector<std::string> lines = exchange::SplitWorksFile(bytes);
  out.lines = static_cast<int>(lines.size());
  for (const std::string& line : lines) {
    if (line.empty() || line.size() > exchange::kMaxWorksLine) {
      ++out.refused;
      continue;
    }
    exchange::Slots slots;
    exchange::SplitWorksLine(line, &slots);
    exchange::RowPlant row = exchange::ReadRowPlant(slots, {});
    if (row.reason != 0) {
      ++out.refused;
      continue;
    }
    (void)exchange::ReadRowNotes(slots, exchange::RowSource{true, 0}, families, {}, &row);
    ++out.rows;
  }
  return out;
}

}  // namespace spx::fuzz
