// The installation's copy: the 25 files of the copy table from the build's
// distribution directory into a fresh directory, as setup does it (blocks
// of 2048 bytes, each file beside its target and renamed into place).
// Target: under 100 ms of setup's own work, the CPU time column; the wall
// time adds the disk's own waits for the files to reach it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/dos_files.h"
#include "setup/install_copy.h"

namespace {

namespace fs = std::filesystem;

void BM_InstallCopy(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / "spinax-setup-bench";
  fs::remove_all(root);
  fs::create_directories(root);
  spx::platform::DosFs files({{"SPINAX_DRIVE_C", root.string()}, {"HOME", root.string()}});
  const auto dist = files.ToDosPath(SPINAX_DIST_DIR);
  if (!dist || !files.ChDir(*dist).ok()) {
    state.SkipWithError("no distribution directory");
    return;
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root / "SPINDEX");
    (void)files.MkDir("C:\\SPINDEX");  // checked by the copies
    state.ResumeTiming();
    for (const spx::setup::CopyStep& step : spx::setup::CopyTable()) {
      if (!spx::setup::CopyInstallFile(files, step.source,
                                       std::string("C:\\SPINDEX\\") + step.target)
               .ok()) {
        state.SkipWithError("copy failed");
        return;
      }
    }
  }
  for (const auto& e : fs::directory_iterator(root / "SPINDEX"))
    bytes += static_cast<int64_t>(e.file_size());
  state.SetBytesProcessed(bytes * state.iterations());
  fs::remove_all(root);
}
BENCHMARK(BM_InstallCopy)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
