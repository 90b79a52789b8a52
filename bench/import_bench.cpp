// The import (replace) of 8,184 plants from a dBase table and from a Works
// text file, each the export of the same collection: the file read and
// checked, the backups, every row made a plant with its notes, and the new
// collection file put in the old one's place.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/in_process.h"
#include "exchange/data_exchange.h"
#include "exchange/import.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

namespace {

using namespace spx;

struct Program : bench::InProcessSpinax {
  Program() : InProcessSpinax("spinax-import-bench") {
    exchange = Feature<exchange::DataExchange>(base::key::kF3);
    importer = std::make_unique<exchange::Importer>(
        exchange::ImportContext{s->ui, s->state, s->collection, s->info, s->families, s->jump_index});
    // Asked once a run; the benchmark answers it beforehand.
    importer->working_copy = true;
    ok = exchange != nullptr && s->collection.ReadAll(&plants).ok();
  }
  exchange::DataExchange* exchange = nullptr;
  std::unique_ptr<exchange::Importer> importer;
  std::vector<store::PlantRecord> plants;
  bool ok = false;
};

void Import(benchmark::State& state, uint8_t format, const char* name) {
  Program p;
  if (!p.ok) {
    state.SkipWithError("no data exchange on F3");
    return;
  }
  p.exchange->set_exchange_format(format);
  if (!p.exchange->WriteExport(p.plants, name).ok()) {
    state.SkipWithError("the export failed");
    return;
  }
  for (auto _ : state) {
    p.exchange->file_name = name;
    // Enter takes the file name as it stands.
    p.m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});
    (void)p.importer->Import(*p.exchange, false);
    if (p.importer->plants_added != static_cast<int>(p.plants.size())) state.SkipWithError("the import failed");
  }
  state.counters["rows"] = p.importer->rows_read;
}

void BM_ImportDbase(benchmark::State& state) { Import(state, exchange::format::kDbase, "ORIGINAL.DBF"); }
BENCHMARK(BM_ImportDbase)->Unit(benchmark::kMillisecond);

void BM_ImportWorks(benchmark::State& state) { Import(state, exchange::format::kWorks, "SPINAX.TXT"); }
BENCHMARK(BM_ImportWorks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
