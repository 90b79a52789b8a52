// A command of an outside program the tests compare SPINAX with (Python's
// dbfread, GDAL, LibreOffice), run through the shell with its output.
#pragma once

#include <cstdio>
#include <string>

namespace spx::testing {

inline std::string Shell(const std::string& command, int* status) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    *status = ::pclose(p);
  } else {
    *status = -1;
  }
  return out;
}

}  // namespace spx::testing
