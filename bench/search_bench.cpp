// Searches over a full collection of 8,184 plants: quick find and the
// extended search, on a collection in no order and on one sorted by genus,
// each with the files just read (warm) and with them dropped from the host's
// file cache before every search (cold). The progress bar is drawn for
// every record read, as the program does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "search/search.h"
#include "bench/support/bench_installation.h"
#include "spinax/spinax.h"
#include "ui/collection_windows.h"
#include "platform/headless/headless_machine.h"
#include "store/info_files.h"
#include "store/info_record.h"
#include "store/plant_record.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

constexpr int kPlants = store::kHighestCheckedNumber;  // 8,184

std::string LayOut(const std::string& name, bool sorted_by_genus) {
  return bench::LayOutLargeCollection(name, sorted_by_genus);
}

// Drops the collection and its notes from the host's file cache.
void DropFromCache(const std::string& dir) {
  for (const char* name : {"SPINAX.DAT", "SPINAX.INF"}) {
    const std::string path = dir + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// SPINAX started in-process on such an installation, on the browse screen.
struct Program {
  explicit Program(bool sorted_by_genus)
      : dir(LayOut(sorted_by_genus ? "spinax-search-bench-sorted" : "spinax-search-bench",
                   sorted_by_genus)),
        m(platform::Environment{{"SPINAX_DRIVE_C", dir}}) {
    m.program_path = "C:\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    if (sorted_by_genus) {
      s->jump_index.sort_kind = store::sort_kind::kGenus;
      (void)s->jump_index.Build(m.files, s->collection.file(), s->info.HighestInfoBound());
    }
  }
  ~Program() {
    m.RunExitChain();
    s.reset();
    fs::remove_all(dir);
  }
  // The browse screen back on the first plant.
  void Home() {
    s->state.CurrentIndex = 0;
    (void)ui::ReadCurrentRecord(s->ui, s->collection, s->state);
  }
  std::string dir;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
};

enum class Find { kQuick, kExtended };

void Run(benchmark::State& state, bool sorted, bool cold, Find find, const std::string& what) {
  Program p(sorted);
  // The search the program put on F6.
  auto& search = dynamic_cast<spx::search::Search&>(*p.s->FeatureFor(base::key::kF6));
  if (find == Find::kQuick) {
    search.QuickFindMode = search::quick_mode::kGenus;
    search.QuickFindText = what;
  } else {
    search.criteria = search::SearchCriteria{};
    if (what.starts_with("NOTE:")) {
      search.criteria.text = what.substr(5);
    } else {
      search.criteria.genus = what;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    p.Home();
    if (cold) DropFromCache(p.dir);
    state.ResumeTiming();
    if (find == Find::kQuick) {
      search.QuickFindRun(spx::search::QuickFindFrom::kFirstPlant);
    } else {
      search.ExtendedSearchRun(spx::search::NotFound::kStop);
    }
  }
  state.counters["records_read"] = search.records_read;
  state.counters["found_at"] = p.s->state.CurrentIndex;
}

// Quick find for the last plant of a collection in no order: every record.
void BM_QuickFindUnsorted(benchmark::State& st) {
  Run(st, false, st.range(0) != 0, Find::kQuick, "Zyg");
}
// Quick find for a genus that is not there, sorted by genus: the start
// table leads to the M's and the scan stops at the first larger name.
void BM_QuickFindSortedAbsent(benchmark::State& st) {
  Run(st, true, st.range(0) != 0, Find::kQuick, "Mz");
}
// Extended search by genus for the last plant: every record.
void BM_ExtendedSearchGenus(benchmark::State& st) {
  Run(st, false, st.range(0) != 0, Find::kExtended, "ZYGO");
}
// Extended search for a note text no plant has: every record and its notes.
void BM_ExtendedSearchNoteText(benchmark::State& st) {
  Run(st, false, st.range(0) != 0, Find::kExtended, "NOTE:NIRGENDS");
}

// The same note search by the tool a collector might keep notes in instead:
// sqlite3 with the four note lines as columns of a table in a file beside
// the collection, LIKE '%...%' on each (case-blind, as the search is).
void BM_SqliteNoteText(benchmark::State& state) {
  const std::string dir = LayOut("spinax-search-bench-sqlite", false);
  std::ifstream in(dir + "/SPINAX.INF", std::ios::binary);
  const std::vector<uint8_t> inf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "/notes.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("sqlite3_open");
    return;
  }
  sqlite3_exec(db, "CREATE TABLE notes(info1 TEXT, info2 TEXT, info3 TEXT, info4 TEXT); BEGIN;", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO notes VALUES(?, ?, ?, ?)", -1, &insert, nullptr);
  for (size_t at = 0; at + store::InfoRecord::kSize <= inf.size(); at += store::InfoRecord::kSize) {
    const store::InfoRecord rec = store::InfoRecord::Decode(&inf[at]);
    const std::string lines[4] = {rec.fields.INFO1.str(), rec.fields.INFO2.str(), rec.fields.INFO3.str(),
                                  rec.fields.INFO4.str()};
    for (int k = 0; k < 4; ++k) sqlite3_bind_text(insert, k + 1, lines[k].c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rowid FROM notes WHERE info1 LIKE ?1 OR info2 LIKE ?1 OR info3 LIKE ?1 "
                     "OR info4 LIKE ?1 LIMIT 1",
                     -1, &query, nullptr);
  sqlite3_bind_text(query, 1, "%NIRGENDS%", -1, SQLITE_STATIC);
  int64_t found = 0;
  for (auto _ : state) {
    while (sqlite3_step(query) == SQLITE_ROW) found = sqlite3_column_int64(query, 0);
    sqlite3_reset(query);
  }
  state.counters["found"] = static_cast<double>(found);
  sqlite3_finalize(query);
  sqlite3_close(db);
  fs::remove_all(dir);
}
BENCHMARK(BM_SqliteNoteText)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_QuickFindUnsorted)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickFindSortedAbsent)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtendedSearchGenus)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtendedSearchNoteText)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
