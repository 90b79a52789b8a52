// RunDosShell: the command line it builds (cut, resolved, quoted), the
// text screen around the start, the result texts, and what it gives back
// (directory, colours, the brown screen, the mouse limits, the card).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/state.h"
#include "base/text_table.h"
#include "base/texts.h"
#include "platform/cp437.h"
#include "platform/headless/headless_machine.h"
#include "platform/text_terminal.h"
#include "tests/support/temp_dir.h"
#include "ui/program_start.h"
#include "tests/support/host_file.h"

namespace spx::ui {
namespace {

namespace fs = std::filesystem;
using Kind = CommandPart::Kind;
using platform::InputEvent;

// A machine that runs the real programs, or, with `instead`, records the
// start and does what the test says in its place.
class StartMachine : public platform::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  int RunProgram(const platform::ProgramRun& run, int* exit_code) override {
    runs.push_back(run);
    if (!instead) return HeadlessMachine::RunProgram(run, exit_code);
    if (exit_code != nullptr) *exit_code = 0;
    return instead(run);
  }
  std::vector<platform::ProgramRun> runs;
  std::function<int(const platform::ProgramRun&)> instead;
  // The text screen each time the program waited for a key.
  std::vector<std::string> screens_while_waiting;

 protected:
  bool ProgramIdle(const std::function<bool()>& waits_for_input) override {
    const bool waits = waits_for_input();
    if (waits) {
      std::string all;
      for (const std::string& row : text_screen().RowsUtf8()) all += row + "\n";
      screens_while_waiting.push_back(all);
    }
    return HeadlessMachine::ProgramIdle([waits] { return waits; });
  }
};

struct Start : ::testing::Test {
  explicit Start(platform::Environment extra = {}) : m(WithDrive(std::move(extra))), g(m), mouse(m), ui(m, g, texts, state, mouse) {
    EXPECT_TRUE(texts.LoadBytes(testing::ReadHostFile(std::string(SPINAX_DIST_DIR) + "/spinax.7")));
    fs::create_directories(dir / "SPINDEX");
    EXPECT_EQ(m.files.ChDir("C:\\SPINDEX"), 0);
    EXPECT_EQ(g.RegisterDriver(), gr::kOk) << g.driver_error();
    EXPECT_EQ(g.InitGraph(), gr::kOk);
    mouse.Detect();
    state.ZoomWindows = false;
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
  }
  platform::Environment WithDrive(platform::Environment env) const {
    env.emplace("SPINAX_DRIVE_C", dir.path());
    env.emplace("PATH", "/usr/bin:/bin");
    return env;
  }
  // Every started program was reaped.
  void TearDown() override {
    int status = 0;
    EXPECT_TRUE(::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD);
  }
  std::string Screen() const {
    std::string all;
    for (const std::string& row : m.text_screen().RowsUtf8()) all += row + "\n";
    return all;
  }
  std::string Text(base::TextId id) const { return platform::Cp437ToUtf8(texts.Text(id)); }

  testing::TempDir dir;
  StartMachine m;
  Graphics g;
  base::TextTable texts;
  base::State state;
  MouseService mouse;
  Ui ui;
};

using ProgramStartTest = Start;

TEST(ShellText, WordsQuotedAndPromptsTranslated) {
  EXPECT_EQ(ShellQuote("a b;c"), "'a b;c'");
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote(""), "''");
  EXPECT_EQ(ShellWord("/bin/sh"), "/bin/sh");
  EXPECT_EQ(ShellWord("/opt/my shell"), "'/opt/my shell'");
  EXPECT_EQ(ShellWord("$(x)"), "'$(x)'");
  EXPECT_EQ(ShellPromptOf("(spindex)$p$g"), "(spindex)$PWD> ");
  EXPECT_EQ(ShellPromptOf("$P$G$$$l$q$b$t`x\\"), "$PWD>\\$<=|\\`x\\\\ ");
}

