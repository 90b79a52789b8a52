// Picks the machine a program runs on: the headless one when
// SPINAX_VIDEO=headless, else the SDL window.
#pragma once

#include <memory>

#include "platform/machine.h"

namespace spx::apps {

std::unique_ptr<platform::Machine> ChooseBackend(platform::Environment env, const char* argv0);

// Runs a program body on a machine: fatal stops end up as exit codes, the
// exit chain runs at every end, and the machine is finished last.
int RunProgram(platform::Machine& machine, int (*body)(platform::Machine&));

}  // namespace spx::apps
