// Any bytes, however damaged, must be read as a Works text file the way
// the import reads one, without reading outside a buffer or hanging: the
// lines, each line's slots, the plant and its notes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/works_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const spx::fuzz::WorksReading r = spx::fuzz::ReadWorksFile(bytes);
  // Every line is either read or refused.
  if (r.rows + r.refused != r.lines) std::abort();
  return 0;
}
