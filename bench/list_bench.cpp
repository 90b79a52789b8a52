// A new selection of the list screen over 8,184 plants: every plant, a
// pattern on the names, and one on flowering and family, which reads each
// plant's notes. Timed is what F3 does after the filter form: the list file
// truncated, the collection read, each plant tested, the chosen ones
// written, with the progress bar drawn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/in_process.h"
#include "lists/list_screen.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

namespace {

using namespace spx;

struct Program : bench::InProcessSpinax {
  Program() : InProcessSpinax("spinax-list-bench") {
    list = Feature<lists::ListScreen>(base::key::kF4);
    (void)s->list_file.Create();  // as the list screen opens it
  }
  ~Program() { s->list_file.Remove(); }
  lists::ListScreen* list = nullptr;
};

void Select(benchmark::State& state, void (*choose)(store::SelectionRecord&)) {
  Program p;
  if (p.list == nullptr) {
    state.SkipWithError("no list screen on F4");
    return;
  }
  p.list->selection.Reset();
  choose(p.list->selection);
  p.list->selection.Normalise();
  for (auto _ : state) {
    if (!p.list->BuildList().ok()) state.SkipWithError("the list was not built");
  }
  state.counters["listed"] = static_cast<double>(p.s->list_file.count());
}

void BM_SelectEveryPlant(benchmark::State& state) {
  Select(state, [](store::SelectionRecord&) {});
}
BENCHMARK(BM_SelectEveryPlant)->Unit(benchmark::kMillisecond);

void BM_SelectByName(benchmark::State& state) {
  Select(state, [](store::SelectionRecord& s) {
    s.pattern.NAME = "Ma";
    s.pattern.KARTE = 'N';
  });
}
BENCHMARK(BM_SelectByName)->Unit(benchmark::kMillisecond);

void BM_SelectByFloweringAndFamily(benchmark::State& state) {
  Select(state, [](store::SelectionRecord& s) {
    s.year = "95";
    s.family = 3;
    s.negate[store::filter_line::kFamily] = true;
  });
}
BENCHMARK(BM_SelectByFloweringAndFamily)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
