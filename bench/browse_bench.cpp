// From a key press to the next complete browse frame: the record read, the
// card (map from the cache), the status line and the marker.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "spinax/spinax.h"
#include "platform/headless/headless_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

// A sample installation laid out in a temporary directory.
std::string LayOut() {
  const fs::path dir = fs::temp_directory_path() / "spinax-browse-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path dist = SPINAX_DIST_DIR;
  const std::pair<const char*, const char*> files[] = {
      {"spinax.2", "SPINAX.T"},   {"spinax.3", "SPINAX.N"},   {"spinax.4", "SPINAX.S"},
      {"spinax.5", "SPINAX.A"},   {"spinax.7", "SPINAX.HLP"}, {"spinax.8", "SPINAX.DAT"},
      {"spinax.11", "SPINAX.INF"}, {"spinax.12", "SPINAX.IDX"}, {"spinax.19", "SPINAX.FAM"}};
  for (const auto& [from, to] : files) fs::copy_file(dist / from, dir / to);
  fs::copy_file(dist.parent_path() / "SPINAX.CFG", dir / "SPINAX.CFG");
  return dir.string();
}

// PgDn and PgUp between the plants at first and first + 20 (the sample's
// plants 30 and 50 lie on the north and the south bed: every key changes
// the map).
void KeyToBrowseFrame(benchmark::State& state, int16_t first) {
  const std::string dir = LayOut();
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
