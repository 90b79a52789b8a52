// The plant list (format 0) of a whole collection of 8,184 plants: the
// print's bytes built line by line with the page heads, groups and blank
// lines as a genus-sorted collection gets them, and those bytes laid out
// and rendered to a PDF of about 150 pages, as the PDF destinations do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/text_table.h"
#include "bench/support/bench_installation.h"
#include "platform/dos_files.h"
#include "platform/pdf_render.h"
#include "print/print_stream.h"
#include "store/info_record.h"
#include "store/plant_record.h"

namespace {

using namespace spx;

constexpr int kPlants = 8184;

struct Fixture {
  Fixture() : dir(bench::LayOutInstallation("spinax-print-bench", false)) {
    platform::DosFs fs{platform::DosFs::Env{{"SPINAX_DRIVE_C", dir}}};
    ok = fs.ChDir("C:\\").ok() && texts.Load(fs).ok();
    static const char* const kGenera[] = {"Ariocarpus", "Astrophytum", "Copiapoa", "Echinocereus", "Gymnocalycium",
                                          "Lobivia",    "Mammillaria", "Parodia",  "Rebutia",      "Turbinicarpus"};
    for (int n = 1; n <= kPlants; ++n) {
      store::PlantRecord r;
      r.NAME = kGenera[(n - 1) * 10 / kPlants];
      r.SPEC = "species " + std::to_string(n);
      r.KARTE = static_cast<uint8_t>("NSA"[n % 3]);
      r.ORT1 = 'B';
      r.ORT2 = 'C';
      r.ORT3 = std::to_string(n % 12 + 1);
      r.ORT4 = std::to_string(n % 12 + 2);
      r.SCHALE = std::to_string(n % 100);
      r.IDENT = static_cast<uint16_t>(n);
      plants.push_back(r);
      store::InfoFields f;
      f.CD_NR = static_cast<uint8_t>(n % 4);
      f.BILD_NR = static_cast<uint8_t>(n % 100);
      infos.push_back(f);
    }
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  // The plant list's bytes, as the print writes them.
  std::string PlantList() const {
    print::PrintStream out(texts, config, std::string(7, ' '), 'G', platform::DateTime{});
    const int pages = print::PageCount(print::EstimateBodyLines(plants, print::Grouping::kGenus));
    std::string job = out.ListSetup();
    int page = 1;
    out.StartGroups();
    job += out.PageHeader(false, "Sammlung", page, pages);
    for (size_t i = 0; i < plants.size(); ++i) {
      job += out.BeforeListLine(plants[i], print::Grouping::kGenus);
      job += out.ListLine(plants[i], &infos[i]);
      if (i + 1 == plants.size()) {
        job += print::kFormFeed;
      } else if (out.LineDone()) {
        job += print::kFormFeed;
        out.NewPage();
        job += out.PageHeader(false, "Sammlung", ++page, pages);
      }
    }
    return job;
  }

  std::string dir;
  base::TextTable texts;
  base::ConfigRecord config = base::ConfigRecord::Defaults();
  std::vector<store::PlantRecord> plants;
  std::vector<store::InfoFields> infos;
  bool ok = false;
};

void BM_PlantListBytes(benchmark::State& state) {
  Fixture f;
  if (!f.ok) {
    state.SkipWithError("the texts were not read");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string job = f.PlantList();
    bytes = job.size();
    benchmark::DoNotOptimize(job.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PlantListBytes)->Unit(benchmark::kMillisecond);

void BM_PlantListPdf(benchmark::State& state) {
  Fixture f;
  if (!f.ok) {
    state.SkipWithError("the texts were not read");
    return;
  }
  const std::string job = f.PlantList();
  print::PrintStream out(f.texts, f.config, "", 'G', platform::DateTime{});
  size_t pages = 0, size = 0;
  for (auto _ : state) {
    const std::vector<platform::PrintPage> laid_out = platform::LayOutPrint(job, out.Sequences());
    const auto pdf = platform::RenderPdf(laid_out);
    if (!pdf) state.SkipWithError("no PDF");
    pages = laid_out.size();
    size = pdf ? pdf->size() : 0;
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pdf_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PlantListPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
