// The running program's own file as DOS would name it.
#pragma once

#include <string>

#include "platform/dos_files.h"

namespace spx::platform {

// argv[0] made absolute (symbolic links are kept, so an installation may
// link to the built program), or the host's own executable when argv[0]
// has no directory; "" when it has no DOS name.
std::string DosProgramPath(const DosFs& files, const char* argv0);

// The host directory of the running program's own file (links followed:
// an installation that links to the built program is served from beside
// the build), where the platform's modules lie; "" when it cannot be told.
std::string ProgramFileDirectory();

}  // namespace spx::platform
