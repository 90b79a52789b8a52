// The installer on a distribution of any INSTALL.DAT, some of its files
// empty (fuzz/tool_runs.h): never a fault. Its title picture is the
// spinax.T of SPINAX_FUZZ_INSTALLATION.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_drive.h"
#include "fuzz/tool_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string picture = [] {
    const char* dir = std::getenv("SPINAX_FUZZ_INSTALLATION");
    std::ifstream in(std::string(dir != nullptr ? dir : "") + "/spinax.T", std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "SPINAX_FUZZ_INSTALLATION names no installation\n");
      std::exit(2);
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  static const spx::fuzz::Drive drive("spinax-install-fuzz-");
  drive.Clear();
  (void)spx::fuzz::RunInstallerOnBytes(drive.dir, picture, data, size);
  return 0;
}
