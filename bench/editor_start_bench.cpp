// SPINAXED in SPINAX's text screen, as a rejected import line opens it:
// the time from its start to its first full screen (menu bar, the file's
// first line, the status line), with the text screen answering the
// program as SPINAX does, and the wake-ups of the idle editor.
//
// Peers in the same run: for the first screen, vim -u NONE on the same
// file in the same text screen (a full-screen editor that waits for no
// answer of the terminal: what a start can cost apart from the library's
// waits), and SPINAXED once more on a terminal that answers nothing (an
// outside terminal without an answerback, where FINAL CUT waits 150 ms
// for ENQ, 600 ms for the device attributes and 150 ms for a colour);
// for the wake-ups, cat waiting on its terminal, which never wakes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pty_program.h"
#include "platform/text_terminal.h"

namespace {

namespace fs = std::filesystem;
using spx::platform::ProgramRun;
using spx::platform::PtyProgram;
using spx::platform::TextTerminal;
using Clock = std::chrono::steady_clock;
using Rows = std::vector<std::string>;

struct Work {
  fs::path dir = fs::temp_directory_path() / ("spinaxed-start-bench-" + std::to_string(::getpid()));
  Work() {
    fs::create_directories(dir);
    std::ofstream out(dir / "IMPORT.TXT", std::ios::binary);
    for (int i = 0; i < 40; ++i) out << "Zeile " << i << " Kaktus Rebutia fiebrigii\r\n";
  }
  ~Work() { fs::remove_all(dir); }
  ProgramRun Run(std::vector<std::string> argv) const {
    return ProgramRun{std::move(argv), dir.string(),
                      {{"PATH", "/usr/bin:/bin"}, {"TERM", TextTerminal::kTermName}, {"LANG", "C.UTF-8"},
                       {"HOME", dir.string()}, {"COLUMNS", "80"}, {"LINES", "25"},
                       {TextTerminal::kScreenVariable, TextTerminal::kScreenName}}};
  }
};

bool Holds(const Rows& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

bool SpinaxedShown(const Rows& rows) {
  return rows[0].find("File") != std::string::npos && Holds(rows, "Zeile 0 Kaktus") &&
         rows[24].find("F10 Menu") != std::string::npos;
}

bool VimShown(const Rows& rows) { return Holds(rows, "Zeile 0 Kaktus") && Holds(rows, "IMPORT.TXT"); }

// A program started on a terminal of its own with the text screen fed
// from it, as SPINAX's RunProgram does; answers go back when `answer`.
class OnTextScreen {
 public:
  OnTextScreen(const ProgramRun& run, bool answer) : answer_(answer) {
    started_ = program_.Start(run, TextTerminal::kRows, TextTerminal::kColumns) == 0;
  }
  ~OnTextScreen() { program_.HangUp(); }
  bool started() const { return started_; }
  // Milliseconds from the start until `shown` holds, -1 after 5 s.
  double Until(const std::function<bool(const Rows&)>& shown, Clock::time_point from) {
    while (Clock::now() - from < std::chrono::seconds(5) && !program_.Ended()) {
      Pass(5);
      if (shown(screen_.RowsUtf8())) return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    }
    return -1;
  }
  void Pass(int wait_ms) {
    std::string out;
    program_.ReadOutput(wait_ms, &out);
    if (out.empty()) return;
    screen_.Feed(out);
    const std::string replies = screen_.TakeReplies();
    if (answer_) program_.Write(replies);
  }
  PtyProgram& program() { return program_; }

 private:
  bool answer_;
  bool started_ = false;
  PtyProgram program_;
  TextTerminal screen_;
};

double FirstScreenMs(const ProgramRun& run, bool answer, const std::function<bool(const Rows&)>& shown) {
  const auto t0 = Clock::now();
  OnTextScreen p(run, answer);
  if (!p.started()) return -1;
  return p.Until(shown, t0);
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_EditorFirstScreenInTextScreen(benchmark::State& state) {
  Work work;
  const ProgramRun spinaxed = work.Run({SPINAXED_PROGRAM, "IMPORT.TXT"});
  std::vector<double> ours;
  for (auto _ : state) {
    const double ms = FirstScreenMs(spinaxed, true, SpinaxedShown);
    if (ms < 0) {
      state.SkipWithError("SPINAXED showed no first screen");
      return;
    }
    ours.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  std::vector<double> vim, silent;
  const ProgramRun vim_run = work.Run({"vim", "-u", "NONE", "-i", "NONE", "-n", "IMPORT.TXT"});
  for (size_t i = 0; i < ours.size(); ++i) vim.push_back(FirstScreenMs(vim_run, true, VimShown));
  for (int i = 0; i < 3; ++i) silent.push_back(FirstScreenMs(spinaxed, false, SpinaxedShown));
  const double us = Median(ours), them = Median(vim);
  state.counters["spinaxed_ms"] = us;
  state.counters["vim_ms"] = them;
  state.counters["vim_ratio"] = them > 0 ? us / them : -1;  // -1: no vim
  state.counters["unanswered_ms"] = Median(silent);
}
BENCHMARK(BM_EditorFirstScreenInTextScreen)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The times the program's threads went to sleep and woke (voluntary and
// forced context switches).
long Switches(int pid) {
  long total = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

// Wake-ups in 2 s of a program at rest on the text screen, once `shown`
// holds and a second has passed; -1 when it did not come that far.
long IdleWakeups(const ProgramRun& run, const std::function<bool(const Rows&)>& shown) {
  OnTextScreen p(run, true);
  if (!p.started() || p.Until(shown, Clock::now()) < 0) return -1;
  const auto settle = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < settle) p.Pass(20);
  const int pid = p.program().pid();
  const long before = Switches(pid);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  return Switches(pid) - before;
}

void BM_IdleEditorWakeupsPerSecond(benchmark::State& state) {
  Work work;
  long ours = -1, cat = -1;
  for (auto _ : state) {
    ours = IdleWakeups(work.Run({SPINAXED_PROGRAM, "IMPORT.TXT"}), SpinaxedShown);
    cat = IdleWakeups(work.Run({"/bin/sh", "-c", "printf ready; exec cat"}),
                      [](const Rows& rows) { return rows[0] == "ready"; });
  }
  if (ours < 0 || cat < 0) {
    state.SkipWithError("a program did not come to rest");
    return;
  }
  state.counters["spinaxed_per_s"] = static_cast<double>(ours) / 2;
  state.counters["cat_per_s"] = static_cast<double>(cat) / 2;
  // One added to each count, so that a peer that never wakes still gives
  // a ratio: 1 is as quiet as cat.
  state.counters["cat_ratio"] = static_cast<double>(ours + 1) / static_cast<double>(cat + 1);
}
BENCHMARK(BM_IdleEditorWakeupsPerSecond)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
