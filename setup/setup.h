// setup: one program under two names. Started as SETUP.EXE it edits the
// settings of the installation it is in; under any other name (the
// distribution holds it as INSTALL.EXE) it installs the system from the
// current directory into a directory the user chooses.
#pragma once

#include <string>

#include "platform/machine.h"
#include "setup/setup_ui.h"

namespace spx::setup {

// True when the program's own DOS path ends in "SETUP.EXE" (exactly so).
bool IsSettingsMode(const std::string& program_path);

// The whole run; returns the exit code.
int RunSetup(platform::Machine& machine);

// Install mode after the title: drive, directory, copy, settings, the last
// words. Returns the exit code.
int Install(SetupUi& s);

}  // namespace spx::setup
