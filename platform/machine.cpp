#include "platform/machine.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ctime>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/pty_program.h"
#include "platform/text_terminal.h"

extern char** environ;

namespace spx::platform {
namespace {

// The 64 colours of the EGA-compatible palette that the BIOS loads into
// DAC registers 0..63: bits 0-2 are blue, green, red at 2/3 intensity,
// bits 3-5 add 1/3 of each.
void SetEgaRegister(Vga& vga, size_t index) {
  const auto component = [&](int high_bit, int low_bit) {
    return static_cast<uint8_t>(((index >> high_bit) & 1) * 42 + ((index >> low_bit) & 1) * 21);
  };
  vga.dac[index * 3 + 0] = component(2, 5);
  vga.dac[index * 3 + 1] = component(1, 4);
  vga.dac[index * 3 + 2] = component(0, 3);
}

size_t ParseSize(const std::string& text, size_t fallback) {
  if (text.empty()) return fallback;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (end == text.c_str()) return fallback;
  std::string unit(end);
  if (unit == "K" || unit == "k") return static_cast<size_t>(v) * 1024;
  if (unit == "M" || unit == "m") return static_cast<size_t>(v) * 1024 * 1024;
  return unit.empty() ? static_cast<size_t>(v) : fallback;
}

}  // namespace

void ResetDac(Vga& vga) {
  for (size_t i = 0; i < 64; ++i) SetEgaRegister(vga, i);
  // Registers 64..255 are not reachable through the attribute palette of
  // the 16-colour mode; they start black.
  for (size_t i = 64 * 3; i < vga.dac.size(); ++i) vga.dac[i] = 0;
}

DateTime HostNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  ::localtime_r(&t, &tm);
  DateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.weekday = tm.tm_wday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec;
  dt.hundredths = static_cast<int>(ms / 10);
  return dt;
}

Environment HostEnvironment() {
  Environment env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry(*e);
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

Machine::Machine(Environment env)
    : files(env), text_screen_(std::make_unique<TextTerminal>()), env_(std::move(env)) {
  ResetDac(vga);
  heap.Reset(ParseSize(GetEnv("SPINAX_MEMORY"), Heap::kDefaultSize));
  if (const std::string pages = GetEnv("SPINAX_EMS"); !pages.empty()) {
    const std::string version = GetEnv("SPINAX_EMS_VERSION");
    // The version is given as the driver reports it, in BCD ("40" = 4.0).
    const unsigned long bcd = version.empty() ? 0x40 : std::strtoul(version.c_str(), nullptr, 16);
    ems.Install(std::atoi(pages.c_str()), static_cast<uint8_t>(bcd));
  }
  if (const std::string kb = GetEnv("SPINAX_XMS"); !kb.empty()) xms.Install(std::atoi(kb.c_str()));
  mouse.present = GetEnv("SPINAX_MOUSE") != "0";
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) != nullptr) start_dir_ = cwd;
}

Machine::~Machine() = default;

uint32_t Machine::Ticks() const {
  // The timer chip's 1193180 Hz divided by 65536: 18.2065 ticks a second.
  return static_cast<uint32_t>(Milliseconds() * 1193180ull / 65536000ull);
}

KeyStroke Machine::ReadKey() {
  while (keys_.empty()) Idle();
  const KeyStroke k = keys_.front();
  keys_.pop_front();
  return k;
}

void Machine::PushKey(KeyStroke k) {
  // The BIOS buffer holds 15 keys; further keys are lost (the PC beeps).
  if (keys_.size() < 15) keys_.push_back(k);
}

void Machine::SetMousePosition(int x, int y) {
  mouse.x = x < mouse.min_x ? mouse.min_x : x > mouse.max_x ? mouse.max_x : x;
  mouse.y = y < mouse.min_y ? mouse.min_y : y > mouse.max_y ? mouse.max_y : y;
}

void Machine::SetGraphicsMode(bool on) {
  // Setting the text mode clears the text screen, as the BIOS mode set does.
  if (!on) text_screen_->Clear();
  vga.graphics = on;
  Touch();
}

bool Machine::DrawTextScreen(Vga* out) {
  if (text_font_ == nullptr && !text_font_failed_) {
    auto font = std::make_unique<Font8x16>();
    std::string dir = GetEnv("SPINAX_FONT_DIR"), error;
    if (dir.empty()) dir = kDefaultFontDir;
    if (LoadFont8x16(dir, font.get(), &error)) {
      text_font_ = std::move(font);
    } else {
      text_font_failed_ = true;  // said once; the text screen stays dark
      WriteErrorLine("spinax: " + error);
    }
  }
  if (text_font_ == nullptr) return false;
  text_screen_->Draw(*text_font_, &out->pixels);
  ResetDac(*out);
  out->graphics = false;
  return true;
}

bool Machine::ProgramIdle(const std::function<bool()>& /*waits_for_input*/) { return true; }

