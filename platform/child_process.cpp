#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace spx::platform {
namespace {

// DOS's answers to a failed load-and-execute.
int ExecErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return io::kFileNotFound;
    case ENOMEM:
    case EAGAIN: return io::kNotEnoughMemory;
    default: return io::kAccessDenied;
  }
}

}  // namespace

IoResult RunChildProgram(const DosFs& files, const std::string& program, const std::vector<std::string>& args,
                         const Environment& env, int* exit_code) {
  std::string path;
  if (IoResult r = files.ToHostPath(program, false, &path); !r.ok()) return r;
  std::string dir;
  if (IoResult r = files.ToHostPath(files.GetDir(0), false, &dir); !r.ok()) return r;

  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<std::string> argv_strings = {path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : env) env_strings.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  // A failed exec is told through a pipe that a successful one closes.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return io::kNotEnoughMemory;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return io::kNotEnoughMemory;
  }
  if (pid == 0) {
    ::close(report[0]);
    int error = 0;
    if (::chdir(dir.c_str()) != 0) {
      error = errno;
    } else {
      ::execve(path.c_str(), argv.data(), envp.data());
      error = errno;
    }
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof error)) return ExecErrorOf(error);
  *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 255;
  return io::kOk;
}

}  // namespace spx::platform
