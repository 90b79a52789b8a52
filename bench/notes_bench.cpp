// Opening the information window and the notes window on the browse screen,
// and leaving them with Esc: the window and the calendar drawn, the plant's
// info record read (and, for the notes window, written back).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/keys.h"
#include "notes/plant_notes.h"
#include "platform/headless/headless_machine.h"
#include "bench/support/bench_installation.h"
#include "spinax/spinax.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

template <typename Open>
void OpenAndLeave(benchmark::State& state, Open open) {
  const std::string dir = bench::LayOutInstallation("spinax-notes-bench", true);
  platform::HeadlessMachine m(
      platform::Environment{{"SPINAX_DRIVE_C", dir}, {"SPINAX_TODAY", "1996-06-15 10:00:00"}});
  m.program_path = "C:\\SPINAX.EXE";
  spinax::Spinax s(m);
  m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
  s.SetUpModules();
  s.StartUp({});
  s.ShowBrowseFrame();
  auto& notes = dynamic_cast<notes::PlantNotes&>(*s.FeatureFor(base::key::kF7));
  for (auto _ : state) {
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {27, 1}});  // Esc
    benchmark::DoNotOptimize(open(notes));
  }
  m.RunExitChain();
  fs::remove_all(dir);
}

void BM_InformationWindow(benchmark::State& state) {
  OpenAndLeave(state, [](notes::PlantNotes& n) { return n.InformationWindow(); });
}
void BM_NotesWindow(benchmark::State& state) {
  OpenAndLeave(state, [](notes::PlantNotes& n) { return n.NotesWindow(); });
}
BENCHMARK(BM_InformationWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotesWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
