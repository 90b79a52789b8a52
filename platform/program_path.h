// The running program's own file as DOS would name it.
#pragma once

#include <string>

#include "platform/dos_files.h"

namespace spx::platform {

// argv[0] made absolute (symbolic links are kept, so an installation may
// link to the built program), or the host's own executable when argv[0]
// has no directory; "" when it has no DOS name.
std::string DosProgramPath(const DosFs& files, const char* argv0);

}  // namespace spx::platform
