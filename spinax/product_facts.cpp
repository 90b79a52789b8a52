#include "spinax/product_facts.h"

#include <cstdint>

#include "base/text_utils.h"

namespace spx::spinax {

std::array<std::string, 6> ProductFacts::ProductPage() const {
  // Each number right-aligned in its 10 columns; a disk too large for them
  // is shown in K, M, G, ... rather than running over the window's edge.
  const char separator = texts_.ThousandsSeparator();
  const auto number = [separator](int64_t n) {
    return base::PadLeft(base::FitThousands(static_cast<uint64_t>(n < 0 ? 0 : n), 10, 0, separator), 10);
  };
  const std::string temp = state_.TempDir.empty() ? "C" : state_.TempDir.substr(0, 1);
  const int temp_drive = base::UpcaseChar(temp[0]) - 'A' + 1;
  std::string memory_line;
  if (map_memory_ == MapMemory::kExpanded) {
    memory_line = "EMS    :" + number(int64_t{ems_.FreePages()} * 16384);
  } else if (map_memory_ == MapMemory::kExtended) {
    uint16_t largest = 0, total = 0;
    xms_.QueryFree(&largest, &total);
    memory_line = "XMS    :" + number(int64_t{total} * 1024);
  }
  return {
      " SPINDEX 6.3  by",
      " Kakteenfreunde'96",
      "Memory :" + number(static_cast<int64_t>(machine_.heap.MaxAvail())),
      "Disk   :" + number(machine_.files.DiskFree(0)),
      "Temp   :" + number(machine_.files.DiskFree(temp_drive)),
      memory_line,
  };
}

}  // namespace spx::spinax
