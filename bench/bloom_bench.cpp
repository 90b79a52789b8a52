// The list screen's flowering chart over 8,184 marked plants: the count of
// every month from 1990 to today's year out of each plant's notes, and the
// chart drawn, as F9 makes it appear; beside it sqlite3 grouping the same
// flowering bits (one row per plant and month it flowered) by year and
// month, in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/in_process.h"
#include "bloom/flowering_chart.h"
#include "lists/list_screen.h"
#include "store/info_record.h"

namespace {

using namespace spx;

// The flowering the benchmark gives each plant: about one month in eleven
// of 1990..2009, spread over the plants, years and months.
bool Flowers(int plant, int year, int month) { return (plant * 7 + year * 13 + month * 5) % 11 == 0; }

struct Program : bench::InProcessSpinax {
  Program() : InProcessSpinax("spinax-bloom-bench", false, {{"SPINAX_TODAY", "2027-05-10 10:00:00"}}) {
    list = Feature<lists::ListScreen>(base::key::kF4);
    (void)s->list_file.Create();  // as the list screen opens it
    std::vector<store::PlantRecord> plants;
    if (s->collection.ReadAll(&plants).ok()) {
      for (const store::PlantRecord& r : plants) {
        const uint16_t n = r.InfoNumber();
        if (!s->info.ReadInfoRecord(n).ok()) continue;
        s->info.edit_info().bloom.fill(0);
        for (int year = store::kFirstBloomYear; year <= store::kLastBloomYear; ++year)
          for (int month = 1; month <= 12; ++month)
            if (Flowers(n, year, month)) s->info.edit_info().ToggleBloomBit(year, month);
        (void)s->info.WriteInfoRecord(n);
      }
    }
    if (list != nullptr) {
      list->selection.Reset();
      (void)list->BuildList();  // every plant, every one marked
    }
  }
  ~Program() { s->list_file.Remove(); }
  lists::ListScreen* list = nullptr;
};

void BM_ChartAppears(benchmark::State& state) {
  Program p;
  if (p.list == nullptr || p.s->list_file.count() == 0) {
    state.SkipWithError("no list of the collection");
    return;
  }
  bloom::FloweringChart chart(bloom::ChartContext{p.s->ui, p.s->state, p.s->list_file, p.s->info, p.s->config});
  int most = 0;
  for (auto _ : state) {
    const bloom::BloomChart counted = chart.CountMarked();
    chart.Draw(counted, true);
    most = counted.most();
  }
  state.counters["plants"] = static_cast<double>(p.s->list_file.count());
  state.counters["busiest"] = most;
}
BENCHMARK(BM_ChartAppears)->Unit(benchmark::kMillisecond);

void BM_SqliteGroupsTheSameBits(benchmark::State& state) {
  // The same bits as the chart counts, from the notes the program wrote.
  Program p;
  std::ifstream in(p.dir + "/SPINAX.INF", std::ios::binary);
  const std::vector<uint8_t> inf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sqlite3* db = nullptr;
  if (sqlite3_open((p.dir + "/bloom.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("sqlite3_open");
    return;
  }
  sqlite3_exec(db, "CREATE TABLE bloom(plant INTEGER, year INTEGER, month INTEGER); BEGIN;", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO bloom VALUES(?, ?, ?)", -1, &insert, nullptr);
  int64_t rows = 0;
  for (size_t at = 0; at + store::InfoRecord::kSize <= inf.size(); at += store::InfoRecord::kSize) {
    const store::InfoRecord rec = store::InfoRecord::Decode(&inf[at]);
    for (int year = store::kFirstBloomYear; year <= store::kLastBloomYear; ++year)
      for (int month = 1; month <= 12; ++month) {
        if (!rec.fields.BloomBit(year, month)) continue;
        sqlite3_bind_int(insert, 1, rec.number);
        sqlite3_bind_int(insert, 2, year);
        sqlite3_bind_int(insert, 3, month);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        ++rows;
      }
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT year, month, COUNT(*) FROM bloom GROUP BY year, month", -1, &query, nullptr);
  int64_t most = 0;
  for (auto _ : state) {
    while (sqlite3_step(query) == SQLITE_ROW) most = std::max<int64_t>(most, sqlite3_column_int64(query, 2));
    sqlite3_reset(query);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["busiest"] = static_cast<double>(most);
  sqlite3_finalize(query);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteGroupsTheSameBits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
