// spinax-sdl.so: the window module on SDL2.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/window_module.h"

namespace spx::platform {
namespace {

constexpr int kAudioRate = 44100;

// Twice the VGA size when the desktop has room for it, else once.
int WindowScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  return usable.w >= 2 * kScreenWidth && usable.h >= 2 * kScreenHeight ? 2 : 1;
}

// The driver's button bit: 1 left, 2 right, none for the others.
uint8_t ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    default: return 0;
  }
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

class SdlWindow : public WindowModule {
 public:
  ~SdlWindow() override { Quit(); }

  bool StartVideo() override {
    if (video_up_) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: sharp pixels
    SDL_SetHint(SDL_HINT_APP_NAME, "SPINAX");
    // The program dims the screen itself when idle; the desktop may still
    // lock or blank it as it does for any other program.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL would turn Ctrl+C and SIGTERM into a closed window, which only
    // asks the quit question; the machine ends the program instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "SDL: no screen: %s\n", SDL_GetError());
      return false;
    }
    video_up_ = true;
    if (!VideoDriverShows()) {
      std::fprintf(stderr, "SDL: no screen: no display to open a window on\n");
      CloseWindow();
      return false;
    }
    return true;
  }

  bool OpenWindow(bool shown) override {
    if (window_ != nullptr) return true;
    if (!video_up_) return false;
    const int scale = WindowScale();
    const uint32_t flags = SDL_WINDOW_RESIZABLE | (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    window_ = SDL_CreateWindow("SPINAX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale, kScreenHeight * scale, flags);
    if (window_ != nullptr) {
      SDL_SetWindowMinimumSize(window_, kScreenWidth / 2, kScreenHeight / 2);
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ != nullptr) {
      SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
    }
    if (texture_ == nullptr) {
      std::fprintf(stderr, "SDL: cannot open the window: %s\n", SDL_GetError());
      CloseWindow();
      return false;
    }
    // The frame's pixels carry no alpha; draw them as they are.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_StartTextInput();
    return true;
  }

  void ShowWindow() override {
    if (window_ == nullptr) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
  }

  void ShowCursor(bool shown) override {
    if (video_up_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }

  void* LockPicture(int* pitch) override {
    void* pixels = nullptr;
    if (texture_ == nullptr || SDL_LockTexture(texture_, nullptr, &pixels, pitch) != 0) return nullptr;
    return pixels;
  }

  void UnlockPicture() override {
    if (texture_ != nullptr) SDL_UnlockTexture(texture_);
  }

  void Render() override {
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars beside a stretched window
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  bool NextEvent(uint32_t wait_ms, WindowEvent* event) override {
    if (!video_up_) return false;
    SDL_Event e;
    const int got =
        wait_ms > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>(wait_ms)) : SDL_PollEvent(&e);
    if (got == 0) return false;
    *event = Translated(e);
    return true;
  }

  bool OpenSound(int* rate) override {
    if (audio_device_ != 0) {
      *rate = rate_;
      return true;
    }
    if (!StartAudioDriver()) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;       // about 12 ms: a 50 ms beep starts when the key is hit
    want.callback = nullptr;  // samples are queued
    SDL_AudioSpec have{};
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_device_ == 0) return false;
    rate_ = have.freq > 0 ? have.freq : kAudioRate;
    SDL_PauseAudioDevice(audio_device_, 0);
    *rate = rate_;
    return true;
  }

  void QueueSound(const int16_t* samples, size_t count) override {
    if (audio_device_ == 0) return;
    SDL_QueueAudio(audio_device_, samples, static_cast<uint32_t>(count * sizeof(int16_t)));
  }

  void Quit() override {
    if (quit_) return;
    quit_ = true;
    if (audio_device_ != 0) SDL_CloseAudioDevice(audio_device_);
    audio_device_ = 0;
    CloseWindow();
    SDL_Quit();
  }

 private:
  // The window closed and video stopped.
  void CloseWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (video_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_up_ = false;
  }

  static WindowEvent Translated(const SDL_Event& e) {
    WindowEvent w;
    switch (e.type) {
      case SDL_QUIT: w.kind = WindowEvent::Kind::kQuit; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        w.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::kKeyDown : WindowEvent::Kind::kKeyUp;
        w.sym = e.key.keysym.sym;
        w.scancode = e.key.keysym.scancode;
        w.mod = e.key.keysym.mod;
        break;
      case SDL_TEXTINPUT:
        w.kind = WindowEvent::Kind::kText;
        static_assert(sizeof(w.text) == sizeof(e.text.text));
        std::memcpy(w.text.data(), e.text.text, w.text.size());
        w.text.back() = '\0';
        break;
      case SDL_MOUSEMOTION:
        w.kind = WindowEvent::Kind::kMouseMotion;
        w.x = e.motion.x;
        w.y = e.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        w.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::kButtonDown
                                               : WindowEvent::Kind::kButtonUp;
        w.button = ButtonBit(e.button.button);
        w.x = e.button.x;
        w.y = e.button.y;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: w.kind = WindowEvent::Kind::kRepaint; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: w.kind = WindowEvent::Kind::kFocusLost; break;
          default: break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: w.kind = WindowEvent::Kind::kReload; break;
      default: break;
    }
    return w;
  }

  bool StartAudioDriver() {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // SDL starts its ALSA driver even on a machine without a sound card,
    // and opening ALSA's default device there prints a page of the
    // library's errors on the terminal. A driver that lists no device to
    // play on is not opened at all (-1: it cannot tell, so it is tried).
    if (SDL_GetNumAudioDevices(0) != 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool video_up_ = false;
  SDL_AudioDeviceID audio_device_ = 0;
  int rate_ = kAudioRate;
  bool quit_ = false;
};

}  // namespace
}  // namespace spx::platform

extern "C" __attribute__((visibility("default"))) spx::platform::WindowModule* spinax_window_module() {
  return new spx::platform::SdlWindow();
}