TEST_F(ProgramStartTest, AnEmptyProgramIsTheShellWithItsPromptMarked) {
  m.instead = [](const platform::ProgramRun&) { return 0; };
  ProgramStart start(ui, nullptr);
  start.RunDosShell({}, {});
  ASSERT_EQ(m.runs.size(), 1u);
  const platform::ProgramRun& run = m.runs[0];
  EXPECT_EQ(run.argv, (std::vector<std::string>{"/bin/sh", "-c", "/bin/sh"}));
  EXPECT_EQ(run.directory, dir / "SPINDEX");
  EXPECT_EQ(run.env.at("PROMPT"), "(spindex)$p$g");
  EXPECT_EQ(run.env.at("PS1"), "(spindex)$PWD> ");
  // The mark stays for every later start.
  EXPECT_EQ(m.GetEnv("PROMPT"), "(spindex)$p$g");
  EXPECT_EQ(Screen().substr(0, 1), "\n");
  EXPECT_EQ(m.text_screen().RowsUtf8()[1], Text(base::text::kPleaseWait));
  EXPECT_EQ(m.text_screen().RowsUtf8()[2], Text(base::text::kBackWithExit));
  EXPECT_TRUE(m.tones().empty());
}

TEST_F(ProgramStartTest, TheCollectorsShellIsTheCommandProcessor) {
  m.SetEnv("SHELL", "/bin/bash");
  m.instead = [](const platform::ProgramRun&) { return 0; };
  ProgramStart start(ui, nullptr);
  start.RunDosShell({}, {});
  start.RunDosShell({{Kind::kShellText, "feh "}}, {{Kind::kWord, "a.jpg"}});
  ASSERT_EQ(m.runs.size(), 2u);
  // bash with a start-up file that marks its prompt after the collector's.
  ASSERT_EQ(m.runs[0].argv.size(), 3u);
  EXPECT_EQ(m.runs[0].argv[0], "/bin/bash");
  EXPECT_EQ(m.runs[0].argv[1], "-c");
  EXPECT_TRUE(m.runs[0].argv[2].starts_with("/bin/bash --rcfile ")) << m.runs[0].argv[2];
  EXPECT_EQ(m.runs[1].argv, (std::vector<std::string>{"/bin/bash", "-c", "feh 'a.jpg'"}));
  // Only the shell has the line that says how to come back.
  EXPECT_EQ(m.text_screen().RowsUtf8()[2], "");
}

TEST_F(ProgramStartTest, AProgramAndArgumentsLongerThanFortyCharactersStartWhole) {
  // A viewer deep in the collector's tree, as host paths often are.
  const std::string viewer = "C:\\SPINDEX\\PROGRAMS\\PICTURES\\VIEWERS\\SHOWPCX.SH";
  ASSERT_GT(viewer.size(), 40u);
  fs::create_directories(dir / "SPINDEX/PROGRAMS/PICTURES/VIEWERS");
  const std::string file = dir / "SPINDEX/PROGRAMS/PICTURES/VIEWERS/SHOWPCX.SH";
  std::ofstream(file) << "#!/bin/sh\necho \"shown: $1\"\n";
  fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
  const std::string picture(45, 'p');
  ProgramStart start(ui, nullptr);
  start.RunDosShell({{Kind::kShellText, viewer + " "}}, {{Kind::kWord, picture}});
  EXPECT_EQ(start.last_result(), 0);
  EXPECT_EQ(start.last_exit_code(), 0);
  EXPECT_NE(Screen().find("shown: " + picture + "\n"), std::string::npos) << Screen();
}

TEST_F(ProgramStartTest, AFailedStartIsToldWithItsReasonTheAlarmAndThreeSeconds) {
  struct Case {
    int result;
    base::TextId reason;
  } cases[] = {{1, base::text::kSwapFailed},
               {2, base::text::kProgramNotFound},
               {5, base::text::kAccessDenied},
               {8, base::text::kNoRoomToSwap},
               {11, base::text::kCannotStart}};
  for (const Case& c : cases) {
    m.instead = [&](const platform::ProgramRun&) { return c.result; };
    ProgramStart start(ui, nullptr);
    const uint64_t before = m.Milliseconds();
    const size_t tones = m.tones().size();
    start.RunDosShell({{Kind::kShellText, "viewer "}}, {});
    EXPECT_EQ(start.last_result(), c.result);
    const std::string line = m.text_screen().RowsUtf8()[2];
    std::string expected = Text(base::text::kCannotStart) + (c.result == 11 ? "" : Text(c.reason));
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, expected) << c.result;
    ASSERT_EQ(m.tones().size(), tones + 1);
    EXPECT_EQ(m.tones().back().frequency_hz, 400u);
    EXPECT_EQ(m.tones().back().duration_ms, 500u);
    EXPECT_GE(m.Milliseconds() - before, 3500u);
  }
}

