#include "spinax/product_facts.h"

#include <cstdint>

#include "base/text_utils.h"

namespace spx::spinax {

std::array<std::string, 6> ProductFacts::ProductPage() const {
  const auto number = [](int64_t n) {
    return base::PadLeft(base::FormatThousands(static_cast<uint32_t>(n < 0 ? 0 : n > 0xFFFFFFFF ? 0xFFFFFFFF : n)), 10);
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
