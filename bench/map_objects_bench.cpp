// The map objects' overlay drawn again, as the main loop does when the
// object's map is shown anew: both files opened and the list read, the
// previous picture taken off, the picture read and ORed over the map, the
// marker and the label. The target is below 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/bench_installation.h"
#include "mapobjects/map_objects.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

// On the sample's plant `index`, the object chosen with `letter` in the
// object window, then drawn again and again.
void OverlayRedraw(benchmark::State& state, int16_t index, char letter, bool grid) {
  const std::string dir = bench::LayOutInstallation("spinax-map-objects-bench", true);
  const fs::path dist = SPINAX_DIST_DIR;
  const char* names[] = {"SPINAX.NO", "SPINAX.ND", "SPINAX.SO", "SPINAX.SD", "SPINAX.AO", "SPINAX.AD"};
  for (int i = 0; i < 6; ++i) fs::copy_file(dist / ("spinax." + std::to_string(13 + i)), fs::path(dir) / names[i]);
  platform::HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", dir}});
  m.program_path = "C:\\SPINAX.EXE";
  spinax::Spinax s(m);
  m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
  s.SetUpModules();
  s.StartUp({});
  s.state.CurrentIndex = index;
  s.ShowBrowseFrame();
  auto* objects = dynamic_cast<mapobjects::MapObjects*>(s.FeatureFor(base::key::kF8));
  using Grid = mapobjects::MapObjects::Grid;
  m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {static_cast<uint8_t>(letter), 0}});
  m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});
  objects->ShowMapObjects(s.collection.current(), grid ? Grid::kWith : Grid::kWithout, mapobjects::MapObjects::Show::kChoose);
  if (!objects->overlay_active()) state.SkipWithError("no object chosen");
  for (auto _ : state) objects->ShowMapObjects(s.collection.current(), grid ? Grid::kWith : Grid::kWithout, mapobjects::MapObjects::Show::kRedraw);
  state.SetLabel(objects->current_object().name);
  m.RunExitChain();
  fs::remove_all(dir);
}
// The fan on the north house's map (33 x 33 pixels).
void BM_OverlayRedrawSmall(benchmark::State& state) { OverlayRedraw(state, 0, 'V', false); }
// The largest picture shipped: the gravel bed of the south house (125 x 300).
void BM_OverlayRedrawLargest(benchmark::State& state) { OverlayRedraw(state, 30, 'K', false); }
// The same with the grid around it, as the record editor shows it.
void BM_OverlayRedrawLargestWithGrid(benchmark::State& state) { OverlayRedraw(state, 30, 'K', true); }
BENCHMARK(BM_OverlayRedrawSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayRedrawLargest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayRedrawLargestWithGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
