// The platform's modules: the parts of the machine that need large
// libraries (the window and sound on SDL, the printer's PDF and CUPS
// queues) are shared objects beside the programs, loaded when first used,
// so that a program that never opens a window or prints never loads those
// libraries. Each module has one factory, a C function that makes the
// module's object (an interface of platform/, with no type of the library
// in it).
#pragma once

#include <string>

namespace spx::platform {

// The module files, beside the programs in the distribution and in every
// installation.
inline constexpr char kPrintModuleFile[] = "spinax-print.so";
inline constexpr char kWindowModuleFile[] = "spinax-sdl.so";
inline constexpr const char* kModuleFiles[] = {kPrintModuleFile, kWindowModuleFile};

// The module file `file` (e.g. "spinax-print.so") from the directory of
// the program's own file, and the address of its factory `factory`;
// nullptr, with the loader's reason in *error, when the file cannot be
// loaded or has no such factory. A module stays loaded to the end of the
// process: loading it again only finds it.
void* ModuleFactory(const std::string& file, const char* factory, std::string* error);

}  // namespace spx::platform
