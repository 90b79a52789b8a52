// The start of SPINAX as far as it is built: the program's own directory,
// the graphics screen and the title picture, shown until a key.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace spx::core {

// Runs SPINAX on the machine; returns the exit code (fatal stops throw
// platform::Halt, which the caller turns into the exit code).
int RunSpinax(platform::Machine& machine, const std::vector<std::string>& args);

}  // namespace spx::core
