#include "tests/support/installation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/headless/png_writer.h"
#include "tests/support/host_file.h"

namespace spx::testing {
namespace fs = std::filesystem;

namespace {

// The data is copied, the programs (most of the bytes) are linked: no test
// writes into a program in place, one that replaces a program removes it
// first, and hundreds of installations then cost no copying of them.
void CopyInstallation(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
    const fs::path target = fs::path(to) / fs::relative(e.path(), from);
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (e.is_symlink()) {
      fs::copy_symlink(e.path(), target);
    } else if (e.is_directory()) {
      fs::create_directories(target);
    } else if (ext == ".EXE") {
      fs::create_hard_link(e.path(), target);
    } else {
      fs::copy_file(e.path(), target);
    }
  }
}

// The start time of a process (field 22 of /proc/PID/stat); "" when there
// is no such process. With the number it names one process, never a later
// one that took the same number.
std::string StartTime(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return "";
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  int number = 2;
  while (number < 22 && fields >> field) ++number;
  return number == 22 ? field : "";
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &local);
  return day;
}

// A file as a run depends on it: name, size, time of change, inode.
void AddStamp(const fs::path& path, std::string* key) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  *key += path.string() + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
          std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino) + "\n";
}

// What one run's shared directory is made for: its starter, the day, and
// the build (the test programs and probes beside this one, the
// distribution), so that nothing made by an earlier build is taken.
std::string RunKey(long starter, const std::string& day) {
  std::string key = std::to_string(starter) + " " + StartTime(starter) + " " + day + "\n";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::read_symlink("/proc/self/exe", ec).parent_path(), ec))
    if (e.is_regular_file()) files.push_back(e.path());
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(SPINAX_DIST_DIR, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) AddStamp(f, &key);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(key));
  return hex;
}

// Runs' directories whose starter has ended, or from before yesterday
// (a starter that never ends), are removed; those being made are left.
void RemoveFinishedRuns(const fs::path& root, const std::string& day) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    if (!e.is_directory() || e.path().filename().string().find('.') != std::string::npos) continue;
    std::ifstream in(e.path() / "starter");
    long pid = 0;
    std::string start, made;
    if (!(in >> pid >> start >> made)) continue;
    if (StartTime(pid) == start && made >= std::to_string(std::stol(day) - 1)) continue;
    fs::remove_all(e.path(), ec);
  }
}

// One process at a time, among all the test processes, while it is held.
class FileLock {
 public:
  explicit FileLock(const std::string& path) : fd_(::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path);
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

const std::string& SharedRunDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    const fs::path root = fs::path(base != nullptr && *base != '\0' ? base : "/tmp") /
                          ("spinax-test-runs-" + std::to_string(::getuid()));
    fs::create_directories(root);
    const long starter = ::getppid();
    const std::string day = Today();
    const fs::path own = root / RunKey(starter, day);
    if (fs::exists(own)) return own.string();
    // Made beside its place and renamed there with its starter in it.
    const fs::path making = root / (own.filename().string() + ".new" + std::to_string(::getpid()));
    fs::create_directories(making);
    std::ofstream(making / "starter") << starter << " " << StartTime(starter) << " " << day << "\n";
    std::error_code ec;
    fs::rename(making, own, ec);
    if (ec) fs::remove_all(making, ec);  // another process of the run was first
    RemoveFinishedRuns(root, day);
    return own.string();
  }();
  return dir;
}

void MakeOnceInRun(const std::string& path, const std::function<void()>& make) {
  if (fs::exists(path)) return;
  const FileLock lock(path + ".lock");
  if (fs::exists(path)) return;
  make();
}

const char* const Installation::kInstallKeys =
    "# drive C:, the path C:\\SPINDEX, the settings as they are\nEnter\nEnter\nEnter\n";

Installation::Installation(Start start) {
  install_dir_ = root_ / "SPINDEX";
  if (start == Start::kEmptyDrive) return;
  // The installer itself, once a run: the drive, the path and the settings
  // as they come. Every installation is a copy of what it left (thousands
  // of them, each test its own process, without the copying and syncing
  // of an installer run each).
  static const std::string installed = SharedRunDir() + "/installed";
  static const std::string failure = [] {
    std::string why;
    MakeOnceInRun(installed, [&why] {
      const Installation fresh(Start::kEmptyDrive);
      const RunResult r = fresh.RunInstaller(kInstallKeys);
      if (r.exit_code != 0 || !fs::exists(fs::path(fresh.install_dir_) / "spinax.EXE") ||
          !fs::exists(fs::path(fresh.install_dir_) / "SPINAX.CFG")) {
        why = "installing with INSTALL.EXE failed (exit " + std::to_string(r.exit_code) + "): " + r.out + r.err;
        return;
      }
      // Both under the same temporary directory: the rename puts it in place whole.
      fs::rename(fresh.install_dir_, installed);
    });
    return why.empty() && !fs::exists(installed) ? "the shared installation is missing" : why;
  }();
  if (!failure.empty()) throw std::runtime_error(failure);
  CopyInstallation(installed, install_dir_);
}

