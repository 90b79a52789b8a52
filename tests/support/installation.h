// A fresh installation in a temporary directory, laid out from the build's
// distribution directory under the installer's names, and the real programs
// run in it headless with scripted input.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/temp_dir.h"

namespace spx::testing {

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output (the text screen)
  std::string err;
  std::vector<std::pair<unsigned, unsigned>> tones;  // Hz, ms
  bool has_screen = false;
  platform::Vga screen;  // the screenshot, colour indices
};

class Installation {
 public:
  // C: is the temporary directory; the system is installed in C:\SPINDEX.
  Installation();

  const std::string& dir() const { return install_dir_; }  // host path
  std::string Path(const std::string& name) const { return install_dir_ + "/" + name; }
  const TempDir& drive_c() const { return root_; }

  // Runs an installed program (e.g. "spinax.EXE") with the given input
  // script lines, from the installation directory or `cwd` (a host path).
  // An empty value in `env` removes that variable. With terminate_after_ms
  // the program is sent SIGTERM after so long (as a desktop logging out).
  RunResult Run(const std::string& program, const std::vector<std::string>& args,
                const std::string& input,
                const std::map<std::string, std::string>& env = {},
                const std::string& cwd = "", int terminate_after_ms = 0) const;

 private:
  TempDir root_;
  std::string install_dir_;
};

// Copy table of the installer: distribution name -> installed name.
const std::vector<std::pair<std::string, std::string>>& InstallerCopyTable();

}  // namespace spx::testing
