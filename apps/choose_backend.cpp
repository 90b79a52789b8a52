#include "apps/choose_backend.h"

#include "platform/headless/headless_machine.h"
#include "platform/program_path.h"
#include "platform/sdl/sdl_machine.h"

namespace spx::apps {

std::unique_ptr<platform::Machine> ChooseBackend(platform::Environment env, const char* argv0) {
  const auto video = env.find("SPINAX_VIDEO");
  std::unique_ptr<platform::Machine> m;
  if (video != env.end() && video->second == "headless") {
    m = std::make_unique<platform::HeadlessMachine>(std::move(env));
  } else {
    m = std::make_unique<platform::SdlMachine>(std::move(env));
  }
  m->program_path = platform::DosProgramPath(m->files, argv0);
  return m;
}

int RunProgram(platform::Machine& machine, int (*body)(platform::Machine&)) {
  int code = 0;
  try {
    code = body(machine);
  } catch (const platform::Halt& h) {
    code = h.code;
  }
  try {
    machine.RunExitChain();
  } catch (const platform::Halt& h) {
    // A step that stops the program again keeps the first exit code.
    (void)h;
  }
  machine.Finish();
  return code;
}

}  // namespace spx::apps
