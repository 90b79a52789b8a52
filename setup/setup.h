// setup: one program under two names. Started as SETUP.EXE it edits the
// settings of the installation it is in; under any other name (the
// distribution holds it as INSTALL.EXE) it installs the system from the
// current directory into a directory the user chooses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "setup/setup_ui.h"

namespace spx::setup {

// True when the program's own DOS path ends in "SETUP.EXE" (exactly so).
bool IsSettingsMode(const std::string& program_path);

// The text of a row of the drive choice, under its heading kDriveHeading:
// the letter, the free space and the rest left after the installation, each
// value in M, or G and larger where M does not fit, so that the two stay
// apart on any disk.
std::string DriveRowText(char letter, int64_t free_bytes, char thousands = '.');
// (The heading is SetupTexts::drive_heading.)

// The whole run; returns the exit code.
int RunSetup(platform::Machine& machine);

// Install mode after the title: drive, directory, copy, settings, the last
// words. Returns the exit code.
int Install(SetupUi& s);

}  // namespace spx::setup
