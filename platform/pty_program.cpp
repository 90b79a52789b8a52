#include "platform/pty_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace spx::platform {
namespace {

// The DOS error of a failed start.
int DosErrorOfStart(int error) {
  switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return 5;
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return 8;
    case ENOEXEC: return 11;  // invalid format
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    default: return 31;     // general failure
  }
}

// The file a program name starts, searched on PATH when it has no slash
// (as the shell does); empty when there is none.
std::string FindProgram(const std::string& name, const Environment& env) {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  const auto path = env.find("PATH");
  std::istringstream dirs(path == env.end() ? "/usr/bin:/bin" : path->second);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Status fields of /proc/PID/stat after the command name: state, parent,
// process group.
struct ProcStat {
  char state = '?';
  int pgrp = -1;
};

bool ReadProcStat(const std::string& pid, ProcStat* st) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(text.substr(close + 1));
  int ppid = 0;
  rest >> st->state >> ppid >> st->pgrp;
  return static_cast<bool>(rest);
}

// Whether the process sleeps in a call that waits for input; true when
// the kernel does not tell (then its sleeping alone counts).
bool SleepsOnInput(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/syscall");
  std::string first;
  if (!(in >> first)) return true;
  if (first == "running") return false;
  char* end = nullptr;
  const long call = std::strtol(first.c_str(), &end, 10);
  if (end == first.c_str() || call < 0) return false;
  static constexpr long kInputCalls[] = {
      SYS_read, SYS_readv, SYS_pselect6, SYS_ppoll,
#ifdef SYS_poll
      SYS_poll,
#endif
#ifdef SYS_select
      SYS_select,
#endif
#ifdef SYS_epoll_wait
      SYS_epoll_wait,
#endif
      SYS_epoll_pwait,
#ifdef SYS_epoll_pwait2
      SYS_epoll_pwait2,
#endif
  };
  for (long c : kInputCalls)
    if (c == call) return true;
  return false;
}

}  // namespace

PtyProgram::~PtyProgram() {
  if (!reaped_) HangUp();
  CloseMaster();
}

void PtyProgram::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

namespace {

// What the child needs, made before the fork: after it, only calls that
// are safe in a forked child.
struct ChildStart {
  std::string file;
  std::vector<std::string> args, env_strings;
  std::vector<char*> argv, envp;
  const char* directory = nullptr;
  const char* slave_name = nullptr;

  ChildStart(std::string program, const ProgramRun& run, const char* slave)
      : file(std::move(program)), args(run.argv), slave_name(slave) {
    for (const auto& [name, value] : run.env) env_strings.push_back(name + "=" + value);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    directory = run.directory.empty() ? nullptr : run.directory.c_str();
  }
};

// The forked child: its own session on the terminal, none of SPINAX's
// files, signals as a freshly started program expects them, then the
// program. A start that fails writes its stage (0 terminal, 1 directory,
// 2 program) and errno to the report pipe.
[[noreturn]] void BecomeProgram(const ChildStart& c, int report) {
  int error = 0;
  int stage = 0;
  ::setsid();
  const int slave = ::open(c.slave_name, O_RDWR);
  if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) {
    error = errno;
  } else {
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    if (slave > 2) ::close(slave);
    ::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
      ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    stage = 1;
    if (c.directory != nullptr && ::chdir(c.directory) != 0) {
      error = errno;
    } else {
      stage = 2;
      ::execve(c.file.c_str(), c.argv.data(), c.envp.data());
      error = errno;
    }
  }
  const int message[2] = {stage, error};
  (void)!::write(report, message, sizeof message);
  ::_exit(127);
}

}  // namespace

int PtyProgram::OpenTerminal(int rows, int columns, char (&slave_name)[128]) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return DosErrorOfStart(errno);
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, slave_name, sizeof slave_name) != 0) {
    const int e = errno;
    CloseMaster();
    return DosErrorOfStart(e);
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
  return 0;
}

int PtyProgram::Start(const ProgramRun& run, int rows, int columns) {
  if (run.argv.empty()) return 2;
  std::string file = FindProgram(run.argv[0], run.env);
  if (file.empty()) return 2;
  char slave_name[128];
  if (const int opened = OpenTerminal(rows, columns, slave_name); opened != 0) return opened;
  const ChildStart child(std::move(file), run, slave_name);

  // The child reports a failed start through this pipe; a successful exec
  // closes it unwritten.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int e = errno;
    CloseMaster();
    return DosErrorOfStart(e);
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    CloseMaster();
    return DosErrorOfStart(e);
  }
  if (pid == 0) BecomeProgram(child, report[1]);
  ::close(report[1]);
  pid_ = pid;
  reaped_ = false;
  return TakeStartReport(report[0]);
}

int PtyProgram::TakeStartReport(int report) {
  int message[2] = {0, 0};
  ssize_t got = 0;
  do {
    got = ::read(report, message, sizeof message);
  } while (got < 0 && errno == EINTR);
  ::close(report);
  if (got != static_cast<ssize_t>(sizeof message)) return 0;
  // The child never became the program: reap it, nothing runs.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  reaped_ = true;
  CloseMaster();
  if (message[0] == 1) return message[1] == ENOENT || message[1] == ENOTDIR ? 3 : DosErrorOfStart(message[1]);
  return DosErrorOfStart(message[1]);
}

void PtyProgram::ReadOutput(int wait_ms, std::string* out) {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, wait_ms) <= 0) return;
  if ((p.revents & POLLIN) == 0) {
    // Nobody holds the terminal any more (the program is about to end, or
    // went on without it): the wait is kept, so that this is no busy loop.
    if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    return;
  }
  char buf[4096];
  const ssize_t n = ::read(master_, buf, sizeof buf);
  if (n > 0) out->append(buf, static_cast<size_t>(n));
}

void PtyProgram::DrainOutput(std::string* out) {
  for (int rounds = 0; master_ >= 0 && rounds < 1024; ++rounds) {
    const size_t before = out->size();
    ReadOutput(0, out);
    if (out->size() == before) break;
  }
}

void PtyProgram::Write(const std::string& bytes) {
  size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the program has gone: what it did not read is lost with it
    done += static_cast<size_t>(n);
  }
}

bool PtyProgram::Ended() {
  if (reaped_) return true;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done != pid_) return false;
  reaped_ = true;
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool PtyProgram::ForegroundWaitsForInput() const {
  if (master_ < 0 || reaped_) return false;
  const pid_t group = ::tcgetpgrp(master_);
  if (group <= 0) return false;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  bool any = false, all_asleep = true, one_on_input = false;
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    ProcStat st;
    if (!ReadProcStat(entry->d_name, &st) || st.pgrp != group) continue;
    any = true;
    if (st.state != 'S') {
      all_asleep = false;
      break;
    }
    if (!one_on_input && SleepsOnInput(entry->d_name)) one_on_input = true;
  }
  ::closedir(proc);
  return any && all_asleep && one_on_input;
}

void PtyProgram::HangUp() {
  if (!reaped_) {
    // The terminal goes away as when its window is closed; the whole
    // session of the program hears it.
    ::kill(-pid_, SIGHUP);
    ::kill(pid_, SIGHUP);
    ::kill(-pid_, SIGCONT);
    CloseMaster();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!Ended()) {
      if (std::chrono::steady_clock::now() > give_up) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        exit_code_ = 128 + SIGKILL;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  CloseMaster();
}

}  // namespace spx::platform
