#include "platform/module_loader.h"

#include <dlfcn.h>

#include "platform/program_path.h"

namespace spx::platform {

void* ModuleFactory(const std::string& file, const char* factory, std::string* error) {
  const std::string dir = ProgramFileDirectory();
  if (dir.empty()) {
    *error = file + ": the program's own directory is not known";
    return nullptr;
  }
  // A full path: the module is never looked for on the library path.
  const std::string path = (dir == "/" ? "" : dir) + "/" + file;
  // Bound at once, so that a module that does not fit the program fails
  // here and not at its first call.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    *error = why != nullptr ? why : path + ": cannot be loaded";
    return nullptr;
  }
  void* made = ::dlsym(module, factory);
  if (made == nullptr) {
    *error = path + ": no " + factory;
    ::dlclose(module);
    return nullptr;
  }
  return made;
}

}  // namespace spx::platform