bool TakesSignal(int pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
    return (caught >> (signal_number - 1)) & 1;
  }
  return false;
}


RunResult Installation::Run(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input,
                            const std::map<std::string, std::string>& extra,
                            const std::string& cwd,
                            const std::function<bool(int pid)>& terminate_when) const {
  return Launch(Path(program), args, input, extra, cwd.empty() ? install_dir_ : cwd, terminate_when);
}

RunResult Installation::RunInstaller(const std::string& input, const std::map<std::string, std::string>& env) const {
  return RunInstallerIn(SPINAX_DIST_DIR, "INSTALL.EXE", input, env);
}

RunResult Installation::RunInstallerIn(const std::string& dist, const std::string& program, const std::string& input,
                                       const std::map<std::string, std::string>& env) const {
  return Launch(dist + "/" + program, {}, input, env, dist, {});
}

RunResult Installation::Launch(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& input, const std::map<std::string, std::string>& extra,
                               const std::string& cwd,
                               const std::function<bool(int pid)>& terminate_when) const {
  const std::string work = root_ / ".run";
  fs::create_directories(work);
  const std::string input_file = work + "/input.txt";
  const std::string shot = work + "/screen.png";
  const std::string tones = work + "/tones.txt";
  fs::remove(shot);
  std::ofstream(input_file, std::ios::binary) << input;

  std::map<std::string, std::string> env = {
      {"PATH", "/usr/bin:/bin"},
      {"HOME", root_.path()},
      {"SPINAX_DRIVE_C", root_.path()},
      {"SPINAX_VIDEO", "headless"},
      {"SPINAX_INPUT", input_file},
      {"SPINAX_SCREENSHOT", shot},
      {"SPINAX_TONES", tones},
      {"TEMP", "C:\\"},
  };
  for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "SPINAX_FONT_DIR"})
    if (const char* v = getenv(pass)) env[pass] = v;
  for (const auto& [k, v] : extra) {
    if (v.empty()) {
      env.erase(k);
    } else {
      env[k] = v;
    }
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<std::string> argv_strings = {exe};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());

  const std::string out_file = work + "/out.txt", err_file = work + "/err.txt";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    std::vector<char*> av, ev;
    for (auto& s : argv_strings) av.push_back(s.data());
    av.push_back(nullptr);
    for (auto& s : env_strings) ev.push_back(s.data());
    ev.push_back(nullptr);
    if (chdir(cwd.c_str()) != 0) _exit(125);
    if (!freopen(out_file.c_str(), "w", stdout) || !freopen(err_file.c_str(), "w", stderr) ||
        !freopen("/dev/null", "r", stdin))
      _exit(125);
    // Files other threads of the test had open at the fork (an installation
    // being copied, its programs among them) must not stay open in this
    // run: a program held open for writing cannot be started.
    ::close_range(3, ~0U, 0);
    // Another thread's child may still hold it between its fork and that
    // close, longer on a loaded machine: the start is tried again a while.
    for (int tries = 0; tries < 500; ++tries) {
      execve(exe.c_str(), av.data(), ev.data());
      if (errno != ETXTBSY) break;
      ::usleep(10000);
    }
    // Told on the run's error output, for the test's message.
    std::fprintf(stderr, "cannot start %s: %s\n", exe.c_str(), std::strerror(errno));
    std::fflush(stderr);
    _exit(126);
  }
  RunResult r;
  int status = 0;
  // No run may hang a test: a minute is far beyond any scripted run.
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + std::chrono::seconds(60);
  // The wait for readiness is a safety net only, well inside that minute.
  const auto ready_at_most = started + std::chrono::seconds(30);
  bool terminated = false;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (terminate_when && !terminated) {
      r.ready = terminate_when(pid);
      if (r.ready || std::chrono::steady_clock::now() > ready_at_most) {
        kill(pid, SIGTERM);
        terminated = true;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.err = "killed after 60 s\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadHostText(out_file);
  r.err += ReadHostText(err_file);
  std::istringstream t(ReadHostText(tones));
  for (unsigned hz = 0, ms = 0; t >> hz >> ms;) r.tones.emplace_back(hz, ms);
  if (fs::exists(shot)) {
    std::string error;
    r.has_screen = platform::ReadScreenPng(shot, &r.screen, &error);
  }
  return r;
}

}  // namespace spx::testing
