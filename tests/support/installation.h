// A fresh installation in a temporary directory, made by the build's own
// installer (INSTALL.EXE run headless in the distribution directory), and
// the real programs run in it headless with scripted input.
#pragma once

#include <functional>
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
  bool ready = false;  // terminate_when held before SIGTERM was sent
};

class Installation {
 public:
  enum class Start { kInstalled, kEmptyDrive };
  // C: is the temporary directory; the system is installed in C:\SPINDEX
  // (with kEmptyDrive nothing is installed yet, for the installer's tests).
  explicit Installation(Start start = Start::kInstalled);

  const std::string& dir() const { return install_dir_; }  // host path
  std::string Path(const std::string& name) const { return install_dir_ + "/" + name; }
  const TempDir& drive_c() const { return root_; }

  // Runs an installed program (e.g. "spinax.EXE") with the given input
  // script lines, from the installation directory or `cwd` (a host path).
  // An empty value in `env` removes that variable. With terminate_when the
  // program is sent SIGTERM (as a desktop logging out) as soon as
  // terminate_when(pid) holds; should it not hold within 30 s, then anyway,
  // and `ready` stays false.
  RunResult Run(const std::string& program, const std::vector<std::string>& args,
                const std::string& input,
                const std::map<std::string, std::string>& env = {},
                const std::string& cwd = "",
                const std::function<bool(int pid)>& terminate_when = {}) const;

  // Runs a program of the build given by its host path (a tool such as
  // spinax-map) as Run runs an installed one, in the installation directory.
  RunResult RunTool(const std::string& exe, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {}) const {
    return Launch(exe, args, "", env, install_dir_, {});
  }

  // Runs the build's INSTALL.EXE in the distribution directory, C: being
  // this installation's drive; RunInstallerIn runs `program` in another
  // distribution directory `dist` (a host path).
  RunResult RunInstaller(const std::string& input, const std::map<std::string, std::string>& env = {}) const;
  RunResult RunInstallerIn(const std::string& dist, const std::string& program, const std::string& input,
                           const std::map<std::string, std::string>& env = {}) const;

  // The installer's keys for an installation into C:\SPINDEX with the
  // default settings.
  static const char* const kInstallKeys;

 private:
  RunResult Launch(const std::string& exe, const std::vector<std::string>& args, const std::string& input,
                   const std::map<std::string, std::string>& extra, const std::string& cwd,
                   const std::function<bool(int pid)>& terminate_when) const;

  TempDir root_;
  std::string install_dir_;
};

// Whether the running program has a handler of its own for the signal
// (SigCgt in /proc/PID/status), so that the signal no longer kills it.
bool TakesSignal(int pid, int signal_number);

// A directory the test processes of one run share: the processes ctest
// starts for one run (or those one shell starts of the same build on the
// same day), so that what every test of a program needs is made once, not
// once a test. A run's directory goes when a later run finds its starter
// gone.
const std::string& SharedRunDir();

// Calls `make` unless `path` is there: once among the processes of the
// run, the others waiting for it. `make` puts `path` in place whole (a
// finished directory renamed there), or not at all.
void MakeOnceInRun(const std::string& path, const std::function<void()>& make);

}  // namespace spx::testing
