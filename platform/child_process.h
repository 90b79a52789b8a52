// Starting another program of the installation and waiting for it, as DOS's
// load-and-execute did: the program file, an argument vector and an
// environment; no shell in between, so nothing in an argument can become a
// command.
#pragma once

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/io_result.h"
#include "platform/machine.h"

namespace spx::platform {

// Runs `program` (a DOS name, resolved without regard to case like every
// other file) with `args` in the host directory of the current DOS
// directory, and waits until it has ended. The result is the DOS error of
// the start: 2 when the file is missing, 5 when it cannot be executed, 8
// when no process can be made; 0 once the program ran, its exit code in
// *exit_code (128 + the signal when a signal ended it).
IoResult RunChildProgram(const DosFs& files, const std::string& program, const std::vector<std::string>& args,
                         const Environment& env, int* exit_code);

}  // namespace spx::platform
