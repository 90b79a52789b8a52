// SPINAXED on FINAL CUT: the program's body, called by its main().
#pragma once

#include <map>
#include <string>
#include <vector>

namespace spx::spinaxed {

// `args` are the arguments after the program name; `env` the environment,
// for the drive letters of DOS file names.
int RunSpinaxed(int argc, char* argv[], const std::map<std::string, std::string>& env);

}  // namespace spx::spinaxed
