// The machine for tests and unattended runs: no window, a virtual clock
// (waits take no real time), scripted input, the screen saved as a PNG at
// the end and every tone logged.
//
// Settings (environment): SPINAX_INPUT names the input script (format in
// input_script.h), SPINAX_SCREENSHOT the PNG written when the program ends,
// SPINAX_TONES a text file that receives "frequency duration" per tone.
// When the script is used up while the program waits for a key, the
// screenshot is written and the program ends with exit code 99.
//
// A program started in the text screen (RunProgram) runs in real time
// while the clock of SPINAX stays virtual. It is handed the script's keys
// one at a time, each only when it waits for input, so that what is left
// when it ends stays for SPINAX (a "wait" there moves SPINAX's clock on). Should the script run out while it waits,
// or come to a mouse event (which is SPINAX's), the screenshot (the text
// screen then) is written and the program is hung up. It does not get the
// run's own settings (SPINAX_INPUT, SPINAX_SCREENSHOT, SPINAX_TONES,
// SPINAX_TEXT_SCREEN), so a SPINAX started there cannot use up the script
// or overwrite the files of this one.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/headless/input_script.h"
#include "platform/machine.h"

namespace spx::platform {

struct ToneRecord {
  unsigned frequency_hz;
  unsigned duration_ms;
};

class HeadlessMachine : public Machine {
 public:
  static constexpr int kInputExhaustedExit = 99;

  explicit HeadlessMachine(Environment env);
  ~HeadlessMachine() override;

  uint64_t Milliseconds() const override { return now_ms_; }
  // A click is over once the program has let time pass (a real click
  // lasts a moment); a held button ("press") stays down until "release".
  void Delay(uint32_t delay_ms) override {
    now_ms_ += delay_ms;
    if (delay_ms > 0 && release_pending_) {
      mouse.buttons = 0;
      release_pending_ = false;
    }
    if (delay_ms > 0 && held_) HoldOn(delay_ms);
  }
  DateTime Now() const override;
  void Idle() override;
  void Tone(unsigned frequency_hz, unsigned duration_ms) override;
  bool OpenScreen() override { return true; }
  void Present() override {}
  void WriteText(const std::string& cp437) override;
  int RunProgram(const ProgramRun& run, int* exit_code = nullptr) override;
  void Finish() override;

  // Tests drive the machine directly.
  void Feed(const InputEvent& e) { script_.push_back(e); }
  void Feed(const std::vector<InputEvent>& events);
  const std::vector<ToneRecord>& tones() const { return tones_; }
  const std::string& text_output() const { return text_; }
  bool script_empty() const { return script_.empty(); }

 protected:
  bool ProgramIdle(const std::function<bool()>& waits_for_input) override;

 private:
  void WriteScreenshot();
  uint64_t now_ms_ = 0;
  std::deque<InputEvent> script_;
  std::vector<ToneRecord> tones_;
  std::string text_;
  std::string screenshot_path_;
  std::FILE* tone_log_ = nullptr;
  bool screenshot_written_ = false;
  bool release_pending_ = false;
  // While a "press" holds the button, a program that repeats without
  // waiting for a key spends the script's "wait" in its own delays, and
  // the "release" after it lets go.
  void HoldOn(uint32_t delay_ms);
  bool held_ = false;
};

}  // namespace spx::platform
