// ROSTER's file mode on 8,184 plants, the real program as the collector
// starts it: once on a collection already in name order, and once on one
// that is not, so that the run includes SPINAX replaying spinax.cod to sort
// it (the collection is put back unsorted between runs, outside the time).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/bench_installation.h"
#include "store/jump_index.h"

namespace {

namespace fs = std::filesystem;

// The programs beside the benchmark's installation, under their installed names.
std::string LayOut(const std::string& name, bool sorted) {
  const std::string dir = spx::bench::LayOutLargeCollection(name, sorted);
  const fs::path dist = SPINAX_DIST_DIR;
  for (const auto& [from, to] : {std::pair{"spinax.1", "spinax.COD"}, std::pair{"spinax.6", "spinax.EXE"},
                                 std::pair{"spinax.22", "roster.exe"}})
    fs::copy_file(dist / from, fs::path(dir) / to, fs::copy_options::overwrite_existing);
  return dir;
}

void WriteIndex(const std::string& dir, uint8_t valid, uint8_t kind) {
  spx::store::JumpIndex j;
  j.valid = valid;
  j.sort_kind = kind;
  std::vector<uint8_t> bytes(spx::store::JumpIndex::kSize);
  j.Encode(bytes.data());
  spx::bench::WriteFile(dir + "/SPINAX.IND", bytes);
}

// roster.exe in `dir`, answering "N" (the list to SPINAX.ALL); its exit code.
int RunRoster(const std::string& dir) {
  const std::string keys = dir + "/keys", out = dir + "/out";
  std::ofstream(keys) << "N";
  std::string exe = dir + "/roster.exe";
  std::vector<std::string> env_strings = {"PATH=/usr/bin:/bin", "HOME=" + dir, "SPINAX_DRIVE_C=" + dir, "TEMP=C:\\"};
  if (const char* fonts = std::getenv("SPINAX_FONT_DIR")) env_strings.push_back(std::string("SPINAX_FONT_DIR=") + fonts);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    std::vector<char*> av = {exe.data(), nullptr}, ev;
    for (auto& s : env_strings) ev.push_back(s.data());
    ev.push_back(nullptr);
    if (chdir(dir.c_str()) != 0 || !freopen(keys.c_str(), "r", stdin) || !freopen(out.c_str(), "w", stdout)) _exit(125);
    execve(exe.c_str(), av.data(), ev.data());
    _exit(126);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void Check(benchmark::State& state, const std::string& dir, bool sorted_by_spinax) {
  std::ifstream ind(dir + "/SPINAX.IND", std::ios::binary);
  std::vector<char> index(spx::store::JumpIndex::kSize);
  ind.read(index.data(), static_cast<std::streamsize>(index.size()));
  if (!fs::exists(dir + "/SPINAX.ALL") || fs::file_size(dir + "/SPINAX.ALL") == 0)
    state.SkipWithError("no SPINAX.ALL");
  if (sorted_by_spinax && (!ind || index[0] != 1 || index[1] != 0))
    state.SkipWithError("SPINAX did not leave the collection sorted by name");
}

void BM_RosterFileModeSorted(benchmark::State& state) {
  const std::string dir = LayOut("spinax-bench-roster-sorted", true);
  WriteIndex(dir, 1, 0);
  for (auto _ : state) {
    if (RunRoster(dir) != 0) state.SkipWithError("roster failed");
  }
  Check(state, dir, false);
  state.counters["plants"] = 8184;
  fs::remove_all(dir);
}
BENCHMARK(BM_RosterFileModeSorted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RosterFileModeWithSpinaxSort(benchmark::State& state) {
  const std::string dir = LayOut("spinax-bench-roster-unsorted", false);
  const fs::path dat = dir + "/SPINAX.DAT", unsorted = dir + "/unsorted.dat";
  fs::copy_file(dat, unsorted);
  for (auto _ : state) {
    // Outside the time: the collection back out of name order.
    fs::copy_file(unsorted, dat, fs::copy_options::overwrite_existing);
    WriteIndex(dir, 1, 1);
    const auto start = std::chrono::steady_clock::now();
    if (RunRoster(dir) != 0) state.SkipWithError("roster failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Check(state, dir, true);
  state.counters["plants"] = 8184;
  fs::remove_all(dir);
}
BENCHMARK(BM_RosterFileModeWithSpinaxSort)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
