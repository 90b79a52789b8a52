#include "platform/headless/headless_machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/cp437.h"
#include "platform/headless/png_writer.h"

namespace spx::platform {
namespace {

constexpr int kBadScriptExit = 98;

int DayOfWeek(int y, int m, int d) {
  // Sakamoto's method; 0 = Sunday.
  static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

}  // namespace

HeadlessMachine::HeadlessMachine(Environment env) : Machine(std::move(env)) {
  screenshot_path_ = GetEnv("SPINAX_SCREENSHOT");
  if (const std::string tones = GetEnv("SPINAX_TONES"); !tones.empty())
    tone_log_ = std::fopen(tones.c_str(), "w");
  if (const std::string input = GetEnv("SPINAX_INPUT"); !input.empty()) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "headless: cannot read input script %s\n", input.c_str());
      throw Halt{kBadScriptExit};
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<InputEvent> events;
    std::string error;
    if (!ParseInputScript(text.str(), &events, &error)) {
      std::fprintf(stderr, "headless: %s: %s\n", input.c_str(), error.c_str());
      throw Halt{kBadScriptExit};
    }
    Feed(events);
  }
}

HeadlessMachine::~HeadlessMachine() {
  if (tone_log_ != nullptr) std::fclose(tone_log_);
}

void HeadlessMachine::Feed(const std::vector<InputEvent>& events) {
  script_.insert(script_.end(), events.begin(), events.end());
}

DateTime HeadlessMachine::Now() const {
  // SPINAX_TODAY = "YYYY-MM-DD[ HH:MM:SS]" fixes the date for tests;
  // otherwise the host's date at start plus the virtual time since.
  DateTime dt;
  const std::string today = GetEnv("SPINAX_TODAY");
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!today.empty() && std::sscanf(today.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3) {
    const long secs = h * 3600L + mi * 60L + s + static_cast<long>(now_ms_ / 1000);
    dt.year = y;
    dt.month = mo;
    dt.day = d;
    dt.hour = static_cast<int>(secs / 3600 % 24);
    dt.minute = static_cast<int>(secs / 60 % 60);
    dt.second = static_cast<int>(secs % 60);
    dt.hundredths = static_cast<int>(now_ms_ % 1000 / 10);
    dt.weekday = DayOfWeek(y, mo, d);
    return dt;
  }
  return HostNow();
}

void HeadlessMachine::Idle() {
  now_ms_ += 1;
  // A click lets go of the button at the next wait after it was seen.
  if (release_pending_) {
    mouse.buttons = 0;
    release_pending_ = false;
    return;
  }
  if (!keys_.empty()) return;
  if (script_.empty()) {
    WriteScreenshot();
    std::fprintf(stderr, "headless: input used up while the program waits for a key (exit %d)\n",
                 kInputExhaustedExit);
    throw Halt{kInputExhaustedExit};
  }
  const InputEvent e = script_.front();
  script_.pop_front();
  switch (e.kind) {
    case InputEvent::Kind::kKey: PushKey(e.key); break;
    case InputEvent::Kind::kClick:
      SetMousePosition(e.x, e.y);
      mouse.buttons = e.button == 1 ? 2 : 1;
      release_pending_ = true;
      break;
    case InputEvent::Kind::kPress:
      SetMousePosition(e.x, e.y);
      mouse.buttons = 1;
      held_ = true;
      break;
    case InputEvent::Kind::kRelease:
      mouse.buttons = 0;
      held_ = false;
      break;
    case InputEvent::Kind::kMove: SetMousePosition(e.x, e.y); break;
    case InputEvent::Kind::kWait: now_ms_ += e.wait_ms; break;
  }
}

void HeadlessMachine::HoldOn(uint32_t delay_ms) {
  if (!script_.empty() && script_.front().kind == InputEvent::Kind::kWait) {
    InputEvent& wait = script_.front();
    wait.wait_ms -= std::min(wait.wait_ms, delay_ms);
    if (wait.wait_ms > 0) return;
    script_.pop_front();
  }
  if (!script_.empty() && script_.front().kind == InputEvent::Kind::kRelease) {
    script_.pop_front();
    mouse.buttons = 0;
    held_ = false;
  }
}

void HeadlessMachine::Tone(unsigned frequency_hz, unsigned duration_ms) {
  tones_.push_back({frequency_hz, duration_ms});
  if (tone_log_ != nullptr) {
    std::fprintf(tone_log_, "%u %u\n", frequency_hz, duration_ms);
    std::fflush(tone_log_);
  }
  now_ms_ += duration_ms;
}

void HeadlessMachine::WriteText(const std::string& cp437) {
  text_ += cp437;
  Machine::WriteText(cp437);
}

int HeadlessMachine::RunProgram(const ProgramRun& run, int* exit_code) {
  ProgramRun child = run;
  for (const char* own : {"SPINAX_INPUT", "SPINAX_SCREENSHOT", "SPINAX_TONES", "SPINAX_TEXT_SCREEN"})
    child.env.erase(own);
  return Machine::RunProgram(child, exit_code);
}

bool HeadlessMachine::ProgramIdle(const std::function<bool()>& waits_for_input) {
  if (!keys_.empty() || !waits_for_input()) return true;
  if (!script_.empty() && script_.front().kind == InputEvent::Kind::kKey) {
    PushKey(script_.front().key);
    script_.pop_front();
    return true;
  }
  if (!script_.empty() && script_.front().kind == InputEvent::Kind::kWait) {
    // The user lets the program be: the time is SPINAX's clock's.
    now_ms_ += script_.front().wait_ms;
    script_.pop_front();
    return true;
  }
  WriteScreenshot();
  std::fprintf(stderr, "headless: %s while the started program waits for a key; it is hung up\n",
               script_.empty() ? "input used up" : "a mouse event");
  return false;
}

void HeadlessMachine::WriteScreenshot() {
  if (screenshot_written_ || screenshot_path_.empty()) return;
  screenshot_written_ = true;
  std::string error;
  // While a program runs, what the user sees is the text screen.
  if (program_running() && !vga.graphics) {
    auto text = std::make_unique<Vga>();
    if (DrawTextScreen(text.get()) && !WriteScreenPng(*text, screenshot_path_, &error))
      std::fprintf(stderr, "headless: %s\n", error.c_str());
    return;
  }
  if (!WriteScreenPng(vga, screenshot_path_, &error))
    std::fprintf(stderr, "headless: %s\n", error.c_str());
}

void HeadlessMachine::Finish() {
  WriteScreenshot();
  if (tone_log_ != nullptr) {
    std::fclose(tone_log_);
    tone_log_ = nullptr;
  }
}

}  // namespace spx::platform
