// What every screen change costs: decoding a full-screen picture, putting a
// saved bed-map image back, presenting a frame (colour indices to RGB,
// doubled) — each should stay far below 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/frame.h"
#include "platform/headless/headless_machine.h"
#include "platform/sdl/sdl_machine.h"
#include "tools/pcx_writer.h"
#include "ui/pcx.h"

namespace {

using namespace spx;

// A picture like a bed map: large areas of one colour with some detail.
std::vector<uint8_t> MapLikePicture() {
  std::vector<uint8_t> p(640 * 480);
  std::mt19937 rng(7);
  for (size_t y = 0; y < 480; ++y)
    for (size_t x = 0; x < 640; ++x)
      p[y * 640 + x] = static_cast<uint8_t>(((x / 20 + y / 20) % 3 == 0 ? 7 : 6) ^ (rng() % 23 == 0 ? 8 : 0));
  return p;
}

struct Screen {
  platform::HeadlessMachine m{platform::Environment{}};
  ui::Graphics g{m};
  Screen() {
    g.RegisterDriver();
    g.InitGraph();
  }
};

void BM_DecodeFullScreenPcx(benchmark::State& state) {
  Screen s;
  std::vector<uint8_t> file;
  std::string error;
  tools::WritePcx({640, 480, MapLikePicture()}, tools::StandardPalette(), &file, &error);
  for (auto _ : state) {
    ui::DecodePcxBytes(s.g, file);
    benchmark::DoNotOptimize(s.m.vga.pixels.data());
  }
  state.SetLabel(std::to_string(file.size()) + " bytes");
}
BENCHMARK(BM_DecodeFullScreenPcx)->Unit(benchmark::kMicrosecond);

void BM_PutMapImage(benchmark::State& state) {
  Screen s;
  const auto picture = MapLikePicture();
  for (size_t i = 0; i < picture.size(); ++i) s.m.vga.pixels[i] = picture[i];
  // Image A of map 1, the largest saved image.
  std::vector<uint8_t> image(ui::Graphics::ImageSize(0, 0, 539, 239));
  s.g.GetImage(0, 0, 539, 239, image.data());
  for (auto _ : state) {
    s.g.PutImage(0, 0, image.data(), ui::kCopyPut);
    benchmark::DoNotOptimize(s.m.vga.pixels.data());
  }
}
BENCHMARK(BM_PutMapImage)->Unit(benchmark::kMicrosecond);

void BM_GetMapImage(benchmark::State& state) {
  Screen s;
  std::vector<uint8_t> image(ui::Graphics::ImageSize(0, 0, 539, 239));
  for (auto _ : state) {
    s.g.GetImage(0, 0, 539, 239, image.data());
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_GetMapImage)->Unit(benchmark::kMicrosecond);

// Colour indices to RGB, as the window does before it scales the frame.
void BM_FrameToRgb(benchmark::State& state) {
  Screen s;
  std::vector<uint32_t> out(640 * 480);
  for (auto _ : state) {
    platform::FrameToRgb(s.m.vga, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FrameToRgb)->Unit(benchmark::kMicrosecond);

// The whole present of the SDL window (offscreen driver, software renderer:
// conversion, texture upload, scaling to 1280x960).
void BM_SdlPresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::SdlMachine m(platform::HostEnvironment());
  if (!m.OpenScreen()) {
    state.SkipWithError("no SDL screen");
    return;
  }
  m.SetGraphicsMode(true);
  for (auto _ : state) {
    m.Touch();
    m.Present();
  }
  m.Finish();
}
BENCHMARK(BM_SdlPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