TEST_F(ProgramStartTest, AShellThatDoesNotExistIsNotFound) {
  m.SetEnv("SHELL", dir / "no-such-shell");
  ProgramStart start(ui, nullptr);
  start.RunDosShell({}, {});
  EXPECT_EQ(start.last_result(), 2);
  EXPECT_EQ(m.text_screen().RowsUtf8()[3],
            Text(base::text::kCannotStart) + Text(base::text::kProgramNotFound));
}

TEST_F(ProgramStartTest, SpinaxGetsBackItsDirectoryColoursScreenAndMouse) {
  fs::create_directories(dir / "ELSEWHERE");
  m.instead = [&](const platform::ProgramRun&) {
    // As a DOS program could, the started one changes the directory and
    // the colours, and leaves the mouse anywhere.
    EXPECT_EQ(m.files.ChDir("C:\\ELSEWHERE"), 0);
    g.SetDacRegister(platform::DacOf(3), 1, 2, 3);
    m.mouse.max_x = 10;
    m.mouse.min_y = 100;
    return 0;
  };
  g.SetDacRegister(platform::DacOf(3), 40, 20, 60);
  g.SetDacRegister(platform::DacOf(6), 44, 24, 4);
  ProgramStart start(ui, nullptr);
  start.RunDosShell({{Kind::kShellText, "x "}}, {});
  EXPECT_EQ(m.files.GetDir(), "C:\\SPINDEX");
  EXPECT_TRUE(m.vga.graphics);
  uint8_t r = 0, gr = 0, b = 0;
  g.GetDacRegister(platform::DacOf(3), &r, &gr, &b);
  EXPECT_EQ(r, 40);
  EXPECT_EQ(gr, 20);
  EXPECT_EQ(b, 60);
  g.GetDacRegister(platform::DacOf(6), &r, &gr, &b);
  EXPECT_EQ(r, 44);
  for (uint8_t p : m.vga.pixels) ASSERT_EQ(p, colour::kBrown);
  EXPECT_EQ(m.mouse.max_x, 639);
  EXPECT_EQ(m.mouse.min_y, 0);
}

TEST_F(ProgramStartTest, TheFirstWordOfAProgramIsFoundLikeDosFoundIt) {
  const auto make = [&](const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
  };
  make(dir / "SPINDEX/SPXVIEW.EXE");
  make(dir / "GRAFIK/PV.EXE");
  fs::create_directories(dir / "WORK");
  ProgramStart start(ui, nullptr);
  // From the current directory, by any case.
  EXPECT_EQ(start.CommandLine({{Kind::kShellText, "spxview.exe /s "}}, {{Kind::kWord, "x"}}),
            "'" + dir / "SPINDEX/SPXVIEW.EXE" + "' /s 'x'");
  // A full DOS name.
  EXPECT_EQ(start.CommandLine({{Kind::kShellText, "C:\\GRAFIK\\PV.EXE "}}, {}),
            "'" + dir / "GRAFIK/PV.EXE" + "' ");
  // From the installation when the current directory has no such file.
  ASSERT_EQ(m.files.ChDir("C:\\WORK"), 0);
  EXPECT_EQ(start.CommandLine({{Kind::kShellText, "SPXVIEW.EXE "}}, {}),
            "'" + dir / "SPINDEX/SPXVIEW.EXE" + "' ");
  // A command on the PATH, and a directory of the same name, stay as typed.
  fs::create_directories(dir / "WORK/FEH");
  EXPECT_EQ(start.CommandLine({{Kind::kShellText, "feh -F "}}, {}), "feh -F ");
  // Only the program's first word is looked at.
  EXPECT_EQ(start.CommandLine({{Kind::kShellText, "feh "}}, {{Kind::kShellText, "SPXVIEW.EXE"}}),
            "feh SPXVIEW.EXE");
}

