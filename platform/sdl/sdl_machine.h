// The machine as an SDL window: the VGA picture shown at twice its size
// (the window can be resized; pixels stay square and sharp), keyboard and
// mouse from the window, tones as square waves on the sound card.
//
// Closing the window does not end the program behind the user's back: it
// arrives as Esc, so the program asks its own question to quit and nothing
// is lost. In text mode the window shows the 80x25 text screen in the
// console font; while a program started there runs, the keys typed in the
// window go to it.
//
// SDL itself is the window module (platform/window_module.h), loaded when
// the window is first opened or a tone first sounds: a run that does
// neither loads none of SDL's libraries.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/machine.h"
#include "platform/window_module.h"

namespace spx::platform {

class SdlMachine : public Machine {
 public:
  explicit SdlMachine(Environment env);
  ~SdlMachine() override;

  uint64_t Milliseconds() const override;
  void Delay(uint32_t delay_ms) override;
  DateTime Now() const override;
  void Idle() override;
  void Tone(unsigned frequency_hz, unsigned duration_ms) override;
  bool OpenScreen() override;
  void SetGraphicsMode(bool on) override;
  void Present() override;
  void Finish() override;

 protected:
  bool ProgramIdle(const std::function<bool()>& waits_for_input) override;

 private:
  // Waits up to wait_ms for the first event, then takes every event that
  // is waiting.
  void PumpEvents(uint32_t wait_ms);
  void HandleEvent(const WindowEvent& e);
  // A key pressed or let go (Alt with keypad digits types a character by
  // its code), or the text it typed.
  void HandleKeyEvent(const WindowEvent& e);
  // The mouse moved or a button pressed or let go.
  void HandleMouseEvent(const WindowEvent& e);
  // The window module, loaded on first use; nullptr (and said once) when
  // it cannot be.
  WindowModule* Module();
  void ShowCursorAsDriverSays();
  // Opens the sound device once; false, and sound off for the run, when
  // there is none.
  bool OpenAudio();
  // Sound is off for the rest of the run; the user is told once.
  void SoundOff();

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

  std::unique_ptr<WindowModule> module_;
  bool module_failed_ = false;
  bool window_open_ = false;
  bool window_shown_ = false;
  // The picture in the texture is out of date / the window needs the
  // picture again (exposed, resized, renderer reset).
  bool upload_needed_ = true;
  bool present_needed_ = true;
  uint32_t presented_generation_ = 0;
  int cursor_visible_ = -1;  // unknown at first
  std::vector<uint32_t> staging_;
  std::unique_ptr<Vga> text_picture_;  // the text screen as drawn

  bool audio_open_ = false;
  bool audio_failed_ = false;
  int audio_rate_ = 44100;

  // A key-down with Alt or Ctrl: drop the text event SDL may send for it.
  bool drop_text_ = false;
  // Character typed by its code on the keypad while Alt is held.
  bool alt_code_active_ = false;
  unsigned alt_code_ = 0;
  // A button pressed and let go within one round of events stays pressed
  // until the next round, so that the program sees the click.
  uint8_t pressed_this_round_ = 0;
  uint8_t release_pending_ = 0;
  bool finished_ = false;
};

}  // namespace spx::platform
