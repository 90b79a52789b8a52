// The export of 8,184 plants as a dBase table and as a Works text file,
// each written whole and put in the old file's place, and beside it, as
// the measure to beat, GDAL's ogr2ogr turning the same rows from a CSV
// file into a dBase table (a process start included, as a collector would
// run it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/in_process.h"
#include "exchange/data_exchange.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

namespace {

using namespace spx;

struct Program : bench::InProcessSpinax {
  Program() : InProcessSpinax("spinax-exchange-bench") {
    exchange = Feature<exchange::DataExchange>(base::key::kF3);
    ok = exchange != nullptr && s->collection.ReadAll(&plants).ok();
  }
  exchange::DataExchange* exchange = nullptr;
  std::vector<store::PlantRecord> plants;
  bool ok = false;
};

void Export(benchmark::State& state, uint8_t format, const char* name) {
  Program p;
  if (!p.ok) {
    state.SkipWithError("no data exchange on F3");
    return;
  }
  p.exchange->set_exchange_format(format);
  for (auto _ : state) {
    if (!p.exchange->WriteExport(p.plants, name).ok()) state.SkipWithError("the export failed");
  }
  state.counters["rows"] = p.exchange->rows_written;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(p.dir + "/" + name));
}

void BM_ExportDbase(benchmark::State& state) { Export(state, exchange::format::kDbase, "ORIGINAL.DBF"); }
BENCHMARK(BM_ExportDbase)->Unit(benchmark::kMillisecond);

void BM_ExportWorks(benchmark::State& state) { Export(state, exchange::format::kWorks, "SPINAX.TXT"); }
BENCHMARK(BM_ExportWorks)->Unit(benchmark::kMillisecond);

// The same rows as CSV, turned into a dBase table by ogr2ogr.
void BM_Ogr2ogrCsvToDbase(benchmark::State& state) {
  if (std::system("ogr2ogr --version > /dev/null 2>&1") != 0) {
    state.SkipWithError("gdal-bin is not installed");
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "spinax-exchange-bench-ogr";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream csv(dir / "plants.csv");
    csv << "NAME,SPEC,KARTE,ORT1,ORT2,ORT3,ORT4,SCHALE,IDENT\n";
    for (int n = 1; n <= 8184; ++n)
      csv << "Mammillaria,species " << n << ",N,B,C,1,2," << n % 100 << "," << n << "\n";
  }
  const std::string command = "ogr2ogr -f 'ESRI Shapefile' -overwrite " + (dir / "plants.dbf").string() + " " +
                              (dir / "plants.csv").string() + " > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ogr2ogr failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Ogr2ogrCsvToDbase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