TEST_F(ProgramStartTest, NamesSpinaxPutsInStayText) {
  const std::string word = "a b;touch M1;$(touch M2)";
  const std::string dos = "C:\\x;$(touch M2) y";
  ProgramStart start(ui, nullptr);
  start.RunDosShell({{Kind::kShellText, "printf [%s]\\\\n "}}, {{Kind::kWord, word}});
  EXPECT_EQ(start.last_result(), 0);
  EXPECT_NE(Screen().find("[" + word + "]\n"), std::string::npos) << Screen();
  start.RunDosShell({{Kind::kShellText, "printf [%s]\\\\n "}}, {{Kind::kDosPath, dos}});
  EXPECT_NE(Screen().find("[" + dir / "x;$(touch M2) y" + "]\n"), std::string::npos) << Screen();
  // The marker files a shell that took a name as a command would make.
  EXPECT_FALSE(fs::exists(dir / "SPINDEX/M1"));
  EXPECT_FALSE(fs::exists(dir / "SPINDEX/M2"));
  // The collector's own text is a command: the same characters there run.
  start.RunDosShell({{Kind::kShellText, "touch M1; : "}}, {});
  EXPECT_TRUE(fs::exists(dir / "SPINDEX/M1"));
}

TEST_F(ProgramStartTest, TheShellRunsOnTheTextScreenWithItsPrompt) {
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript("text echo $PROMPT; exit\nEnter\nF1\n", &events, &error)) << error;
  m.Feed(events);
  ProgramStart start(ui, nullptr);
  start.RunDosShell({}, {});
  EXPECT_EQ(start.last_result(), 0);
  const auto rows = m.text_screen().RowsUtf8();
  EXPECT_EQ(rows[3], "(spindex)" + dir / "SPINDEX" + "> echo $PROMPT; exit");
  EXPECT_EQ(rows[4], "(spindex)$p$g");
  // The key after the shell's exit is SPINAX's.
  EXPECT_EQ(m.ReadKey(), (platform::KeyStroke{0, platform::scan::kF1}));
}

#ifdef SPINAXED_EXE
TEST_F(ProgramStartTest, TheTextEditorRunsInTheTextScreenAndQuitsWithItsKeys) {
  fs::copy_file(SPINAXED_EXE, dir / "SPINDEX/spinaxed.exe");
  std::ofstream(dir / "SPINDEX/NOTE.TXT") << "Zeile eins\r\nZeile zwei\r\n";
  // Started as the import starts it (file, line, message): Enter closes
  // the message box, Alt+X quits; F1 is for SPINAX afterwards.
  m.Feed({{InputEvent::Kind::kKey, {13, platform::scan::kEnter}}, {InputEvent::Kind::kKey, {0, 45}},
          {InputEvent::Kind::kKey, {0, platform::scan::kF1}}});
  ProgramStart start(ui, nullptr);
  start.RunDosShell({{Kind::kShellText, "SPINAXED.EXE "}},
                    {{Kind::kDosPath, "NOTE.TXT"}, {Kind::kShellText, " 1 Feld_fehlt"}});
  EXPECT_EQ(start.last_result(), 0);
  EXPECT_EQ(start.last_exit_code(), 0);
  // It showed the message and the file in the text screen, with its menu.
  ASSERT_GE(m.screens_while_waiting.size(), 2u);
  const std::string first = m.screens_while_waiting.front(), last = m.screens_while_waiting.back();
  EXPECT_NE(first.find("Feld fehlt"), std::string::npos) << first;
  EXPECT_NE(last.find("Zeile zwei"), std::string::npos) << last;
  EXPECT_NE(last.find("File"), std::string::npos) << last;
  EXPECT_EQ(last.find("Feld fehlt"), std::string::npos) << last;
  EXPECT_EQ(m.ReadKey(), (platform::KeyStroke{0, platform::scan::kF1}));
}
#endif

}  // namespace
}  // namespace spx::ui
