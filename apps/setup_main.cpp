// setup: the installer (as INSTALL.EXE) and the settings editor (as
// SETUP.EXE), one program whose own name picks its job.
#include "apps/choose_backend.h"
#include "setup/setup.h"

int main(int, char** argv) {
  try {
    auto machine = spx::apps::ChooseBackend(spx::platform::HostEnvironment(), argv[0]);
    return spx::apps::RunProgram(*machine, spx::setup::RunSetup);
  } catch (const spx::platform::Halt& h) {
    return h.code;
  }
}
