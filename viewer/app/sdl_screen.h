// The viewer's own window: full colour, resizable, the frame drawn at the
// window's size; F toggles full screen. Keys reach the show as the BIOS
// would give them (platform/sdl/sdl_keys.h), closing the window quits.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/screen.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace spx::viewer {

class SdlScreen : public Screen {
 public:
  SdlScreen();
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;
  // False (with a reason on the error output) when no window could open.
  bool ok() const { return texture_ != nullptr; }

  int width() const override { return width_; }
  int height() const override { return height_; }
  void Show(const Frame& frame) override;
  void Report(const std::string&) override {}  // the title tells the collector
  void Title(const std::string& utf8_title) override;
  ScreenEvent Wait(uint32_t timeout_ms) override;
  uint64_t Milliseconds() const override;

 private:
  void Redraw();
  void ReadSize();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  int width_ = 1024, height_ = 768;
  bool video_up_ = false;
};

}  // namespace spx::viewer
