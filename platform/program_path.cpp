#include "platform/program_path.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace spx::platform {
namespace {

std::string OwnFile() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n <= 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

}  // namespace

std::string ProgramFileDirectory() {
  const std::string file = OwnFile();
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? "/" : file.substr(0, slash);
}

std::string DosProgramPath(const DosFs& files, const char* argv0) {
  std::string path = argv0 == nullptr ? "" : argv0;
  if (path.find('/') == std::string::npos) {
    path = OwnFile();
    if (path.empty()) return std::string();
  } else if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return std::string();
    path = std::string(cwd) + "/" + path;
  }
  // Drop "./" and "x/.." steps so the DOS name is a plain one.
  std::string clean;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const std::string part = path.substr(i, j - i);
    if (part == "..") {
      const size_t cut = clean.rfind('/');
      clean = cut == std::string::npos ? "" : clean.substr(0, cut);
    } else if (!part.empty() && part != ".") {
      clean += "/" + part;
    }
    i = j + 1;
  }
  const auto dos = files.ToDosPath(clean);
  return dos ? *dos : std::string();
}

}  // namespace spx::platform
