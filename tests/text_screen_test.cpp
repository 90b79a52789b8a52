// The text screen (libvterm) and programs started on it on a pseudo-
// terminal: what they print, the keys they hear, results of failed starts,
// and the headless script's keys split between the program and SPINAX.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/font.h"
#include "platform/headless/headless_machine.h"
#include "platform/pty_program.h"
#include "platform/text_terminal.h"
#include "tests/support/temp_dir.h"

namespace spx::platform {
namespace {

using Kind = InputEvent::Kind;

std::string Row(const TextTerminal& t, int row) { return t.RowsUtf8()[static_cast<size_t>(row)]; }

// No child of the test is left, reaped or not.
bool NoChildLeft() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(TextTerminal, KeepsTextColoursAndLinesAsATerminalWould) {
  TextTerminal t;
  t.Feed("plain\r\n\x1b[31mred\x1b[0m \x1b[1;44mbold on blue\x1b[0m \x1b[7mrev\x1b[0m");
  EXPECT_EQ(Row(t, 0), "plain");
  EXPECT_EQ(Row(t, 1), "red bold on blue rev");
  EXPECT_EQ(t.CellAt(1, 0).fg, 4);   // ANSI red is VGA colour 4
  EXPECT_EQ(t.CellAt(1, 0).bg, 0);
  EXPECT_EQ(t.CellAt(1, 4).fg, 15);  // bold white on blue
  EXPECT_EQ(t.CellAt(1, 4).bg, 1);
  EXPECT_EQ(t.CellAt(1, 17).fg, 0);  // reversed: black on light grey
  EXPECT_EQ(t.CellAt(1, 17).bg, 7);
  EXPECT_EQ(t.CellAt(0, 0).fg, 7);   // the default colours
  // A full-screen program's cursor addressing and clearing.
  t.Feed("\x1b[2J\x1b[25;75Hend");
  EXPECT_EQ(Row(t, 0), "");
  EXPECT_EQ(Row(t, 24), std::string(74, ' ') + "end");
  EXPECT_EQ(t.cursor_row(), 24);
  EXPECT_EQ(t.cursor_column(), 77);
  t.Clear();
  EXPECT_EQ(Row(t, 24), "");
  EXPECT_EQ(t.cursor_row(), 0);
}

TEST(TextTerminal, SpinaxLinesAreCodePage437AndStartAtTheLeft) {
  TextTerminal t;
  t.WriteCp437("\nZur\x81" "ck zu SPINAX mit EXIT\a\nnext");
  EXPECT_EQ(Row(t, 0), "");
  EXPECT_EQ(Row(t, 1), "Zurück zu SPINAX mit EXIT");
  EXPECT_EQ(Row(t, 2), "next");
}

TEST(TextTerminal, KeysReachTheProgramAsTheTerminalSendsThem) {
  struct Case {
    KeyStroke key;
    std::string bytes;
  } cases[] = {
      {{13, scan::kEnter}, "\r"},        {{8, scan::kBackspace}, "\x7f"},
      {{9, scan::kTab}, "\t"},           {{0, scan::kTab}, "\x1b[Z"},
      {{27, scan::kEsc}, "\x1b"},        {{'a', 30}, "a"},
      {{0x84, 40}, "ä"},                 {{3, 46}, "\x03"},  // Ctrl+C
      {{0, scan::kUp}, "\x1b[A"},        {{0, scan::kDel}, "\x1b[3~"},
      {{0, scan::kPgDn}, "\x1b[6~"},     {{0, scan::kF1}, "\x1bOP"},
      {{0, scan::kF10}, "\x1b[21~"},     {{0, 45}, "\x1bx"},  // Alt+X
      {{0, 129}, "\x1b" "0"},            {{0, 200}, ""},      // a key no terminal has
  };
  TextTerminal t;
  for (const Case& c : cases) EXPECT_EQ(t.KeyBytes(c.key), c.bytes) << int(c.key.ch) << " " << int(c.key.scan);
}

TEST(TextTerminal, AnswersWhatTerminalsAnswerAndTellsTheQuestionsLeftOpen) {
  struct Case {
    std::string output;
    std::string answer;
    bool left_open;
  } cases[] = {
      {"\x05", TextTerminal::kAnswerback, false},                       // ENQ
      {"\x1b[>c", "\x1b[>0;100;0c", false},                            // secondary attributes
      {"\x1b[c", "\x1b[?1;2c", false},                                 // primary attributes
      {"\x1b[6n", "\x1b[1;1R", false},                                 // the cursor
      {"\x1b]11;?\x1b\\", "\x1b]11;rgb:0000/0000/0000\x1b\\", false},  // background, black
      {"\x1b]10;?\x07", "\x1b]10;rgb:aaaa/aaaa/aaaa\x07", false},     // text, light grey
      // The palette: the text mode's colours in ANSI order, xterm's cube
      // and grey ramp above them.
      {"\x1b]4;0;?\x07", "\x1b]4;0;rgb:0000/0000/0000\x07", false},
      {"\x1b]4;1;?\x1b\\", "\x1b]4;1;rgb:aaaa/0000/0000\x1b\\", false},  // red
      {"\x1b]4;3;?\x07", "\x1b]4;3;rgb:aaaa/5555/0000\x07", false},        // brown
      {"\x1b]4;12;?\x07", "\x1b]4;12;rgb:5555/5555/ffff\x07", false},      // light blue
      {"\x1b]4;87;?\x07", "\x1b]4;87;rgb:5f5f/ffff/ffff\x07", false},
      {"\x1b]4;255;?\x07", "\x1b]4;255;rgb:eeee/eeee/eeee\x07", false},
      {"\x1b]4;7;?;8;?\x07", "\x1b]4;7;rgb:aaaa/aaaa/aaaa\x07\x1b]4;8;rgb:5555/5555/5555\x07", false},
      {"\x1b]4;256;?\x07", "", true},                                  // no such colour
      {"\x1b[18t", "", true},                                          // the text area's size
      {"\x1bP+q544e\x1b\\", "", true},                                 // a terminfo entry
      {"\x1b[>c\x1b[18t", "\x1b[>0;100;0c", true},                     // one of two left open
      {"\x1b[18t\x1b[>c", "\x1b[>0;100;0c", true},
      // Settings ask nothing.
      {"\x1b[8;25;80t", "", false},
      {"\x1b[>2t", "", false},  // a title setting, with a leader
      {"\x1b[99999999999t", "", false},
      {"\x1b]4;1;rgb:b1/17/17\x1b\\", "", false},
      {"\x1b]0;why?\x07", "", true},  // a title with a question mark counts, to be safe
      {"plain text", "", false},
  };
  for (const Case& c : cases) {
    TextTerminal t;
    EXPECT_EQ(t.Feed(c.output), c.left_open) << c.output;
    EXPECT_EQ(t.TakeReplies(), c.answer) << c.output;
  }
  // A question that a read cuts off is answered once its rest comes.
  TextTerminal t;
  EXPECT_FALSE(t.Feed("\x1b]11;"));
  EXPECT_FALSE(t.Feed("?\x07"));
  EXPECT_EQ(t.TakeReplies(), "\x1b]11;rgb:0000/0000/0000\x07");
  EXPECT_FALSE(t.Feed("text \x1b]10;?\x1b"));
  EXPECT_FALSE(t.Feed("\\"));
  EXPECT_EQ(t.TakeReplies(), "\x1b]10;rgb:aaaa/aaaa/aaaa\x1b\\");
  EXPECT_FALSE(t.Feed("\x1b["));
  EXPECT_TRUE(t.Feed("18t"));
  EXPECT_EQ(Row(t, 0), "text");
  // SPINAX's own lines ask nobody anything.
  t.WriteCp437("\x05\x1b[c");
  EXPECT_EQ(t.TakeReplies(), "");
}

TEST(TextTerminal, DrawsItsCellsInTheConsoleFontBetweenBars) {
  Font8x16 font{};
  std::string error;
  ASSERT_TRUE(LoadFont8x16(kDefaultFontDir, &font, &error)) << error;
  TextTerminal t;
  t.Feed("\x1b[33;41mA");
  auto pixels = std::make_unique<std::array<uint8_t, 640 * 480>>();
  t.Draw(font, pixels.get());
  const auto at = [&](int x, int y) { return (*pixels)[static_cast<size_t>(y * 640 + x)]; };
  // The 'A' of the font in brown (ANSI yellow) on red at the top left of
  // the 640x400 text area, 40 rows down.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(at(x, 40 + y), (font['A'][static_cast<size_t>(y)] & (0x80 >> x)) ? 6 : 4) << x << "," << y;
  EXPECT_EQ(at(0, 39), 0);  // the bar above
  // The cursor, an underline in the next cell.
  EXPECT_EQ(at(8, 40 + 15), 7);
  EXPECT_EQ(at(8, 40 + 13), 0);
}

struct Fixture : ::testing::Test {
  testing::TempDir dir;
  Environment Env() const { return {{"SPINAX_DRIVE_C", dir.path()}, {"PATH", "/usr/bin:/bin"}}; }
  ProgramRun Shell(const std::string& command) const {
    return ProgramRun{{"/bin/sh", "-c", command}, dir.path(), {{"PATH", "/usr/bin:/bin"}}};
  }
  void TearDown() override { EXPECT_TRUE(NoChildLeft()); }
};

using ProgramOnTerminal = Fixture;

TEST_F(ProgramOnTerminal, ItsOutputLandsOnTheTextScreen) {
  HeadlessMachine m(Env());
  m.WriteText("SPINAX line\n");
  int code = -1;
  EXPECT_EQ(m.RunProgram(Shell("printf 'hello\\n'; tput cols; echo $TERM; pwd; echo $SPINAX_TERMINAL; exit 3"), &code),
            0);
  EXPECT_EQ(code, 3);
  const auto rows = m.text_screen().RowsUtf8();
  EXPECT_EQ(rows[0], "SPINAX line");
  EXPECT_EQ(rows[1], "hello");
  EXPECT_EQ(rows[2], "80");
  EXPECT_EQ(rows[3], TextTerminal::kTermName);
  EXPECT_EQ(rows[4], dir.path());
  EXPECT_EQ(rows[5], TextTerminal::kScreenName);  // the editor's colours go by it
  EXPECT_TRUE(m.script_empty());
}

TEST_F(ProgramOnTerminal, ItHearsTheTerminalsAnswers) {
  HeadlessMachine m(Env());
  // The answerback, the secondary device attributes and the background
  // colour, read back without echo and shown with ESC and BEL made visible.
  EXPECT_EQ(m.RunProgram(Shell("stty raw -echo; printf '\\005\\033[>c\\033]11;?\\007';"
                               "dd bs=1 count=41 2>/dev/null | tr '\\033\\007' 'EB'; stty sane")),
            0);
  EXPECT_EQ(m.text_screen().RowsUtf8()[0],
            std::string(TextTerminal::kAnswerback) + "E[>0;100;0cE]11;rgb:0000/0000/0000B");
}

#ifdef SPINAXED_EXE
// The palette's answers taken out of what the screen sends back.
std::string WithoutPalette(std::string replies) {
  for (size_t at; (at = replies.find("\x1b]4;")) != std::string::npos;) {
    const size_t end = replies.find_first_of("\x07\x1b", at + 1);
    replies.erase(at, end == std::string::npos ? std::string::npos : end - at + (replies[end] == '\x07' ? 1 : 2));
  }
  return replies;
}

// SPINAXED as SPINAX starts it on the text screen: the questions of its
// library at the start all have their answers, none left for it to wait
// out, and it draws in the colours it has on a screen whose palette stays
// unknown.
TEST_F(ProgramOnTerminal, TheEditorsStartLeavesNoQuestionOpenAndKeepsItsColours) {
  std::ofstream(dir.path() + "/NOTE.TXT") << "Zeile eins\r\nZeile zwei\r\n";
  const ProgramRun run{{SPINAXED_EXE, "NOTE.TXT"},
                       dir.path(),
                       {{"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}, {"HOME", dir.path()},
                        {"TERM", TextTerminal::kTermName}, {"COLUMNS", "80"}, {"LINES", "25"},
                        {TextTerminal::kScreenVariable, TextTerminal::kScreenName}}};
  // The first screen (the cells and their colours) and the questions left
  // open until it came.
  const auto first_screen = [&run](bool palette_answered, int* left_open) {
    PtyProgram program;
    TextTerminal screen;
    *left_open = 0;
    EXPECT_EQ(program.Start(run, TextTerminal::kRows, TextTerminal::kColumns), 0);
    using Clock = std::chrono::steady_clock;
    const auto give_up = Clock::now() + std::chrono::seconds(10);
    auto last_output = Clock::now();
    bool shown = false;
    while (Clock::now() < give_up && !program.Ended() &&
           !(shown && Clock::now() - last_output > std::chrono::milliseconds(500))) {
      std::string out;
      program.ReadOutput(20, &out);
      if (out.empty()) continue;
      last_output = Clock::now();
      if (screen.Feed(out)) ++*left_open;
      const std::string replies = screen.TakeReplies();
      program.Write(palette_answered ? replies : WithoutPalette(replies));
      const auto rows = screen.RowsUtf8();
      shown = rows[0].find("File") != std::string::npos && rows[4].find("Zeile zwei") != std::string::npos &&
              rows[24].find("F10") != std::string::npos;
    }
    program.HangUp();
    EXPECT_TRUE(shown);
    std::string cells;
    for (int r = 0; r < TextTerminal::kRows; ++r)
      for (int c = 0; c < TextTerminal::kColumns; ++c) {
        const TextTerminal::Cell cell = screen.CellAt(r, c);
        cells += std::to_string(cell.ch) + "/" + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + " ";
      }
    return cells;
  };
  int left_open = 0, ignored = 0;
  const std::string answered = first_screen(true, &left_open);
  EXPECT_EQ(left_open, 0);
  // Without the palette's answers the library waits out colour 0 and
  // takes the screen for one of 8 colours.
  EXPECT_EQ(answered, first_screen(false, &ignored));
}
#endif

TEST_F(ProgramOnTerminal, AFailedStartGivesTheDosError) {
  HeadlessMachine m(Env());
  const std::string plain = dir / "plain.txt";
  std::ofstream(plain) << "not a program\n";
  ::chmod(plain.c_str(), 0644);
  struct Case {
    ProgramRun run;
    int result;
  } cases[] = {
      {{{dir / "missing"}, dir.path(), {}}, 2},
      {{{"no-such-command-anywhere"}, dir.path(), {{"PATH", "/usr/bin:/bin"}}}, 2},
      {{{plain}, dir.path(), {}}, 5},
      {{{"/bin/sh", "-c", "true"}, dir / "gone", {}}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(m.RunProgram(c.run), c.result) << c.run.argv[0];
}

TEST_F(ProgramOnTerminal, ScriptKeysGoToTheProgramOnlyWhileItWaitsAndTheRestStayForSpinax) {
  HeadlessMachine m(Env());
  // Two lines read, then the program ends; the keys after them are SPINAX's.
  m.Feed({{Kind::kKey, {'a', 30}}, {Kind::kKey, {'b', 48}}, {Kind::kKey, {13, scan::kEnter}},
          {Kind::kKey, {'c', 46}}, {Kind::kKey, {13, scan::kEnter}},
          {Kind::kKey, {0, scan::kF1}}, {Kind::kKey, {'x', 45}}});
  EXPECT_EQ(m.RunProgram(Shell("read one; read two; echo \"got $one $two\"")), 0);
  const auto rows = m.text_screen().RowsUtf8();
  EXPECT_EQ(rows[0], "ab");
  EXPECT_EQ(rows[1], "c");
  EXPECT_EQ(rows[2], "got ab c");
  EXPECT_EQ(m.ReadKey(), (KeyStroke{0, scan::kF1}));
  EXPECT_EQ(m.ReadKey(), (KeyStroke{'x', 45}));
}

TEST_F(ProgramOnTerminal, AProgramStillWaitingWhenTheScriptRunsOutIsHungUp) {
  const std::string shot = dir / "shot.png", log = dir / "text.txt";
  {
    HeadlessMachine m(Environment{{"SPINAX_DRIVE_C", dir.path()}, {"SPINAX_SCREENSHOT", shot},
                                  {"SPINAX_TEXT_SCREEN", log}});
    m.Feed({{Kind::kKey, {'y', 21}}, {Kind::kKey, {13, scan::kEnter}}});
    m.SetGraphicsMode(false);
    EXPECT_EQ(m.RunProgram(Shell("read a; echo \"first $a\"; read b; echo never")), 0);
    // The screenshot was taken then: the text screen, not the graphics.
    struct stat st {};
    EXPECT_EQ(::stat(shot.c_str(), &st), 0);
  }
  std::ifstream in(log);
  std::stringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  EXPECT_NE(text.find("first y\n"), std::string::npos);
  EXPECT_EQ(text.find("never"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

TEST_F(ProgramOnTerminal, AMouseEventEndsTheWaitingProgramAndStaysForSpinax) {
  HeadlessMachine m(Env());
  m.Feed({{Kind::kKey, {'q', 16}}, {Kind::kKey, {13, scan::kEnter}},
          {Kind::kClick, {}, 10, 20, 0, 0}});
  EXPECT_EQ(m.RunProgram(Shell("read a; read b")), 0);
  EXPECT_FALSE(m.script_empty());
  m.Idle();
  EXPECT_EQ(m.mouse.buttons, 1);
  EXPECT_EQ(m.mouse.x, 10);
}

TEST_F(ProgramOnTerminal, ItGetsNoneOfTheHeadlessRunsOwnFiles) {
  HeadlessMachine m(Env());
  ProgramRun run = Shell("echo \"[$SPINAX_INPUT$SPINAX_TONES$SPINAX_SCREENSHOT$SPINAX_TEXT_SCREEN][$KEEP]\"");
  run.env["SPINAX_TONES"] = "/x";
  run.env["SPINAX_INPUT"] = "/y";
  run.env["KEEP"] = "kept";
  EXPECT_EQ(m.RunProgram(run), 0);
  EXPECT_EQ(m.text_screen().RowsUtf8()[0], "[][kept]");
}

}  // namespace
}  // namespace spx::platform
