// What the SPINAX window really shows: the colour at (x, y) of its
// 640x480 picture, read back from the window's renderer (0xDEADBEEF when
// there is no such window or the pixel cannot be read).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/frame.h"

namespace spx::testing {

inline uint32_t ShownPixel(int x, int y) {
  SDL_Window* window = nullptr;
  for (uint32_t id = 1; id < 64 && window == nullptr; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w != nullptr && std::string(SDL_GetWindowTitle(w)) == "SPINAX") window = w;
  }
  SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
  if (renderer == nullptr) return 0xDEADBEEF;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_Rect at{x * w / platform::kScreenWidth, y * h / platform::kScreenHeight, 1, 1};
  uint32_t pixel = 0;
  if (SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return 0xDEADBEEF;
  return pixel;
}

}  // namespace spx::testing
