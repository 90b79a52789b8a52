// ROSTER on any SPINAX.CFG (fuzz/tool_runs.h), the list written or
// printed to a file: never a fault. The installation it starts from is
// SPINAX_FUZZ_INSTALLATION, as for the program cases.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_drive.h"
#include "fuzz/program_runs.h"
#include "fuzz/tool_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace spx::fuzz;
  static const auto installation = [] {
    const char* dir = std::getenv("SPINAX_FUZZ_INSTALLATION");
    if (dir == nullptr || !fs::is_directory(dir)) {
      std::fprintf(stderr, "SPINAX_FUZZ_INSTALLATION names no installation\n");
      std::exit(2);
    }
    return DataFilesOf(dir);
  }();
  static const Drive drive("spinax-roster-fuzz-");
  drive.Clear();
  const fs::path dir = drive.dir / "SPINDEX";
  fs::create_directories(dir);
  for (const auto& [name, bytes] : installation) WriteHostFile(dir / name, bytes);
  (void)RunRosterOnBytes(drive.dir, dir, data, size);
  return 0;
}
