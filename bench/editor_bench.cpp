// The editor's text: reading a large file and going to its end, and the
// work of one typed key in a long file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "spinaxed/text_buffer.h"

namespace {

using spx::spinaxed::FileResult;
using spx::spinaxed::TextBuffer;

std::string Lines(size_t count, size_t width) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    std::string line = "Zeile " + std::to_string(i) + " Kaktus M\x84rz ";
    line.resize(width, 'x');
    text += line + "\r\n";
  }
  return text;
}

void BM_OpenMegabyteAndGoToLastLine(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / "spinaxed_bench_1mb.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << Lines(1024 * 1024 / 66, 64);
  }
  for (auto _ : state) {
    TextBuffer b(2 * 1024 * 1024);
    if (b.Load(path.string()) != FileResult::kOk) state.SkipWithError("load failed");
    b.TextEnd();
    benchmark::DoNotOptimize(b.cursor());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenMegabyteAndGoToLastLine)->Unit(benchmark::kMillisecond);

void BM_KeystrokeIn10000Lines(benchmark::State& state) {
  TextBuffer b(4 * 1024 * 1024);
  b.SetBytes(Lines(10000, 60));
  b.GoToLine(5000);
  int n = 0;
  for (auto _ : state) {
    // Typing and taking back, so that the line stays the same length.
    if (++n % 2) b.TypeChar('a');
    else b.Backspace();
    benchmark::DoNotOptimize(b.Size());
  }
}
BENCHMARK(BM_KeystrokeIn10000Lines)->Unit(benchmark::kMicrosecond);

void BM_NewlineIn10000Lines(benchmark::State& state) {
  TextBuffer b(4 * 1024 * 1024);
  b.SetBytes(Lines(10000, 60));
  b.GoToLine(10);
  int n = 0;
  for (auto _ : state) {
    if (++n % 2) b.Newline();
    else b.Backspace();
    benchmark::DoNotOptimize(b.Size());
  }
}
BENCHMARK(BM_NewlineIn10000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
