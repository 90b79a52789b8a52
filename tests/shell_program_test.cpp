// F5 on the browse screen, the whole program headless: the shell in the
// text screen, the keys after its exit back at SPINAX, a SPINAX started
// inside it refused.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/installation.h"
#include "tests/support/host_file.h"

namespace spx::testing {
namespace {

struct ShellRun {
  RunResult result;
  std::string text_screen;  // every program's end, 25 rows each
};

ShellRun RunWithShell(const Installation& inst, const std::string& script,
                      std::map<std::string, std::string> env = {}) {
  const std::string log = inst.drive_c() / "text_screen.txt";
  std::remove(log.c_str());
  env["SPINAX_TEXT_SCREEN"] = log;
  ShellRun run;
  run.result = inst.Run("spinax.EXE", {}, script, env);
  run.text_screen = ReadHostText(log);
  return run;
}

TEST(ShellProgram, F5RunsTheShellAndExitComesBackToThePlant) {
  Installation inst;
  // The title's key, F5, a command and exit in the shell, then Esc and
  // "j" for SPINAX's quit question.
  const ShellRun run = RunWithShell(inst, "Enter\nF5\ntext echo hello; exit\nEnter\nEsc\ntext j\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_NE(run.text_screen.find("> echo hello; exit\nhello\n"), std::string::npos) << run.text_screen;
  EXPECT_NE(run.text_screen.find("(spindex)"), std::string::npos);
  // Esc reached SPINAX: its quit question's tone, and no refused key.
  ASSERT_FALSE(run.result.tones.empty());
  EXPECT_EQ(run.result.tones.back(), (std::pair<unsigned, unsigned>{1000, 50}));
  EXPECT_EQ(run.result.tones.size(), 1u);
}

TEST(ShellProgram, ThePromptIsMarkedWhateverTheCollectorsBashrcSets) {
  struct Case {
    const char* shell;
    const char* from_bashrc;  // bash still runs the collector's own start-up
  } cases[] = {{"/bin/bash", "yes"}, {"/bin/sh", ""}};
  for (const Case& c : cases) {
    Installation inst;
    // HOME is the installation's temporary drive.
    std::ofstream(inst.drive_c() / ".bashrc") << "PS1='mine> '\nFROM_BASHRC=yes\n";
    const ShellRun run = RunWithShell(
        inst,
        "Enter\nF5\ntext echo \"rc=$FROM_BASHRC\"; test -e /proc/$$/fd/3 || echo no fd 3; exit\n"
        "Enter\nEsc\ntext j\n",
        {{"SHELL", c.shell}});
    EXPECT_EQ(run.result.exit_code, 0) << c.shell << run.result.err;
    EXPECT_NE(run.text_screen.find("(spindex)"), std::string::npos) << c.shell << run.text_screen;
    EXPECT_EQ(run.text_screen.find("mine> "), std::string::npos) << c.shell << run.text_screen;
    EXPECT_NE(run.text_screen.find(std::string("\nrc=") + c.from_bashrc + "\nno fd 3\n"), std::string::npos)
        << c.shell << run.text_screen;
  }
}

TEST(ShellProgram, BackFromTheShellTheBrowseScreenIsWholeAgain) {
  Installation inst;
  const RunResult before = inst.Run("spinax.EXE", {}, "Enter\n");
  const RunResult after = inst.Run("spinax.EXE", {}, "Enter\nF5\ntext exit\nEnter\n");
  EXPECT_EQ(before.exit_code, 99);
  EXPECT_EQ(after.exit_code, 99);
  ASSERT_TRUE(before.has_screen && after.has_screen);
  // Map, status line and the key bar with its panel, as before the shell.
  EXPECT_TRUE(before.screen.pixels == after.screen.pixels);
  EXPECT_TRUE(before.screen.dac == after.screen.dac);
}

TEST(ShellProgram, ASecondSpinaxFromTheShellRefusesWithExitTwo) {
  Installation inst;
  const ShellRun run =
      RunWithShell(inst, "Enter\nF5\ntext ./spinax.EXE; echo \"code=$?\"; exit\nEnter\nEsc\ntext j\n");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_NE(run.text_screen.find("SPINAX läuft schon"), std::string::npos) << run.text_screen;
  EXPECT_NE(run.text_screen.find("\ncode=2\n"), std::string::npos) << run.text_screen;
}

TEST(ShellProgram, AScriptEndingInTheShellLeavesTheTextScreenAsTheScreenshot) {
  Installation inst;
  const ShellRun run = RunWithShell(inst, "Enter\nF5\ntext echo waiting\nEnter\n");
  EXPECT_EQ(run.result.exit_code, 99);
  ASSERT_TRUE(run.result.has_screen);
  // The text screen: grey letters on black between black bars, none of
  // the browse screen's brown.
  int grey = 0, brown = 0;
  for (uint8_t p : run.result.screen.pixels) {
    grey += p == 7;
    brown += p == 6;
  }
  EXPECT_GT(grey, 100);
  EXPECT_EQ(brown, 0);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(run.result.screen.pixels[static_cast<size_t>(x)], 0);
  EXPECT_NE(run.text_screen.find("\nwaiting\n"), std::string::npos) << run.text_screen;
}

}  // namespace
}  // namespace spx::testing
