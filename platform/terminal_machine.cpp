#include "platform/terminal_machine.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/child_process.h"

namespace spx::platform {
namespace {

// The terminal's settings before the run, for the signal handler too.
struct termios g_saved_termios;
volatile std::sig_atomic_t g_termios_saved = 0;

void RestoreTerminalAndDie(int signal_number) {
  if (g_termios_saved != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The BIOS scan code of the key an escape sequence's last byte names
// (ESC [ A, ESC O P, ESC [ 5 ~ and the like); 0 for the others.
uint8_t ScanOfSequence(const std::string& body) {
  if (body.empty()) return 0;
  switch (body.back()) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': return scan::kF1;
    case 'Q': return scan::kF1 + 1;
    case 'R': return scan::kF1 + 2;
    case 'S': return scan::kF1 + 3;
    case '~': break;
    default: return 0;
  }
  const std::string number = body.substr(0, body.find_first_of(";~"));
  if (number == "1" || number == "7") return scan::kHome;
  if (number == "2") return scan::kIns;
  if (number == "3") return scan::kDel;
  if (number == "4" || number == "8") return scan::kEnd;
  if (number == "5") return scan::kPgUp;
  if (number == "6") return scan::kPgDn;
  if (number == "15") return scan::kF1 + 4;
  if (number == "17") return scan::kF1 + 5;
  if (number == "18") return scan::kF1 + 6;
  if (number == "19") return scan::kF1 + 7;
  if (number == "20") return scan::kF1 + 8;
  if (number == "21") return scan::kF10;
  return 0;
}

}  // namespace

TerminalMachine::TerminalMachine(Environment env) : Machine(std::move(env)), start_ms_(SteadyMs()) {
  input_is_terminal_ = ::isatty(STDIN_FILENO) == 1;
  positioned_ = ::isatty(STDOUT_FILENO) == 1 && GetEnv("TERM") != "dumb";
  EnterKeyMode();
}

TerminalMachine::~TerminalMachine() { LeaveKeyMode(); }

void TerminalMachine::EnterKeyMode() {
  if (!input_is_terminal_ || key_mode_) return;
  struct termios t;
  if (::tcgetattr(STDIN_FILENO, &t) != 0) return;
  g_saved_termios = t;
  g_termios_saved = 1;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, RestoreTerminalAndDie);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);  // Enter reads as CR, as on the PC
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) key_mode_ = true;
}

void TerminalMachine::LeaveKeyMode() {
  if (!key_mode_) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  key_mode_ = false;
}

uint64_t TerminalMachine::Milliseconds() const { return SteadyMs() - start_ms_; }

void TerminalMachine::Delay(uint32_t delay_ms) {
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
}

void TerminalMachine::Tone(unsigned /*frequency_hz*/, unsigned duration_ms) {
  if (positioned_) {
    std::fputc('\a', stdout);
    std::fflush(stdout);
  }
  Delay(duration_ms);
}

int TerminalMachine::ReadByte(int timeout_ms) {
  if (timeout_ms >= 0) {
    struct pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return -1;
  }
  unsigned char b = 0;
  ssize_t got = 0;
  do {
    got = ::read(STDIN_FILENO, &b, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1 ? b : -1;
}

void TerminalMachine::Idle() {
  std::fflush(stdout);
  for (;;) {
    const int b = ReadByte(-1);
    if (b < 0) {
      // Nothing more will come: the input ends as Esc would.
      PushKey({27, scan::kEsc});
      return;
    }
    if (!input_is_terminal_ && b == '\n') continue;
    if (input_is_terminal_ && b == 27) {
      // A lone Esc, or the start of a key's sequence that follows at once.
      const int next = ReadByte(30);
      if (next == '[' || next == 'O') {
        std::string body;
        for (int c = ReadByte(30); c >= 0; c = ReadByte(30)) {
          body += static_cast<char>(c);
          if (c >= 0x40 && c <= 0x7E) break;
        }
        PushKey({0, ScanOfSequence(body)});
        return;
      }
      PushKey({27, scan::kEsc});
      if (next >= 0) PushKey(CharKey(static_cast<uint8_t>(next)));
      return;
    }
    PushKey(b == 27 ? KeyStroke{27, scan::kEsc} : b == 13 ? KeyStroke{13, scan::kEnter}
                                                         : CharKey(static_cast<uint8_t>(b)));
    return;
  }
}

void TerminalMachine::ClearScreen() {
  if (!positioned_) return;
  std::fputs("\x1b[2J\x1b[H", stdout);
  std::fflush(stdout);
}

void TerminalMachine::ClearLine(int line) {
  if (!positioned_) return;
  std::printf("\x1b[%d;1H\x1b[2K", line);
  std::fflush(stdout);
}

IoResult TerminalMachine::RunProgram(const std::string& program, const std::vector<std::string>& args,
                                     const Environment& env, int* exit_code) {
  std::fflush(stdout);
  const bool was = key_mode_;
  LeaveKeyMode();
  const IoResult r = RunChildProgram(files, program, args, env, exit_code);
  if (was) EnterKeyMode();
  return r;
}

}  // namespace spx::platform
