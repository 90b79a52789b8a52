// Times programs from their start: to the first line on the error output
// that begins with `prefix` (the headless machine's "headless:" when the
// key script is used up at the first frame), where the program is
// stopped, or, with the prefix "-", to its end (any exit code). The
// programs take turns, so that each sees the machine as busy as the
// other. Prints for each, one a line, the medians of the runs in
// milliseconds: the time on the clock, and the processor time the
// program took (user and system; what another load on the machine
// changes least). The environment goes to the programs as it is.
//   first_frame_time RUNS PREFIX PROGRAM [ARGS...] [-- PREFIX PROGRAM [ARGS...]] ...
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Times {
  long long wall_ns = -1;  // -1: the run did not get there
  long long cpu_ns = 0;
};

long long Ns(const timeval& t) { return t.tv_sec * 1000000000LL + t.tv_usec * 1000LL; }

Times TimeOnce(const std::string& prefix, char** argv) {
  Times t;
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return t;
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return t;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(125);
    ::execv(argv[0], argv);
    ::_exit(126);
  }
  ::close(err[1]);
  const bool to_end = prefix == "-";
  std::string line;
  bool seen = false;
  char buf[4096];
  for (ssize_t n; !seen && (n = ::read(err[0], buf, sizeof buf)) > 0;) {
    for (ssize_t i = 0; i < n && !seen && !to_end; ++i) {
      if (buf[i] != '\n') {
        line += buf[i];
      } else if (line.rfind(prefix, 0) == 0) {
        t.wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        seen = true;
        ::kill(pid, SIGKILL);  // what comes after the first frame is not timed
      } else {
        line.clear();
      }
    }
  }
  ::close(err[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (to_end && WIFEXITED(status)) {
    t.wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    seen = true;
  }
  if (!seen) t.wall_ns = -1;
  t.cpu_ns = Ns(usage.ru_utime) + Ns(usage.ru_stime);
  return t;
}

double MedianMs(std::vector<long long> ns) {
  std::sort(ns.begin(), ns.end());
  return static_cast<double>(ns[ns.size() / 2]) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_frame_time RUNS PREFIX PROGRAM [ARGS...] [-- PREFIX PROGRAM ...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  struct Command {
    std::string prefix;
    std::vector<char*> argv;
    std::vector<long long> wall, cpu;
  };
  std::vector<Command> commands(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
    } else if (commands.back().prefix.empty()) {
      commands.back().prefix = argv[i];
    } else {
      commands.back().argv.push_back(argv[i]);
    }
  }
  for (Command& c : commands) {
    if (c.argv.empty()) {
      std::fprintf(stderr, "first_frame_time: a prefix without a program\n");
      return 2;
    }
    c.argv.push_back(nullptr);
  }
  for (int i = 0; i < runs; ++i) {
    for (Command& c : commands) {
      const Times t = TimeOnce(c.prefix, c.argv.data());
      if (t.wall_ns < 0) {
        std::fprintf(stderr, "first_frame_time: %s did not get there\n", c.argv[0]);
        return 1;
      }
      c.wall.push_back(t.wall_ns);
      c.cpu.push_back(t.cpu_ns);
    }
  }
  for (const Command& c : commands) std::printf("%.2f %.2f\n", MedianMs(c.wall), MedianMs(c.cpu));
  return 0;
}
