// F5 on the browse screen: SPINAX's own part of a shell start (the text
// screen, the palette, graphics back, the brown fill and the complete
// browse frame again) apart from the shell's, and the shell's start on its
// terminal to its first prompt, measured on its own.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/bench_installation.h"
#include "platform/headless/headless_machine.h"
#include "platform/font.h"
#include "platform/pty_program.h"
#include "platform/text_terminal.h"
#include "spinax/spinax.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;

// The program itself takes no time here: what is left is SPINAX's.
class NoProgramMachine : public platform::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  int RunProgram(const platform::ProgramRun&, int* exit_code) override {
    if (exit_code != nullptr) *exit_code = 0;
    return 0;
  }
};

void BM_F5ToTheCompleteBrowseFrame(benchmark::State& state) {
  const std::string dir = bench::LayOutInstallation("spinax-shell-bench", true);
  NoProgramMachine m(platform::Environment{{"SPINAX_DRIVE_C", dir}});
  m.program_path = "C:\\SPINAX.EXE";
  spinax::Spinax s(m);
  m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
  s.SetUpModules();
  s.StartUp({});
  s.ShowBrowseFrame();
  for (auto _ : state) {
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {0, 63}});  // F5
    s.BrowseKey();
    s.ShowBrowseFrame();
  }
  m.RunExitChain();
  fs::remove_all(dir);
}
BENCHMARK(BM_F5ToTheCompleteBrowseFrame)->Unit(benchmark::kMillisecond);

// /bin/sh started on a terminal as F5 starts it, up to its first prompt.
void BM_ShellStartToFirstPrompt(benchmark::State& state) {
  platform::ProgramRun run{{"/bin/sh", "-c", "/bin/sh"}, "/", {{"PATH", "/usr/bin:/bin"}, {"PS1", "(spindex)$PWD> "}}};
  for (auto _ : state) {
    platform::PtyProgram shell;
    if (shell.Start(run, 25, 80) != 0) {
      state.SkipWithError("no shell");
      break;
    }
    std::string out;
    while (out.find("> ") == std::string::npos && !shell.Ended()) shell.ReadOutput(50, &out);
    state.PauseTiming();
    shell.HangUp();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShellStartToFirstPrompt)->Unit(benchmark::kMillisecond);

// The text screen taking a prompt and drawn as the window shows it: what
// SPINAX does for each piece of the shell's output.
void BM_TextScreenFeedAndDraw(benchmark::State& state) {
  platform::Font8x16 font{};
  std::string error;
  if (!platform::LoadFont8x16(platform::kDefaultFontDir, &font, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::TextTerminal screen;
  auto pixels = std::make_unique<std::array<uint8_t, 640 * 480>>();
  for (auto _ : state) {
    screen.Feed("(spindex)/home/collector/SPINDEX> \r\n");
    screen.Draw(font, pixels.get());
    benchmark::DoNotOptimize(pixels->data());
  }
}
BENCHMARK(BM_TextScreenFeedAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
