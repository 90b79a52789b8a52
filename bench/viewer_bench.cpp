// The viewer's first picture: a 3000x2000 JPEG photo decoded, scaled to the
// window and put into the frame with its title (target: under 200 ms), in
// the window SPXVIEW opens on a 1920x1080 desktop, full screen, and
// headless.
#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <string>

#include "platform/font.h"
#include "viewer/frame.h"
#include "viewer/picture.h"

namespace {

using namespace spx;

// A photo-like JPEG: fine detail everywhere, as leaves and spines give.
const std::string& Photo() {
  static const std::string bytes = [] {
    Magick::Image image(Magick::Geometry(3000, 2000), Magick::Color("green"));
    image.read("plasma:fractal");  // seeded below, so every run decodes the same
    image.magick("JPEG");
    image.quality(90);
    Magick::Blob blob;
    image.write(&blob);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
  }();
  return bytes;
}

void BM_FirstPicture3000x2000Jpeg(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::string& bytes = Photo();
  platform::Font8x8 font{};
  std::string error;
  const bool has_font = platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error);
  for (auto _ : state) {
    int box_w = 0, box_h = 0;
    viewer::PictureBox(w, h, &box_w, &box_h);
    viewer::Picture picture;
    if (viewer::DecodeFitted(bytes, box_w, box_h, &picture) != viewer::PictureError::kNone) {
      state.SkipWithError("the photo did not decode");
      break;
    }
    viewer::Frame frame = viewer::PictureFrame(w, h, picture, "Mammillaria bombycina", "1/26",
                                               has_font ? &font : nullptr);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.counters["jpeg_kb"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_FirstPicture3000x2000Jpeg)
    ->Args({1296, 864})
    ->Args({1920, 1080})
    ->Args({640, 480})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  viewer::StartPictureLibrary(argv[0]);
  Magick::SetRandomSeed(7);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  viewer::StopPictureLibrary();
  return 0;
}
