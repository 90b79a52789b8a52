// Running a real program with the tests' fault injector preloaded
// (support/fault_shim.c): the environment that kills it, or fails one call,
// at its Nth file change under the installation, the count of changes a
// run made, which of them one operation of the run made, and whether the
// run showed a failure. The target defines SPINAX_FAULT_SHIM, the
// injector's path.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// A failed call is shown in the error window, whose tone (1000 Hz, 100 ms)
// this counts.
inline size_t ErrorTones(const RunResult& r) {
  return static_cast<size_t>(std::count(r.tones.begin(), r.tones.end(), std::pair<unsigned, unsigned>{1000, 100}));
}

// The number of file changes a counting run logged.
inline long CountLines(const std::string& path) {
  std::ifstream in(path);
  long n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// A counting run's changes as call and name, the installation's directory
// and the process number in hidden names left out, so that two runs' logs
// compare.
inline std::vector<std::string> Changes(const std::string& log, const std::string& dir) {
  std::ifstream in(log);
  std::vector<std::string> v;
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    std::string rest = space == std::string::npos ? line : line.substr(space + 1);
    for (size_t at; (at = rest.find(dir)) != std::string::npos;) rest.erase(at, dir.size());
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }),
               rest.end());
    v.push_back(rest);
  }
  return v;
}

// The changes an operation makes, numbered as the injector counts them:
// those where the changes of the whole run depart from the changes of the
// same keys stopped before the operation, after those the two share at the
// start (start-up and the keys before) and before those they share at the
// end (the end of the run).
struct ChangeRange {
  size_t first = 0, last = 0;
};
inline ChangeRange OperationChanges(const std::vector<std::string>& before, const std::vector<std::string>& all) {
  size_t head = 0;
  while (head < before.size() && head < all.size() && before[head] == all[head]) ++head;
  size_t tail = 0;
  while (tail < before.size() - head && tail < all.size() - head &&
         before[before.size() - 1 - tail] == all[all.size() - 1 - tail])
    ++tail;
  return {head + 1, all.size() - tail};
}

}  // namespace spx::testing
