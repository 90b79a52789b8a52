// The viewer's slide script reader and its test of a start file on any
// bytes: never a crash, every picture named inside the mapped drives
// (fuzz/slide_script_run.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/slide_script_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const spx::platform::DosFs files(
      spx::platform::DosFs::Env{{"SPINAX_DRIVE_C", "/nonexistent"}});
  if (!spx::fuzz::SlideScriptHolds(files, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  return 0;
}
