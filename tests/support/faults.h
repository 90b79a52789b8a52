// Running a real program with the tests' fault injector preloaded
// (support/fault_shim.c): the environment that kills it, or fails one call,
// at its Nth file change under the installation, and the count of changes
// a run made. The target defines SPINAX_FAULT_SHIM, the injector's path.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/installation.h"

namespace spx::testing {

// action: "kill", "eio" or "enospc"; at 0 only counts, into `log`.
inline std::map<std::string, std::string> FaultEnv(const Installation& inst, long at, const std::string& log,
                                                   const std::string& action) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  return {{"LD_PRELOAD", SPINAX_FAULT_SHIM},
          {"SPINAX_FAULT_DIR", inst.dir()},
          {"SPINAX_FAULT_AT", std::to_string(at)},
          {"SPINAX_FAULT_ACTION", action},
          {"SPINAX_FAULT_LOG", log},
          // The sanitizers' runtime does not mind the injector before it.
          {"ASAN_OPTIONS", options + "verify_asan_link_order=0"}};
}

// The number of file changes a counting run logged.
inline long CountLines(const std::string& path) {
  std::ifstream in(path);
  long n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

}  // namespace spx::testing
