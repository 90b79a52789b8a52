// Opening the record editor on the browse screen (F2) and leaving it with
// Esc: the card and marker shown for the plant, the form's window and lines
// drawn, and the plant read again when it closes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/keys.h"
#include "bench/support/bench_installation.h"
#include "edit/record_editor.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

void BM_RecordEditorOpenAndLeave(benchmark::State& state) {
  const std::string dir = bench::LayOutInstallation("spinax-editor-open-bench", true);
  platform::HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", dir}});
  m.program_path = "C:\\SPINAX.EXE";
  spinax::Spinax s(m);
  m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
  s.SetUpModules();
  s.StartUp({});
  s.ShowBrowseFrame();
  auto& editor = dynamic_cast<edit::RecordEditor&>(*s.FeatureFor(base::key::kF2));
  for (auto _ : state) {
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {27, 1}});  // Esc
    benchmark::DoNotOptimize(editor.OnBrowseKey(base::key::kF2));
  }
  m.RunExitChain();
  fs::remove_all(dir);
}
BENCHMARK(BM_RecordEditorOpenAndLeave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
