// Opening the record editor (F2), the information window and the notes
// window (F7) on the browse screen of 8,184 plants, and leaving each with
// Esc: the window and its lines or calendar drawn, the plant's records read
// (and, for the notes window, written back).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/keys.h"
#include "bench/support/in_process.h"
#include "edit/record_editor.h"
#include "notes/plant_notes.h"

namespace {

using namespace spx;

template <typename F, typename Open>
void OpenAndLeave(benchmark::State& state, const char* name, uint8_t key, Open open) {
  bench::InProcessSpinax spinax(name, false, {{"SPINAX_TODAY", "1996-06-15 10:00:00"}});
  spinax.s->ShowBrowseFrame();
  F& feature = *spinax.Feature<F>(key);
  for (auto _ : state) {
    spinax.m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {27, 1}});  // Esc
    benchmark::DoNotOptimize(open(feature));
  }
}

void BM_RecordEditor(benchmark::State& state) {
  OpenAndLeave<edit::RecordEditor>(state, "spinax-editor-bench", base::key::kF2,
                                   [](edit::RecordEditor& e) { return e.OnBrowseKey(base::key::kF2); });
}
void BM_InformationWindow(benchmark::State& state) {
  OpenAndLeave<notes::PlantNotes>(state, "spinax-information-bench", base::key::kF7,
                                  [](notes::PlantNotes& n) { return n.InformationWindow(); });
}
void BM_NotesWindow(benchmark::State& state) {
  OpenAndLeave<notes::PlantNotes>(state, "spinax-notes-bench", base::key::kF7,
                                  [](notes::PlantNotes& n) { return n.NotesWindow(); });
}
BENCHMARK(BM_RecordEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InformationWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotesWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
