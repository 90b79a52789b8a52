// Sorting a full collection of 8,184 plants in memory in each of the six
// orders: the sort strings made once and the quicksort with its progress
// callback, as the sort in memory runs them. Beside it, sqlite3 sorts the
// same rows with ORDER BY into a new table; the counter sqlite_ratio is
// sqlite's time over ours (best of five runs each, measured in this run).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "sort/sort_order.h"
#include "store/info_files.h"
#include "store/plant_record.h"

namespace {

using namespace spx;

constexpr int kPlants = store::kHighestCheckedNumber;  // 8,184

struct Collection {
  std::vector<store::PlantRecord> plants;
  std::vector<std::string> families;
};

const Collection& Plants() {
  static const Collection c = [] {
    static const char* const kGenera[] = {
        "Acanthocalycium", "Aloe",          "Ariocarpus",   "Astrophytum",   "Aztekium",
        "Blossfeldia",     "Cleistocactus", "Copiapoa",     "Coryphantha",   "Discocactus",
        "Echinocactus",    "Echinocereus",  "Echinopsis",   "Epithelantha",  "Escobaria",
        "Espostoa",        "Eriosyce",      "Ferocactus",   "Frailea",       "Gymnocalycium",
        "Haworthia",       "Lithops",       "Lobivia",      "Lophophora",    "Mammillaria",
        "Matucana",        "Melocactus",    "Neoporteria",  "Notocactus",    "Obregonia",
        "Opuntia",         "Oreocereus",    "Parodia",      "Pelecyphora",   "Rebutia",
        "Sulcorebutia",    "Thelocactus",   "Trichocereus", "Turbinicarpus", "Weingartia"};
    static const char* const kFamilies[] = {
        "", "Cactaceae", "Aizoaceae", "Asphodelaceae", "Crassulaceae", "Euphorbiaceae"};
    static const char kMaps[] = {'N', 'S', 'A'};
    Collection out;
    uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int n = 1; n <= kPlants; ++n) {
      store::PlantRecord r;
      r.NAME = kGenera[(next() >> 16) % std::size(kGenera)];
      r.SPEC = "sp. " + std::to_string(next() >> 24);  // many plants share a name
      r.KARTE = static_cast<uint8_t>(kMaps[n % 3]);
      r.ORT1 = static_cast<uint8_t>('A' + (next() >> 16) % 9);
      r.ORT3 = std::to_string((next() >> 16) % 40 + 1);
      r.SCHALE = std::to_string((next() >> 16) % 100);
      r.IDENT = static_cast<uint16_t>((n * 7919) % kPlants + 1);
      out.plants.push_back(r);
      out.families.emplace_back(kFamilies[(next() >> 16) % std::size(kFamilies)]);
    }
    return out;
  }();
  return c;
}

// The same rows in sqlite3, in memory, and the ORDER BY of each kind.
struct Sqlite {
  Sqlite() {
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE plants(name TEXT, species TEXT, karte TEXT, ort1 TEXT, ort3 TEXT, "
                 "schale TEXT,"
                 " ident INTEGER, family TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO plants VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                       nullptr);
    const Collection& c = Plants();
    for (size_t i = 0; i < c.plants.size(); ++i) {
      const store::PlantRecord& r = c.plants[i];
      const std::string text[] = {r.NAME.str(),
                                  r.SPEC.str(),
                                  std::string(1, static_cast<char>(r.KARTE)),
                                  std::string(1, static_cast<char>(r.ORT1)),
                                  r.ORT3.str(),
                                  r.SCHALE.str()};
      for (int k = 0; k < 6; ++k)
        sqlite3_bind_text(insert, k + 1, text[k].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 7, r.IDENT);
      sqlite3_bind_text(insert, 8, c.families[i].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  }
  ~Sqlite() { sqlite3_close(db); }
  void Sort(int kind) {
    static const char* const kOrder[] = {
        "upper(name || species), ident",
        "upper(species || name), ident",
        "upper(karte || ort1 || substr('00' || ort3, -2) || name || species)",
        "substr('00' || schale, -2), upper(name || species), ident",
        "upper(family), upper(name || species), ident",
        "ident"};
    const std::string sql =
        std::string(
            "DROP TABLE IF EXISTS sorted; CREATE TABLE sorted AS SELECT * FROM plants ORDER BY ") +
        kOrder[kind] + ";";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3* db = nullptr;
};

template <typename F>
double BestSeconds(F&& f) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void BM_SortInMemory(benchmark::State& state) {
  const Collection& c = Plants();
  const auto kind = static_cast<uint8_t>(state.range(0));
  int parts = 0;
  const auto sort = [&] {
    parts = 0;
    benchmark::DoNotOptimize(
        sort::SortedOrder(c.plants, kind, c.families, [&parts](int) { ++parts; }));
  };
  for (auto _ : state) sort();
  Sqlite sqlite;
  const double ours = BestSeconds(sort);
  const double theirs = BestSeconds([&] { sqlite.Sort(kind); });
  state.counters["parts"] = parts;
  state.counters["best_ms"] = ours * 1e3;
  state.counters["sqlite_ms"] = theirs * 1e3;
  state.counters["sqlite_ratio"] = theirs / ours;
}
BENCHMARK(BM_SortInMemory)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// sqlite3 alone, ORDER BY into a table.
void BM_SqliteOrderBy(benchmark::State& state) {
  Sqlite sqlite;
  for (auto _ : state) sqlite.Sort(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SqliteOrderBy)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
