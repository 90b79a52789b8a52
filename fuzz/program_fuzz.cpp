// One of the cases of program_runs.h (SPINAX_FUZZ_CASE, set by the build)
// on any bytes: SPINAX starts, browses and quits without a fault and
// without its run-time error. The installation the cases start from is
// SPINAX_FUZZ_INSTALLATION (scripts/fuzz lays out the demo there).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_drive.h"
#include "fuzz/program_runs.h"

namespace {

using namespace spx::fuzz;

const ProgramCase& TheCase() {
  for (const ProgramCase& c : ProgramCases())
    if (std::strcmp(c.name, SPINAX_FUZZ_CASE) == 0) return c;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto installation = [] {
    const char* dir = std::getenv("SPINAX_FUZZ_INSTALLATION");
    if (dir == nullptr || !fs::is_directory(dir)) {
      std::fprintf(stderr, "SPINAX_FUZZ_INSTALLATION names no installation\n");
      std::exit(2);
    }
    return DataFilesOf(dir);
  }();
  // Drive C: of this process, gone with it.
  static const struct Scratch {
    fs::path dir = MakeDirectory("spinax-program-fuzz-");
    ~Scratch() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } drive;
  const fs::path dir = drive.dir / "SPINDEX";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : installation) WriteHostFile(dir / name, bytes);
  LayOutInput(TheCase(), dir, data, size);
  if (RunSpinaxOn(TheCase(), drive.dir) == 255) std::abort();  // the run-time error
  return 0;
}
