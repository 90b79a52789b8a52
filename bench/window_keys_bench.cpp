// Keys in SPINAX's real window: an X server of its own (Xvfb), the demo
// installation laid out anew, spinax.EXE started in it with SDL's X11
// driver, and keys sent to its window through XTEST. For each key, the
// time from the key sent to the first frame that changes the window and to
// the last one before the window stays still (the DAMAGE extension says
// when the program puts a frame on the window), the median of a few tries,
// each from the browse screen and back to it.
//
//   window_keys_bench [tries]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void Quiet() {
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
}

// Xvfb on a display it picks itself; its number, or -1.
int StartXvfb(pid_t* pid) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  *pid = ::fork();
  if (*pid == 0) {
    ::close(fds[0]);
    Quiet();
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  return number.empty() ? -1 : std::atoi(number.c_str());
}

pid_t StartSpinax(const fs::path& drive_c, int display) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    Quiet();
    if (::chdir((drive_c / "SPINDEX").c_str()) != 0) ::_exit(126);
    ::setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SPINAX_DRIVE_C", drive_c.c_str(), 1);
    ::setenv("HOME", drive_c.c_str(), 1);
    for (const char* name : {"SPINAX_VIDEO", "SPINAX_INPUT", "SPINAX_SCREENSHOT", "SPINAX_TONES"}) ::unsetenv(name);
    ::execl("./spinax.EXE", "spinax.EXE", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// The top-level window of the process, once it is shown.
Window FindWindow(Display* d, pid_t pid) {
  const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", False);
  for (int tries = 0; tries < 1000; ++tries) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) != 0) {
      for (unsigned i = 0; i < n; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr) {
          const auto owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
          XFree(data);
          XWindowAttributes a;
          if (owner == pid && XGetWindowAttributes(d, children[i], &a) != 0 && a.map_state == IsViewable) {
            const Window w = children[i];
            XFree(children);
            return w;
          }
        }
      }
      if (children != nullptr) XFree(children);
    }
    ::usleep(10000);
  }
  return 0;
}

struct Frames {
  double first = -1, last = -1;  // ms after the key; -1: no frame
};

class Watch {
 public:
  Watch(Display* d, Window w, int event_base) : d_(d), event_base_(event_base) {
    damage_ = XDamageCreate(d, w, XDamageReportNonEmpty);
    XSync(d, False);
  }
  // Frames from `from` until none came for `still` ms (at most `limit` ms).
  Frames Until(Clock::time_point from, double still, double limit) {
    Frames f;
    for (;;) {
      const auto now = Clock::now();
      const double since = Ms(from, now);
      const double quiet_for = f.last < 0 ? since : since - f.last;
      if (quiet_for >= still || since >= limit) return f;
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == event_base_ + XDamageNotify) {
          XDamageSubtract(d_, damage_, None, None);
          const double at = Ms(from, Clock::now());
          if (f.first < 0) f.first = at;
          f.last = at;
        }
      }
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      (void)::poll(&p, 1, 1);
    }
  }

 private:
  Display* d_;
  int event_base_;
  Damage damage_;
};

void Press(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, True, 0);
  XTestFakeKeyEvent(d, code, False, 0);
  XFlush(d);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("spinax-window-keys-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "C");
  const std::string lay_out = std::string(SPINAX_SOURCE_DIR) + "/scripts/lay-out-demo " + SPINAX_DIST_DIR + " " +
                              (dir / "C" / "SPINDEX").string() + " > /dev/null";
  if (std::system(lay_out.c_str()) != 0) {
    std::fprintf(stderr, "window_keys_bench: the demo installation could not be laid out\n");
    return 1;
  }
  pid_t xvfb = 0;
  const int display = StartXvfb(&xvfb);
  if (display < 0) {
    std::fprintf(stderr, "window_keys_bench: Xvfb did not start (is xvfb installed?)\n");
    return 1;
  }
  Display* d = XOpenDisplay((":" + std::to_string(display)).c_str());
  int event_base = 0, error_base = 0, major = 0, minor = 0, x_event = 0, x_error = 0;
  if (d == nullptr || !XDamageQueryExtension(d, &event_base, &error_base) ||
      !XTestQueryExtension(d, &x_event, &x_error, &major, &minor)) {
    std::fprintf(stderr, "window_keys_bench: no X display with DAMAGE and XTEST\n");
    ::kill(xvfb, SIGTERM);
    return 1;
  }
  const pid_t spinax = StartSpinax(dir / "C", display);
  const Window w = FindWindow(d, spinax);
  int status = 1;
  if (w == 0) {
    std::fprintf(stderr, "window_keys_bench: spinax.EXE showed no window\n");
  } else {
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    Watch watch(d, w, event_base);
    (void)watch.Until(Clock::now(), 1500, 10000);  // the title picture
    Press(d, XK_Return);                           // the title's key
    (void)watch.Until(Clock::now(), 1000, 10000);
    struct Key {
      const char* name;
      KeySym key, back;
    } const keys[] = {{"Down", XK_Down, XK_Up},   {"F1", XK_F1, XK_Escape}, {"F2", XK_F2, XK_Escape},
                      {"F4", XK_F4, XK_Escape},   {"F6", XK_F6, XK_Escape}, {"F7", XK_F7, XK_Escape}};
    std::printf("%-6s %14s %14s   (ms from the key sent, median of %d; first and last changed frame)\n", "key",
                "first frame", "last frame", tries);
    for (const Key& k : keys) {
      std::vector<double> first, last;
      for (int i = 0; i < tries; ++i) {
        const auto sent = Clock::now();
        Press(d, k.key);
        const Frames f = watch.Until(sent, 400, 5000);
        first.push_back(f.first);
        last.push_back(f.last);
        Press(d, k.back);
        (void)watch.Until(Clock::now(), 400, 5000);
      }
      std::printf("%-6s %14.1f %14.1f\n", k.name, Median(first), Median(last));
    }
    status = 0;
  }
  ::kill(spinax, SIGTERM);
  ::waitpid(spinax, nullptr, 0);
  XCloseDisplay(d);
  ::kill(xvfb, SIGTERM);
  ::waitpid(xvfb, nullptr, 0);
  fs::remove_all(dir);
  return status;
}
