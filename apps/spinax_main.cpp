// SPINAX, the collection database.
#include <string>
#include <vector>

#include "apps/choose_backend.h"
#include "spinax/spinax.h"

namespace {
std::vector<std::string> g_args;
int Body(spx::platform::Machine& m) { return spx::spinax::RunSpinax(m, g_args); }
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) g_args.emplace_back(argv[i]);
  try {
    auto machine = spx::apps::ChooseBackend(spx::platform::HostEnvironment(), argv[0]);
    return spx::apps::RunProgram(*machine, Body);
  } catch (const spx::platform::Halt& h) {
    return h.code;
  }
}
