#include "platform/sdl/sdl_machine.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/frame.h"
#include "platform/sdl/sdl_keys.h"

// Defined when a program links the window module's code itself.
#pragma weak spinax_window_module

namespace spx::platform {

std::unique_ptr<WindowModule> LoadWindowModule(std::string* error) {
  using Factory = WindowModule* (*)();
  Factory make = spinax_window_module;
  if (make == nullptr)
    make = reinterpret_cast<Factory>(ModuleFactory(kWindowModuleFile, "spinax_window_module", error));
  return make != nullptr ? std::unique_ptr<WindowModule>(make()) : nullptr;
}

namespace {

// A square wave at full scale is piercing; the PC speaker was a small
// loudspeaker behind the case.
constexpr int16_t kToneAmplitude = 2500;
// Longest single wait for events, so that the frame and the clock keep up.
constexpr uint32_t kEventWaitMs = 10;

// Lets the time pass without a window to take events from.
void Sleep(uint32_t ms) {
  timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// A termination signal (Ctrl+C in the terminal, the desktop logging out):
// the program ends at its next wait through the exit chain, so the info
// bitmap is written and spill files are removed. Signal handlers can only
// leave a flag; it is the one piece of state outside the machine.
volatile std::sig_atomic_t g_termination_signal = 0;

void OnTerminationSignal(int signal_number) { g_termination_signal = signal_number; }

void InstallTerminationHandlers() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

SdlMachine::SdlMachine(Environment env) : Machine(std::move(env)) {}

SdlMachine::~SdlMachine() { Finish(); }

uint64_t SdlMachine::Milliseconds() const {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

DateTime SdlMachine::Now() const { return HostNow(); }

WindowModule* SdlMachine::Module() {
  if (module_ == nullptr && !module_failed_) {
    std::string error;
    module_ = LoadWindowModule(&error);
    if (module_ == nullptr) {
      module_failed_ = true;
      WriteErrorLine("spinax: no window and no sound: " + error);
    }
  }
  return module_.get();
}

bool SdlMachine::OpenScreen() {
  if (window_open_) return true;
  if (finished_) return false;
  InstallTerminationHandlers();
  WindowModule* module = Module();
  if (module == nullptr || !module->StartVideo()) return false;
  // Sound is settled at the start, so a machine without it says so before
  // the first key is refused in silence.
  (void)OpenAudio();  // without sound, tones are silent waits
  if (!module->OpenWindow(vga.graphics)) return false;
  window_open_ = true;
  window_shown_ = vga.graphics;
  upload_needed_ = present_needed_ = true;
  cursor_visible_ = -1;
  return true;
}

void SdlMachine::SetGraphicsMode(bool on) {
  Machine::SetGraphicsMode(on);
  if (!window_open_) return;
  // Both modes show in the window; it is shown from the first graphics on.
  if (on && !window_shown_) {
    module_->ShowWindow();
    window_shown_ = true;
  }
  upload_needed_ = present_needed_ = true;
  Present();
}

bool SdlMachine::ProgramIdle(const std::function<bool()>& /*waits_for_input*/) {
  // Keys typed in the window go to the program as they come.
  Present();
  PumpEvents(0);
  return true;
}

void SdlMachine::ShowCursorAsDriverSays() {
  if (!window_open_) return;
  const int want = mouse.present && mouse.cursor_shown ? 1 : 0;
  if (want == cursor_visible_) return;
  module_->ShowCursor(want != 0);
  cursor_visible_ = want;
}

void SdlMachine::Present() {
  if (!window_open_ || !window_shown_) return;
  ShowCursorAsDriverSays();
  if (upload_needed_ || vga.generation != presented_generation_) {
    // Text mode shows the text screen, drawn as a picture of its own.
    if (!vga.graphics && text_picture_ == nullptr) text_picture_ = std::make_unique<Vga>();
    if (!vga.graphics && !DrawTextScreen(text_picture_.get())) text_picture_->pixels.fill(0);
    const Vga& shown = vga.graphics ? vga : *text_picture_;
    int pitch = 0;
    void* pixels = module_->LockPicture(&pitch);
    if (pixels == nullptr) return;
    constexpr int kRowBytes = kScreenWidth * 4;
    if (pitch == kRowBytes) {
      FrameToRgb(shown, static_cast<uint32_t*>(pixels));
    } else {
      staging_.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
      FrameToRgb(shown, staging_.data());
      // SDL gives a locked texture's pitch as a positive int.
      const size_t row_pitch = static_cast<size_t>(pitch);
      for (size_t y = 0; y < kScreenHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(pixels) + y * row_pitch,
                    staging_.data() + y * kScreenWidth, kRowBytes);
    }
    module_->UnlockPicture();
    presented_generation_ = vga.generation;
    upload_needed_ = false;
    present_needed_ = true;
  }
  if (!present_needed_) return;
  module_->Render();
  present_needed_ = false;
}

void SdlMachine::Idle() {
  Present();
  PumpEvents(kEventWaitMs);
}

void SdlMachine::Delay(uint32_t delay_ms) {
  const uint64_t end = Milliseconds() + delay_ms;
  do {
    Present();
    const uint64_t now = Milliseconds();
    const uint64_t left = end > now ? end - now : 0;
    PumpEvents(static_cast<uint32_t>(std::min<uint64_t>(left, kEventWaitMs)));
  } while (Milliseconds() < end);
}

void SdlMachine::PumpEvents(uint32_t wait_ms) {
  if (g_termination_signal != 0) throw Halt{128 + g_termination_signal};
  if (release_pending_ != 0) {
    mouse.buttons = static_cast<uint8_t>(mouse.buttons & ~release_pending_);
    release_pending_ = 0;
  }
  pressed_this_round_ = 0;
  if (!window_open_) {
    // No window, so no events: just let the time pass.
    if (wait_ms > 0) Sleep(wait_ms);
    return;
  }
  WindowEvent e;
  bool got = module_->NextEvent(wait_ms, &e);
  while (got) {
    HandleEvent(e);
    got = module_->NextEvent(0, &e);
  }
}

void SdlMachine::HandleEvent(const WindowEvent& e) {
  using Kind = WindowEvent::Kind;
  switch (e.kind) {
    case Kind::kQuit:
      // The window's close button: the program's own way out asks first.
      PushKey(KeyStroke{27, scan::kEsc});
      break;

    case Kind::kKeyDown:
    case Kind::kKeyUp:
    case Kind::kText: HandleKeyEvent(e); break;

    case Kind::kMouseMotion:
    case Kind::kButtonDown:
    case Kind::kButtonUp: HandleMouseEvent(e); break;

    case Kind::kRepaint: present_needed_ = true; break;

    case Kind::kFocusLost:
      // Whatever was held when the user switched away is let go there.
      mouse.buttons = 0;
      release_pending_ = 0;
      alt_code_active_ = false;
      alt_code_ = 0;
      drop_text_ = false;
      break;

    case Kind::kReload: upload_needed_ = present_needed_ = true; break;

    case Kind::kOther: break;
  }
}

void SdlMachine::HandleKeyEvent(const WindowEvent& e) {
  using Kind = WindowEvent::Kind;
  const auto sym = static_cast<SDL_Keycode>(e.sym);
  const auto sc = static_cast<SDL_Scancode>(e.scancode);
  switch (e.kind) {
    case Kind::kKeyDown: {
      drop_text_ = KeyDownDropsText(sym, sc, e.mod);
      if (const auto digit = AltKeypadDigit(sc, e.mod)) {
        alt_code_active_ = true;
        alt_code_ = (alt_code_ * 10 + static_cast<unsigned>(*digit)) % 256;
        break;
      }
      if (!IsLeftAlt(sc)) {
        alt_code_active_ = false;
        alt_code_ = 0;
      }
      if (const auto key = KeyFromSdl(sym, sc, e.mod)) PushKey(*key);
      break;
    }

    case Kind::kKeyUp:
      if (IsLeftAlt(sc)) {
        if (alt_code_active_ && alt_code_ != 0) PushKey(CharKey(static_cast<uint8_t>(alt_code_)));
        alt_code_active_ = false;
        alt_code_ = 0;
      }
      break;

    case Kind::kText:
      if (drop_text_) {
        drop_text_ = false;
        break;
      }
      for (const KeyStroke& k : KeysFromText(e.text.data())) PushKey(k);
      break;

    default: break;
  }
}

void SdlMachine::HandleMouseEvent(const WindowEvent& e) {
  using Kind = WindowEvent::Kind;
  // The renderer has already turned window positions into positions on
  // the 640x480 picture; outside it (the bars of a stretched window)
  // they are clamped like the driver's.
  SetMousePosition(e.x, e.y);
  const uint8_t bit = e.button;
  if (e.kind == Kind::kButtonDown) {
    mouse.buttons |= bit;
    pressed_this_round_ |= bit;
    release_pending_ = static_cast<uint8_t>(release_pending_ & ~bit);
  } else if (e.kind == Kind::kButtonUp) {
    // Let go in the round it was pressed in: it stays down until the
    // next round, so that the program sees the click.
    if ((pressed_this_round_ & bit) != 0)
      release_pending_ |= bit;
    else
      mouse.buttons = static_cast<uint8_t>(mouse.buttons & ~bit);
  }
}

bool SdlMachine::OpenAudio() {
  if (audio_open_) return true;
  if (audio_failed_ || finished_) return false;
  WindowModule* module = Module();
  if (module == nullptr || !module->OpenSound(&audio_rate_)) {
    SoundOff();
    return false;
  }
  audio_open_ = true;
  return true;
}

void SdlMachine::SoundOff() {
  if (audio_failed_) return;
  audio_failed_ = true;
  // Said once, since refused keys and questions now make no sound.
  WriteErrorLine("spinax: no sound device, sound is off");
}

void SdlMachine::Tone(unsigned frequency_hz, unsigned duration_ms) {
  if (frequency_hz > 0 && duration_ms > 0 && OpenAudio()) {
    const size_t count = static_cast<size_t>(audio_rate_) * duration_ms / 1000;
    std::vector<int16_t> samples(count);
    const double step = static_cast<double>(frequency_hz) / audio_rate_;
    double phase = 0;
    for (int16_t& s : samples) {
      s = phase < 0.5 ? kToneAmplitude : static_cast<int16_t>(-kToneAmplitude);
      phase += step;
      phase -= std::floor(phase);
    }
    module_->QueueSound(samples.data(), samples.size());
  }
  Delay(duration_ms);
}

void SdlMachine::Finish() {
  if (finished_) return;
  finished_ = true;
  window_open_ = window_shown_ = audio_open_ = false;
  if (module_ != nullptr) module_->Quit();
}

}  // namespace spx::platform
