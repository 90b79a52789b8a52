#include "base/working_directory.h"

namespace spx::base {

std::string WorkingDirectory::DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == 0) return std::string(1, '\\');
  if (slash != std::string::npos) {
    // "C:" alone is the drive's current directory; the root is meant.
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
  }
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + "\\";
  return "\\";
}

void WorkingDirectory::Setup() {
  if (done_) return;
  done_ = true;
  auto& files = machine_.files;
  start_dir_ = files.GetDir(0);
  program_dir_ = machine_.program_path.empty() ? start_dir_ : DirectoryOf(machine_.program_path);
  change_failed_ = files.ChDir(program_dir_) != platform::io::kOk;
  // The step owns what it needs: it may run after this object is gone.
  machine_.AddExitStep([&m = machine_, start = start_dir_] { (void)m.files.ChDir(start); });  // nothing to tell at the end
}

}  // namespace spx::base
