#include "platform/sdl/sdl_machine.h"

#include <SDL.h>

#include <algorithm>
#include <signal.h>

#include <csignal>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/frame.h"
#include "platform/sdl/sdl_keys.h"

namespace spx::platform {
namespace {

constexpr int kAudioRate = 44100;
// A square wave at full scale is piercing; the PC speaker was a small
// loudspeaker behind the case.
constexpr int16_t kToneAmplitude = 2500;
// Longest single wait for events, so that the frame and the clock keep up.
constexpr uint32_t kEventWaitMs = 10;

uint8_t ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    default: return 0;
  }
}

// Twice the VGA size when the desktop has room for it, else once.
int WindowScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  return usable.w >= 2 * kScreenWidth && usable.h >= 2 * kScreenHeight ? 2 : 1;
}

std::string Lower(const char* text) {
  std::string s(text != nullptr ? text : "");
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// SDL falls back to a window in memory when there is no display; nobody
// could see it or type into it, and the program would wait for ever. Such a
// window is only wanted when asked for by name (SDL_VIDEODRIVER).
bool VideoDriverShows() {
  const std::string driver = Lower(SDL_GetCurrentVideoDriver());
  if (driver.empty()) return false;
  if (driver != "offscreen" && driver != "dummy") return true;
  // The hint, or else the environment variable of that name.
  return Lower(SDL_GetHint("SDL_VIDEODRIVER")).find(driver) != std::string::npos;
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

SdlMachine::SdlMachine(Environment env) : Machine(std::move(env)) { start_ms_ = SDL_GetTicks64(); }

SdlMachine::~SdlMachine() { Finish(); }

uint64_t SdlMachine::Milliseconds() const {
  const uint64_t now = SDL_GetTicks64();
  return now >= start_ms_ ? now - start_ms_ : 0;
}

DateTime SdlMachine::Now() const { return HostNow(); }

bool SdlMachine::OpenScreen() {
  if (window_ != nullptr) return true;
  if (finished_) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: sharp pixels
  SDL_SetHint(SDL_HINT_APP_NAME, "SPINAX");
  // The program dims the screen itself when idle; the desktop may still
  // lock or blank it as it does for any other program.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL would turn Ctrl+C and SIGTERM into a closed window, which only asks
  // the quit question; they end the program instead.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallTerminationHandlers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: no screen: %s\n", SDL_GetError());
    return false;
  }
  video_up_ = true;
  if (!VideoDriverShows()) {
    std::fprintf(stderr, "SDL: no screen: no display to open a window on\n");
    CloseScreen();
    return false;
  }
  // Sound is settled at the start, so a machine without it says so before
  // the first key is refused in silence.
  (void)OpenAudio();  // without sound, tones are silent waits

  const int scale = WindowScale();
  const uint32_t flags = SDL_WINDOW_RESIZABLE | (vga.graphics ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  window_ = SDL_CreateWindow("SPINAX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                             kScreenHeight * scale, flags);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, kScreenWidth / 2, kScreenHeight / 2);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
  }
  if (texture_ == nullptr) {
    std::fprintf(stderr, "SDL: cannot open the window: %s\n", SDL_GetError());
    CloseScreen();
    return false;
  }
  // The frame's pixels carry no alpha; draw them as they are.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_StartTextInput();
  window_shown_ = vga.graphics;
  upload_needed_ = present_needed_ = true;
  cursor_visible_ = -1;
  return true;
}

void SdlMachine::CloseScreen() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  window_shown_ = false;
  if (video_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_up_ = false;
}

void SdlMachine::SetGraphicsMode(bool on) {
  Machine::SetGraphicsMode(on);
  if (window_ == nullptr) return;
  // Both modes show in the window; it is shown from the first graphics on.
  if (on && !window_shown_) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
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
  if (!video_up_) return;
  const int want = mouse.present && mouse.cursor_shown ? 1 : 0;
  if (want == cursor_visible_) return;
  SDL_ShowCursor(want != 0 ? SDL_ENABLE : SDL_DISABLE);
  cursor_visible_ = want;
}

void SdlMachine::Present() {
  if (texture_ == nullptr || !window_shown_) return;
  ShowCursorAsDriverSays();
  if (upload_needed_ || vga.generation != presented_generation_) {
    // Text mode shows the text screen, drawn as a picture of its own.
    if (!vga.graphics && text_picture_ == nullptr) text_picture_ = std::make_unique<Vga>();
    if (!vga.graphics && !DrawTextScreen(text_picture_.get())) text_picture_->pixels.fill(0);
    const Vga& shown = vga.graphics ? vga : *text_picture_;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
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
    SDL_UnlockTexture(texture_);
    presented_generation_ = vga.generation;
    upload_needed_ = false;
    present_needed_ = true;
  }
  if (!present_needed_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars beside a stretched window
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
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
  if (!video_up_) {
    // No window, so no events: just let the time pass.
    if (wait_ms > 0) SDL_Delay(wait_ms);
    return;
  }
  SDL_Event e;
  int got = wait_ms > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>(wait_ms)) : SDL_PollEvent(&e);
  while (got != 0) {
    HandleEvent(e);
    got = SDL_PollEvent(&e);
  }
}

void SdlMachine::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // The window's close button: the program's own way out asks first.
      PushKey(KeyStroke{27, scan::kEsc});
      break;

    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      drop_text_ = KeyDownDropsText(k.sym, k.scancode, k.mod);
      if (const auto digit = AltKeypadDigit(k.scancode, k.mod)) {
        alt_code_active_ = true;
        alt_code_ = (alt_code_ * 10 + static_cast<unsigned>(*digit)) % 256;
        break;
      }
      if (!IsLeftAlt(k.scancode)) {
        alt_code_active_ = false;
        alt_code_ = 0;
      }
      if (const auto key = KeyFromSdl(k.sym, k.scancode, k.mod)) PushKey(*key);
      break;
    }

    case SDL_KEYUP:
      if (IsLeftAlt(e.key.keysym.scancode)) {
        if (alt_code_active_ && alt_code_ != 0) PushKey(CharKey(static_cast<uint8_t>(alt_code_)));
        alt_code_active_ = false;
        alt_code_ = 0;
      }
      break;

    case SDL_TEXTINPUT:
      if (drop_text_) {
        drop_text_ = false;
        break;
      }
      for (const KeyStroke& k : KeysFromText(e.text.text)) PushKey(k);
      break;

    // The renderer has already turned window positions into positions on
    // the 640x480 picture; outside it (the bars of a stretched window)
    // they are clamped like the driver's.
    case SDL_MOUSEMOTION: SetMousePosition(e.motion.x, e.motion.y); break;

    case SDL_MOUSEBUTTONDOWN: {
      SetMousePosition(e.button.x, e.button.y);
      const uint8_t bit = ButtonBit(e.button.button);
      mouse.buttons |= bit;
      pressed_this_round_ |= bit;
      release_pending_ = static_cast<uint8_t>(release_pending_ & ~bit);
      break;
    }

    case SDL_MOUSEBUTTONUP: {
      SetMousePosition(e.button.x, e.button.y);
      const uint8_t bit = ButtonBit(e.button.button);
      if ((pressed_this_round_ & bit) != 0)
        release_pending_ |= bit;
      else
        mouse.buttons = static_cast<uint8_t>(mouse.buttons & ~bit);
      break;
    }

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: present_needed_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Whatever was held when the user switched away is let go there.
          mouse.buttons = 0;
          release_pending_ = 0;
          alt_code_active_ = false;
          alt_code_ = 0;
          drop_text_ = false;
          break;
        default: break;
      }
      break;

    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: upload_needed_ = present_needed_ = true; break;

    default: break;
  }
}

