// Any file named like a picture must either draw or be refused, never read
// or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/headless/headless_machine.h"
#include "ui/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static spx::platform::HeadlessMachine machine{spx::platform::Environment{}};
  static spx::ui::Graphics g(machine);
  const std::vector<uint8_t> file(data, data + size);
  spx::ui::DecodePcxBytes(g, file);
  return 0;
}
