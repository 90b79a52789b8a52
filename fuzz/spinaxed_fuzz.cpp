// SPINAXED's text on a file of any bytes (fuzz/editor_runs.h): never a
// fault, and a file taken unchanged is given back byte for byte.
#include <cstdint>
#include <cstdlib>

#include "fuzz/editor_runs.h"
#include "fuzz/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const spx::fuzz::Drive drive("spinax-editor-fuzz-");
  if (!spx::fuzz::RunEditorOnBytes(drive.dir / "PFLANZE.TXT", data, size)) std::abort();
  return 0;
}
