// From a key press to the next complete browse frame: the record read, the
// card (map from the cache), the status line and the marker.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/bench_installation.h"
#include "spinax/spinax.h"
#include "platform/headless/headless_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

// PgDn and PgUp between the plants at first and first + 20 (the sample's
// plants 30 and 50 lie on the north and the south bed: every key changes
// the map).
void KeyToBrowseFrame(benchmark::State& state, int16_t first) {
  const std::string dir = bench::LayOutInstallation("spinax-browse-bench", true);
  platform::HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", dir}});
  m.program_path = "C:\\SPINAX.EXE";
  spinax::Spinax s(m);
  m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
  s.SetUpModules();
  s.StartUp({});
  s.state.CurrentIndex = first;
  s.ShowBrowseFrame();
  bool down = true;
  for (auto _ : state) {
    // PgDn, PgUp, ...
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {0, static_cast<uint8_t>(down ? 81 : 73)}});
    down = !down;
    s.BrowseKey();
    s.ShowBrowseFrame();
  }
  m.RunExitChain();
  fs::remove_all(dir);
}
void BM_KeyToBrowseFrame(benchmark::State& state) { KeyToBrowseFrame(state, 0); }
void BM_KeyToBrowseFrameAcrossMaps(benchmark::State& state) { KeyToBrowseFrame(state, 29); }
BENCHMARK(BM_KeyToBrowseFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyToBrowseFrameAcrossMaps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