bool SdlMachine::OpenAudio() {
  if (audio_device_ != 0) return true;
  if (audio_failed_ || finished_) return false;
  if (!StartAudioDriver()) {
    SoundOff();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: a 50 ms beep starts when the key is hit
  want.callback = nullptr;  // samples are queued
  SDL_AudioSpec have{};
  audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio_device_ == 0) {
    SoundOff();
    return false;
  }
  audio_rate_ = have.freq > 0 ? have.freq : kAudioRate;
  SDL_PauseAudioDevice(audio_device_, 0);
  return true;
}

bool SdlMachine::StartAudioDriver() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // SDL starts its ALSA driver even on a machine without a sound card, and
  // opening ALSA's default device there prints a page of the library's
  // errors on the terminal. A driver that lists no device to play on is
  // not opened at all (-1: it cannot tell, so it is tried).
  if (SDL_GetNumAudioDevices(0) != 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void SdlMachine::SoundOff() {
  if (audio_failed_) return;
  audio_failed_ = true;
  // Said once, since refused keys and questions now make no sound.
  std::fprintf(stderr, "spinax: no sound device, sound is off\n");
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
    SDL_QueueAudio(audio_device_, samples.data(), static_cast<uint32_t>(samples.size() * sizeof(int16_t)));
  }
  Delay(duration_ms);
}

void SdlMachine::Finish() {
  if (finished_) return;
  finished_ = true;
  if (audio_device_ != 0) SDL_CloseAudioDevice(audio_device_);
  audio_device_ = 0;
  CloseScreen();
  SDL_Quit();
}

}  // namespace spx::platform
