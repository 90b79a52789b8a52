// ROSTER, the species list builder, in the terminal it was started from.
#include <exception>
#include <string>

#include "platform/program_path.h"
#include "platform/terminal_machine.h"
#include "roster/roster.h"

int main(int, char** argv) {
  int code = 0;
  try {
    spx::platform::TerminalMachine machine(spx::platform::HostEnvironment());
    machine.program_path = spx::platform::DosProgramPath(machine.files, argv[0]);
    spx::roster::Roster roster(machine);
    code = roster.Run();
    machine.Finish();
  } catch (const std::exception& e) {
    // Caught so that the terminal is given back on the way out.
    spx::platform::WriteErrorLine(std::string("roster: ") + e.what());
    code = 255;
  }
  return code;
}
