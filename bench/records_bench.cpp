// Inserting and deleting a plant on a full collection of 8,184 plants: the
// backup of the three data files and the whole collection file written
// anew beside the old one, as the program does it from the browse screen;
// and the same from the record form, where only the collection file is
// backed up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "edit/edit_screens.h"
#include "platform/headless/headless_machine.h"
#include "records/record_rewrite.h"
#include "bench/support/bench_installation.h"
#include "spinax/spinax.h"
#include "store/info_files.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "ui/collection_windows.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

constexpr int kPlants = store::kHighestCheckedNumber;  // 8,184

// The sample installation's pictures, texts and settings around 8,184
// plants with numbers 1..8184 and their notes.
std::string LayOut(const std::string& name) {
  const fs::path dir = bench::LayOutInstallation(name, false);
  std::vector<uint8_t> dat, inf, idx(store::InfoFiles::kBitmapSize, 0);
  constexpr uint8_t kMaps[] = {'N', 'S', 'A'};
  for (int n = 1; n <= kPlants; ++n) {
    store::PlantRecord r;
    r.NAME = "Mammillaria";
    r.SPEC = "sp. " + std::to_string(n);
    r.KARTE = kMaps[n % 3];
    r.SCHALE = std::to_string(n % 100);
    r.IDENT = static_cast<uint16_t>(n);
    const auto b = r.Bytes();
    dat.insert(dat.end(), b.begin(), b.end());
    store::InfoRecord rec;
    rec.number = static_cast<uint16_t>(n);
    rec.fields.INFO1 = "Fundort: Coahuila, Mexiko " + std::to_string(n);
    rec.fields.INFO4 = "Herkunft: Aussaat";
    rec.fields.FamilyNumber = static_cast<uint8_t>(1 + n % 5);
    const auto ib = rec.Bytes();
    inf.insert(inf.end(), ib.begin(), ib.end());
    idx[static_cast<size_t>(n / 8)] |= static_cast<uint8_t>(1 << (n % 8));
  }
  bench::WriteFile(dir / "SPINAX.DAT", dat);
  bench::WriteFile(dir / "SPINAX.INF", inf);
  bench::WriteFile(dir / "SPINAX.IDX", idx);
  return dir.string();
}

// SPINAX started in-process on such an installation, on the browse screen.
struct Program {
  Program()
      : dir(LayOut("spinax-records-bench")), m(platform::Environment{{"SPINAX_DRIVE_C", dir}}) {
    m.program_path = "C:\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    rewrite = std::make_unique<records::RecordRewrite>(records::RecordRewriteContext{
        s->ui, s->state, s->card, s->collection, s->info, s->jump_index});
  }
  ~Program() {
    rewrite.reset();
    m.RunExitChain();
    s.reset();
    fs::remove_all(dir);
  }
  void At(int i) {
    s->state.CurrentIndex = static_cast<int16_t>(i);
    (void)ui::ReadCurrentRecord(s->ui, s->collection, s->state);
  }
  std::string dir;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
  std::unique_ptr<records::RecordRewrite> rewrite;
};

// One insert in the middle of the collection and one delete of a plant
// there, each timed alone; the collection keeps its 8,184 plants. The
// inserted plant takes the number the delete before freed.
void Run(benchmark::State& state, bool record_form, bool insert) {
  Program p;
  p.s->state.ScreenMode = record_form ? edit::screen::kRecordForm : base::Screen::kBrowse;
  // One number free, so that there is one to hand out.
  p.At(kPlants / 2);
  if (!p.rewrite->DeleteRecord()) state.SkipWithError("delete");
  for (auto _ : state) {
    p.At(kPlants / 2);
    if (insert) {
      if (!p.rewrite->InsertRecord()) state.SkipWithError("insert");
      state.PauseTiming();
      if (!p.rewrite->DeleteRecord()) state.SkipWithError("delete");
      state.ResumeTiming();
    } else {
      state.PauseTiming();
      if (!p.rewrite->InsertRecord()) state.SkipWithError("insert");
      p.At(kPlants / 2);
      state.ResumeTiming();
      if (!p.rewrite->DeleteRecord()) state.SkipWithError("delete");
    }
  }
  state.counters["plants_written"] = p.s->state.RecordCount + (insert ? 1 : 0);
}

void BM_InsertFromBrowse(benchmark::State& st) { Run(st, false, true); }
void BM_DeleteFromBrowse(benchmark::State& st) { Run(st, false, false); }
void BM_InsertFromRecordForm(benchmark::State& st) { Run(st, true, true); }
void BM_DeleteFromRecordForm(benchmark::State& st) { Run(st, true, false); }
BENCHMARK(BM_InsertFromBrowse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFromBrowse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertFromRecordForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFromRecordForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
