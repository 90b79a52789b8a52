// The import (replace) of 100, 1,000 and 8,184 plants from a dBase table
// and from a Works text file, each the export of the same collection with
// no place in its rows, so that every row consults the shipped species
// dictionary: the file read and checked, the backups, every row made a
// plant with its notes, and the new collection file put in the old one's
// place. Beside each, as the measure to beat, GDAL's ogr2ogr reading the
// same file into a dBase table (a process start included, as a collector
// would run it): the counters give both medians, the time per row (and
// the processor's time per row) and the ratio (below 1: faster than
// ogr2ogr).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/in_process.h"
#include "dictionary/species_dictionary.h"
#include "exchange/data_exchange.h"
#include "exchange/import.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

namespace {

using namespace spx;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Program : bench::InProcessSpinax {
  Program() : InProcessSpinax("spinax-import-bench") {
    // The collector's installation has the shipped dictionary.
    fs::copy_file(fs::path(SPINAX_DIST_DIR) / "spinax.10", fs::path(dir) / "SPINAX.DCT");
    fs::copy_file(fs::path(SPINAX_DIST_DIR) / "spinax.9", fs::path(dir) / "SPINAX.CTL");
    (void)s->dictionary.Available();
    s->dictionary.BuildLetterTables();
    exchange = Feature<exchange::DataExchange>(base::key::kF3);
    // Connected as the program connects its own.
    species = std::make_shared<dictionary::SpeciesDictionary>(dictionary::DictionaryContext{
        s->ui, s->state, s->card, s->collection, s->info, s->jump_index, s->families, s->dictionary});
    importer = std::make_unique<exchange::Importer>(
        exchange::ImportContext{s->ui, s->state, s->collection, s->info, s->families, s->jump_index});
    importer->consult_dictionary = [this](bool genus_only) {
      using Completing = dictionary::SpeciesDictionary::Completing;
      return species->CompletePlant(genus_only ? Completing::kFamilyOfTheGenus : Completing::kPlaceAndFamily);
    };
    importer->hold_dictionary = [this] { return species->HoldForRows(); };
    // Asked once a run; the benchmark answers it beforehand.
    importer->working_copy = true;
    ok = exchange != nullptr && s->dictionary.available() && s->collection.ReadAll(&plants).ok();
  }
  exchange::DataExchange* exchange = nullptr;
  std::shared_ptr<dictionary::SpeciesDictionary> species;
  std::unique_ptr<exchange::Importer> importer;
  std::vector<store::PlantRecord> plants;
  bool ok = false;
};

// The Works file's place fields (4 to 7) emptied: the export writes even
// an empty place as characters the import takes for one.
void EmptyThePlaces(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  std::string out;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line, '\n');) {
    size_t field = 0;
    for (char c : line) {
      if (c == '\t') ++field;
      if (c == '\t' || field < 3 || field > 6) out += c;
    }
    out += '\n';
  }
  std::ofstream(path, std::ios::binary) << out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// ogr2ogr turning the file into a dBase table: the median of five runs, in
// seconds; 0 when it is not there or fails.
double Ogr2ogr(const fs::path& file, bool works) {
  if (std::system("ogr2ogr --version > /dev/null 2>&1") != 0) return 0;
  const fs::path out = fs::temp_directory_path() / "spinax-import-bench-ogr";
  const std::string source = works ? "CSV:" + file.string() + " -oo HEADERS=NO" : file.string();
  const std::string command =
      "ogr2ogr -f 'ESRI Shapefile' -overwrite " + (out / "plants.dbf").string() + " " + source + " > /dev/null 2>&1";
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    fs::remove_all(out);
    fs::create_directories(out);
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  fs::remove_all(out);
  return Median(runs);
}

void Import(benchmark::State& state, uint8_t format, const char* name) {
  const auto rows = static_cast<size_t>(state.range(0));
  Program p;
  if (!p.ok) {
    state.SkipWithError("no data exchange on F3, or no dictionary");
    return;
  }
  p.plants.resize(std::min(rows, p.plants.size()));
  // No place: a table's first row field empty (a NUL ends a field's text).
  for (store::PlantRecord& plant : p.plants) plant.ORT1 = 0;
  p.exchange->set_exchange_format(format);
  if (!p.exchange->WriteExport(p.plants, name).ok()) {
    state.SkipWithError("the export failed");
    return;
  }
  const fs::path file = fs::path(p.dir) / name;
  const bool works = format == exchange::format::kWorks;
  if (works) EmptyThePlaces(file);
  std::vector<double> times, cpu_times;
  for (auto _ : state) {
    p.exchange->file_name = name;
    // Enter takes the file name as it stands.
    p.m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});
    const auto start = Clock::now();
    const std::clock_t cpu_start = std::clock();
    (void)p.importer->Import(*p.exchange, exchange::ImportMode::kReplace);
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    cpu_times.push_back(static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC);
    if (p.importer->plants_added != static_cast<int>(p.plants.size())) state.SkipWithError("the import failed");
  }
  const double ours = Median(times);
  const double peer = Ogr2ogr(file, works);
  state.counters["rows"] = p.importer->rows_read;
  state.counters["us_per_row"] = ours * 1e6 / static_cast<double>(rows);
  // Without the waits for the disk, which vary most from run to run.
  state.counters["cpu_us_per_row"] = Median(cpu_times) * 1e6 / static_cast<double>(rows);
  state.counters["ms"] = ours * 1e3;
  state.counters["ogr2ogr_ms"] = peer * 1e3;
  state.counters["ratio"] = peer > 0 ? ours / peer : 0;
  if (peer == 0) state.SetLabel("gdal-bin is not installed");
}

void BM_ImportDbase(benchmark::State& state) { Import(state, exchange::format::kDbase, "ORIGINAL.DBF"); }
BENCHMARK(BM_ImportDbase)->Arg(100)->Arg(1000)->Arg(8184)->Unit(benchmark::kMillisecond);

void BM_ImportWorks(benchmark::State& state) { Import(state, exchange::format::kWorks, "SPINAX.TXT"); }
BENCHMARK(BM_ImportWorks)->Arg(100)->Arg(1000)->Arg(8184)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
