// A program started on a pseudo-terminal of its own: its output is read
// from the terminal's master side and keys are written there, so the
// program sees a real terminal (line editing, full-screen programs, the
// window size of the text screen). The program is a session of its own;
// it is always reaped, and hung up when it has to end early.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace spx::platform {

class PtyProgram {
 public:
  PtyProgram() = default;
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Starts the program on a terminal of rows x columns. 0 when it runs;
  // otherwise the DOS error of the start (2 not found, 3 directory not
  // found, 5 access denied, 8 not enough memory) and nothing runs.
  int Start(const ProgramRun& run, int rows, int columns);

  // Waits up to wait_ms for output and appends what there is.
  void ReadOutput(int wait_ms, std::string* out);
  // What a program has written once it ended, until nothing is left.
  void DrainOutput(std::string* out);
  void Write(const std::string& bytes);

  // True once the program has ended (it is reaped then).
  bool Ended();
  // Its exit status (128 + signal when a signal ended it).
  int exit_code() const { return exit_code_; }
  // Its process id, -1 before a start.
  int pid() const { return pid_; }

  // True when every process in the terminal's foreground is asleep and at
  // least one of them sleeps waiting for input.
  bool ForegroundWaitsForInput() const;

  // Ends the program as a closed terminal would (SIGHUP), SIGKILL when it
  // will not go within two seconds, and reaps it.
  void HangUp();

 private:
  void CloseMaster();
  // The master side opened at rows x columns, the slave's name given back.
  int OpenTerminal(int rows, int columns, char (&slave_name)[128]);
  // Reads the child's report of a failed start: 0 when the program runs.
  int TakeStartReport(int report);
  int master_ = -1;
  int pid_ = -1;
  bool reaped_ = true;
  int exit_code_ = 0;
};

}  // namespace spx::platform
