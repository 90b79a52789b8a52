#include "viewer/app/sdl_screen.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/sdl/sdl_keys.h"

namespace spx::viewer {

SdlScreen::SdlScreen() {
  SDL_SetHint(SDL_HINT_APP_NAME, "SPXVIEW");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: no screen: %s\n", SDL_GetError());
    return;
  }
  video_up_ = true;
  // Most of a common screen, in the proportions of a photo.
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    height_ = mode.h * 4 / 5;
    width_ = height_ * 3 / 2 < mode.w ? height_ * 3 / 2 : mode.w * 9 / 10;
  }
  window_ = SDL_CreateWindow("SPXVIEW", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                             height_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    ReadSize();
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width_, height_);
    texture_w_ = width_;
    texture_h_ = height_;
  }
  if (texture_ == nullptr)
    std::fprintf(stderr, "SDL: cannot open the window: %s\n", SDL_GetError());
}

SdlScreen::~SdlScreen() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlScreen::ReadSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
}

void SdlScreen::Show(const Frame& frame) {
  if (texture_ == nullptr) return;
  if (frame.width != texture_w_ || frame.height != texture_h_) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
    if (t == nullptr) return;
    SDL_DestroyTexture(texture_);
    texture_ = t;
    texture_w_ = frame.width;
    texture_h_ = frame.height;
  }
  std::vector<uint32_t> argb(frame.pixels.size());
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | frame.pixels[i];
  SDL_UpdateTexture(texture_, nullptr, argb.data(), frame.width * 4);
  Redraw();
}

void SdlScreen::Redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlScreen::Title(const std::string& utf8_title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, utf8_title.c_str());
}

uint64_t SdlScreen::Milliseconds() const { return SDL_GetTicks64(); }

ScreenEvent SdlScreen::Wait(uint32_t timeout_ms) {
  const uint64_t until = SDL_GetTicks64() + timeout_ms;
  for (;;) {
    SDL_Event e;
    int got = 0;
    if (timeout_ms == 0) {
      got = SDL_WaitEvent(&e);
    } else {
      const uint64_t now = SDL_GetTicks64();
      if (now >= until) return ScreenEvent{};
      got = SDL_WaitEventTimeout(&e, static_cast<int>(until - now));
    }
    if (got == 0) {
      if (timeout_ms == 0) return ScreenEvent{ScreenEvent::Kind::kQuit, {}};  // no more events
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        return ScreenEvent{ScreenEvent::Kind::kQuit, {}};
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          return ScreenEvent{ScreenEvent::Kind::kQuit, {}};
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_ != nullptr) {
          const int old_w = width_, old_h = height_;
          ReadSize();
          if (width_ != old_w || height_ != old_h)
            return ScreenEvent{ScreenEvent::Kind::kResized, {}};
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED && texture_ != nullptr) Redraw();
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = e.key.keysym;
        if (k.sym == SDLK_f && (k.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          break;
        }
        // Space and Q type characters, which the BIOS keys of
        // KeyFromSdl leave to text input.
        if (k.sym == SDLK_SPACE)
          return ScreenEvent{ScreenEvent::Kind::kKey, platform::CharKey(' ')};
        if (k.sym == SDLK_q) return ScreenEvent{ScreenEvent::Kind::kKey, platform::CharKey('q')};
        if (const auto key = platform::KeyFromSdl(k.sym, k.scancode, k.mod))
          return ScreenEvent{ScreenEvent::Kind::kKey, *key};
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace spx::viewer
