// The program's own directory as the working directory of the run.
#pragma once

#include <string>

#include "platform/machine.h"

namespace spx::base {

// The program works in its own directory for the run and gives the user
// back the directory they started it from.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(platform::Machine& machine) : machine_(machine) {}
  // Runs once; adds the exit step that makes the start directory current again.
  void Setup();
  const std::string& start_directory() const { return start_dir_; }
  const std::string& program_directory() const { return program_dir_; }
  bool change_failed() const { return change_failed_; }

  // The directory of a program path: up to its last backslash; a bare
  // drive gets a backslash; a drive without one gives its root; else "\".
  static std::string DirectoryOf(const std::string& path);

 private:
  platform::Machine& machine_;
  bool done_ = false;
  bool change_failed_ = false;
  std::string start_dir_;
  std::string program_dir_;
};

}  // namespace spx::base
