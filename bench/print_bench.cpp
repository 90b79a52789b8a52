// The plant list (format 0) of a whole collection of 8,184 plants, sorted
// by genus: the real print routine of the list screen, with its dialogs,
// page prompts and progress window answered on a headless machine, each
// plant's notes read from SPINAX.INF for its CD column, the bytes caught by
// a printer of the benchmark's own; and those bytes laid out and rendered
// to a PDF of about 150 pages, as the PDF destinations do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/in_process.h"
#include "lists/list_screen.h"
#include "platform/pdf_render.h"
#include "platform/print_module.h"
#include "print/print_output.h"
#include "print/print_stream.h"

namespace {

using namespace spx;

// Takes every job whole and keeps the last.
class CapturingPrinter : public platform::Printer {
 public:
  uint8_t StatusByte() override { return 0x90; }
  bool BeginJob(const platform::PrinterSequences& s) override {
    sequences = s;
    job.clear();
    return true;
  }
  bool Write(const std::string& bytes) override {
    job += bytes;
    return true;
  }
  bool EndJob(bool) override { return true; }
  std::string LastJobNotice() const override { return ""; }

  std::string job;
  platform::PrinterSequences sequences;
};

struct Program : bench::InProcessSpinax {
  Program()
      : InProcessSpinax("spinax-print-bench", true),
        output({s->ui, s->state, s->list_file, s->info, s->families, s->config, s->jump_index, printer}) {
    // The collection is in genus order, as the sort leaves it and says so.
    s->jump_index.valid = 1;
    s->jump_index.sort_kind = store::sort_kind::kGenus;
    lists::ListScreen* list = Feature<lists::ListScreen>(base::key::kF4);
    // Every plant, all marked, as the list screen opens.
    ok = list != nullptr && s->list_file.Create().ok() && list->BuildList().ok() && s->list_file.count() == 8184;
  }
  ~Program() { s->list_file.Remove(); }

  // The title taken as proposed, the first page prompt, one more for each
  // page after the first.
  void Print(int pages) {
    for (int i = 0; i < pages + 1; ++i) m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});
    s->state.ScreenMode = base::Screen::kPrinting;
    output.Print(0, std::string(7, ' '));
  }

  CapturingPrinter printer;
  print::PrintOutput output;
  bool ok = false;
};

int FormFeeds(const std::string& job) {
  int n = 0;
  for (char c : job) n += c == '\f';
  return n;
}

// Argument: the windows' zoom (on in the shipped settings) off or on.
void BM_PlantListBytes(benchmark::State& state) {
  Program p;
  p.s->state.ZoomWindows = state.range(0) != 0;
  if (!p.ok) {
    state.SkipWithError("the list of the whole collection was not built");
    return;
  }
  // The first print tells how many page prompts there are (its keys left
  // over wait behind the next ones and are never reached).
  p.Print(400);
  const int pages = FormFeeds(p.printer.job);
  for (auto _ : state) {
    p.Print(pages);
    benchmark::DoNotOptimize(p.printer.job.data());
  }
  if (FormFeeds(p.printer.job) != pages) state.SkipWithError("a print came out otherwise");
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["bytes"] = static_cast<double>(p.printer.job.size());
}
BENCHMARK(BM_PlantListBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlantListPdf(benchmark::State& state) {
  Program p;
  if (!p.ok) {
    state.SkipWithError("the list of the whole collection was not built");
    return;
  }
  std::string error;
  const auto module = platform::LoadPrintModule(&error);
  if (module == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  p.Print(400);
  const std::string job = p.printer.job;
  size_t pages = 0, size = 0;
  for (auto _ : state) {
    const std::vector<platform::PrintPage> laid_out = platform::LayOutPrint(job, p.printer.sequences);
    const auto pdf = module->RenderPdf(laid_out);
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