int Machine::RunProgram(const ProgramRun& run, int* exit_code) {
  ProgramRun on_terminal = run;
  on_terminal.env["TERM"] = TextTerminal::kTermName;
  on_terminal.env[TextTerminal::kScreenVariable] = TextTerminal::kScreenName;
  on_terminal.env["COLUMNS"] = std::to_string(TextTerminal::kColumns);
  on_terminal.env["LINES"] = std::to_string(TextTerminal::kRows);
  PtyProgram program;
  const int started = program.Start(on_terminal, TextTerminal::kRows, TextTerminal::kColumns);
  if (exit_code != nullptr) *exit_code = 0;
  if (started != 0) return started;

  program_running_ = true;
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{program_running_};
  TextTerminal& screen = *text_screen_;
  using Clock = std::chrono::steady_clock;
  // A program waits for input once it has been quiet for a moment and
  // sleeps in a read; a key handed over earlier would be lost should the
  // program end without reading it. One that has asked the terminal
  // something it has no answer to sleeps for that answer until it gives up
  // of its own accord (FINAL CUT after 150 ms); a key then would be taken
  // for the answer. A question the text screen answers needs no wait.
  constexpr auto kQuiet = std::chrono::milliseconds(25);
  constexpr auto kQuietAfterQuestion = std::chrono::milliseconds(400);
  // Before its first word a program is still starting (a slow start can
  // sleep in a read of its own): one that shows nothing is taken to wait
  // for keys only after a long silence.
  constexpr auto kSilentStart = std::chrono::seconds(2);
  // Looking at the processes reads /proc; a quiet program that is busy
  // (or asleep in a timer) is looked at every 20 ms only.
  constexpr auto kLookEvery = std::chrono::milliseconds(20);
  const Clock::time_point started_at = Clock::now();
  Clock::time_point last_activity = started_at, last_look{}, last_question{};
  bool has_written = false;
  const auto waits_for_input = [&] {
    const auto now = Clock::now();
    if (!has_written && now - started_at < kSilentStart) return false;
    // A question counts until its wait is over, whatever the program wrote
    // after it.
    if (now - last_activity < kQuiet || now - last_question < kQuietAfterQuestion || now - last_look < kLookEvery)
      return false;
    last_look = now;
    return program.ForegroundWaitsForInput();
  };
  for (;;) {
    std::string out;
    program.ReadOutput(5, &out);
    if (!out.empty()) {
      const bool unanswered = screen.Feed(out);
      has_written = true;
      last_activity = Clock::now();
      if (unanswered) last_question = last_activity;
      Touch();
    }
    program.Write(screen.TakeReplies());
    if (program.Ended()) break;
    if (!ProgramIdle(waits_for_input)) {
      program.HangUp();
      break;
    }
    while (!keys_.empty()) {
      program.Write(screen.KeyBytes(keys_.front()));
      keys_.pop_front();
      last_activity = Clock::now();
    }
  }
  std::string rest;
  program.DrainOutput(&rest);
  screen.Feed(rest);
  program.HangUp();  // whatever of its session is left goes with its terminal
  Touch();
  if (exit_code != nullptr) *exit_code = program.exit_code();
  LogTextScreen();
  return 0;
}

void Machine::LogTextScreen() const {
  const std::string path = GetEnv("SPINAX_TEXT_SCREEN");
  if (path.empty()) return;
  std::ofstream log(path, std::ios::app | std::ios::binary);
  for (const std::string& row : text_screen_->RowsUtf8()) log << row << '\n';
}

void WriteErrorLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void Machine::WriteText(const std::string& cp437) {
  text_screen_->WriteCp437(cp437);
  Touch();
  // Control characters, the bell among them, pass through unchanged.
  std::fputs(Cp437ToUtf8(cp437).c_str(), stdout);
  std::fflush(stdout);
}

uint8_t Machine::PrinterStatusByte(int port) const {
  const std::string s = GetEnv("SPINAX_PRINTER_STATUS");
  if (!s.empty()) return static_cast<uint8_t>(std::strtoul(s.c_str(), nullptr, 16));
  // Only the first port has a printer.
  return port == 0 ? MadePrinter().StatusByte() : 0x30;
}

Printer& Machine::printer() { return MadePrinter(); }

Printer& Machine::MadePrinter() const {
  if (printer_ == nullptr) {
    const std::string dir = start_dir_.empty() ? "." : start_dir_ == "/" ? "" : start_dir_;
    printer_ = MakePrinter(GetEnv("SPINAX_PRINTER"), dir + "/SPINAX.PDF");
  }
  return *printer_;
}

void Machine::RunExitChain() {
  while (!exit_steps_.empty()) {
    auto step = std::move(exit_steps_.back());
    exit_steps_.pop_back();
    step();
  }
}

std::string Machine::GetEnv(const std::string& name) const {
  auto it = env_.find(name);
  return it == env_.end() ? std::string() : it->second;
}

}  // namespace spx::platform
