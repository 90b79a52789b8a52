// SPINAX on its sample installation: start-up cases, browsing, the quit
// and recovery questions, key recording and replay.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "base/settings.h"
#include "spinax/spinax.h"
#include "platform/headless/headless_machine.h"
#include "store/plant_record.h"
#include "tests/support/installation.h"
#include "ui/graphics.h"
#include "ui/pcx.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;

int Records(const Installation& inst) {
  return static_cast<int>(fs::file_size(inst.Path("spinax.DAT")) / store::PlantRecord::kSize);
}

bool HasTone(const RunResult& r, unsigned hz, unsigned ms) {
  for (const auto& [h, m] : r.tones)
    if (h == hz && m == ms) return true;
  return false;
}

TEST(Browse, QuitQuestionAnswers) {
  Installation inst;
  struct Case {
    const char* input;
    int exit_code;
  } cases[] = {
      {"Enter\nEsc\ntext j\n", 0},   // the title's key, then yes
      {"Enter\nEsc\ntext J\n", 0},
      {"Enter\nEsc\nEsc\n", 0},      // Esc answers yes too
      {"Enter\nEsc\ntext n\n", 99},  // anything else goes on browsing
      {"Enter\nEsc\nclick 250 265\n", 0},  // the Yes button
      {"Enter\nEsc\nclick 350 265\n", 99},  // the No button
  };
  for (const Case& k : cases) {
    const RunResult r = inst.Run("spinax.EXE", {}, k.input);
    EXPECT_EQ(r.exit_code, k.exit_code) << k.input << r.err << r.out;
    EXPECT_TRUE(HasTone(r, 1000, 50)) << k.input;  // before the answer
  }
}

TEST(Browse, MovesAreClampedWithTheirTones) {
  Installation inst;
  // Up and PgUp on the first record: the refusal beep, no move.
  RunResult r = inst.Run("spinax.EXE", {}, "Enter\nUp\nPgUp\n");
  EXPECT_EQ(r.exit_code, 99);
  int refusals = 0;
  for (const auto& t : r.tones) refusals += t == std::pair<unsigned, unsigned>{1000, 50};
  EXPECT_EQ(refusals, 2);
  // Down past the last record reads the last one with the short warning.
  r = inst.Run("spinax.EXE", {}, "Enter\nEnd\nDown\n");
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_TRUE(HasTone(r, 1000, 100));
  // End and Home, and the same screen as getting there step by step.
  const RunResult by_end = inst.Run("spinax.EXE", {}, "Enter\nEnd\n");
  const std::string downs = "Enter\nDown*" + std::to_string(Records(inst) - 1) + "\n";
  const RunResult by_downs = inst.Run("spinax.EXE", {}, downs);
  ASSERT_TRUE(by_end.has_screen && by_downs.has_screen);
  EXPECT_EQ(by_end.screen.pixels, by_downs.screen.pixels);
  const RunResult home = inst.Run("spinax.EXE", {}, "Enter\nEnd\nHome\n");
  const RunResult first = inst.Run("spinax.EXE", {}, "Enter\n");
  EXPECT_EQ(home.screen.pixels, first.screen.pixels);
  EXPECT_NE(home.screen.pixels, by_end.screen.pixels);
}

TEST(Browse, MouseOnTheKeyBarScrollButtonsAndCard) {
  Installation inst;
  const RunResult down_key = inst.Run("spinax.EXE", {}, "Enter\nDown\n");
  const RunResult down_click = inst.Run("spinax.EXE", {}, "Enter\nclick 600 460\n");
  EXPECT_EQ(down_click.screen.pixels, down_key.screen.pixels);
  // F1 by click opens the help window; a key closes it again.
  const RunResult help = inst.Run("spinax.EXE", {}, "Enter\nclick 600 20\n");
  const RunResult plain = inst.Run("spinax.EXE", {}, "Enter\n");
  EXPECT_NE(help.screen.pixels, plain.screen.pixels);
  EXPECT_EQ(help.screen.pixels[430 * 640 + 475], 7);  // the window's grey body
  const RunResult closed = inst.Run("spinax.EXE", {}, "Enter\nclick 600 20\ntext x\n");
  EXPECT_EQ(closed.screen.pixels, plain.screen.pixels);
  // ESC on the key bar asks the quit question.
  EXPECT_EQ(inst.Run("spinax.EXE", {}, "Enter\nclick 600 370\ntext j\n").exit_code, 0);
  // A click on the map is Enter: the picture viewer, which asks for the
  // plant's Photo-CD (no drive F: here) with the question's tone.
  const RunResult card = inst.Run("spinax.EXE", {}, "Enter\nclick 100 100\n");
  EXPECT_TRUE(HasTone(card, 1000, 50));
}

TEST(Browse, RecordedKeysReplayTheSameSession) {
  Installation inst;
  // The title's key is recorded too, and a replay, which skips the title's
  // pause, hands it to the browse screen: Home there keeps the session.
  const RunResult rec = inst.Run("spinax.EXE", {"/write"}, "Home\nDown\nDown\nEsc\ntext j\n");
  EXPECT_EQ(rec.exit_code, 0) << rec.err;
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.kbd"), std::string("QZ\xc7\xd0\xd0\x1bj", 7));
  const RunResult replay = inst.Run("spinax.EXE", {"spinax.kbd", "0"}, "");
  EXPECT_EQ(replay.exit_code, 0) << replay.err;
  ASSERT_TRUE(replay.has_screen && rec.has_screen);
  EXPECT_EQ(replay.screen.pixels, rec.screen.pixels);  // the third record, as recorded
  // A file without the signature is ignored: a normal start.
  inst.drive_c().Write("SPINDEX/other.kbd", "XY\x1bj");
  EXPECT_EQ(inst.Run("spinax.EXE", {"other.kbd", "abc"}, "Enter\nEsc\ntext j\n").exit_code, 0);
  // The recording file cannot be created: exit 6.
  fs::remove(inst.Path("spinax.kbd"));
  fs::create_directory(inst.Path("spinax.kbd"));
  const RunResult no_file = inst.Run("spinax.EXE", {"/write"}, "Enter\n");
  EXPECT_EQ(no_file.exit_code, 6);
}

TEST(StartUp, FatalCasesAndTheirExitCodes) {
  struct Case {
    const char* what;
    std::function<void(const Installation&)> damage;
    std::map<std::string, std::string> env;
    int exit_code;
    std::string out;  // start of the text output, when it is fixed
  } cases[] = {
      {"settings one byte short",
       [](const Installation& i) { fs::resize_file(i.Path("SPINAX.CFG"), 326); }, {}, 8,
       "Error loading SPINAX.CFG, run SETUP\a\n"},
      {"no settings", [](const Installation& i) { fs::remove(i.Path("SPINAX.CFG")); }, {}, 8,
       "Error loading SPINAX.CFG, run SETUP\a\n"},
      {"text table one byte short",
       [](const Installation& i) { fs::resize_file(i.Path("spinax.HLP"), 9690); }, {}, 5,
       "Error loading SPINAX.HLP\a\n"},
      {"no family table", [](const Installation& i) { fs::remove(i.Path("spinax.FAM")); }, {}, 5,
       "Error loading SPINAX.FAM\a\n"},
      {"inside its own shell", [](const Installation&) {}, {{"PROMPT", "(spindex) $p$g"}}, 2, ""},
      {"collection of 65 bytes",
       [](const Installation& i) { fs::resize_file(i.Path("spinax.DAT"), 65); }, {}, 7, ""},
      {"empty collection",
       [](const Installation& i) { fs::resize_file(i.Path("spinax.DAT"), 0); }, {}, 7, ""},
      {"no collection", [](const Installation& i) { fs::remove(i.Path("spinax.DAT")); }, {}, 7, ""},
  };
  for (const Case& k : cases) {
    Installation inst;
    k.damage(inst);
    // Past the title an unusable collection opens the import's file name:
    // Esc there ends the program.
    const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nEsc\n", k.env);
    EXPECT_EQ(r.exit_code, k.exit_code) << k.what << "\n" << r.out << r.err;
    if (!k.out.empty()) {
      EXPECT_EQ(r.out, k.out) << k.what;
    }
    EXPECT_FALSE(r.out.empty()) << k.what;
  }
}

TEST(StartUp, ADamagedCollectionSoundsTheAlarm) {
  Installation inst;
  fs::resize_file(inst.Path("spinax.DAT"), 65);
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nEsc\n");
  EXPECT_EQ(r.exit_code, 7);
  EXPECT_TRUE(HasTone(r, 400, 500));
  // The file is left as it was.
  EXPECT_EQ(fs::file_size(inst.Path("spinax.DAT")), 65u);
}

TEST(StartUp, TheRecoveryQuestionAfterAnInterruptedRun) {
  for (bool yes : {true, false}) {
    Installation inst;
    const std::string original = inst.drive_c().Read("SPINDEX/spinax.DAT");
    // A working copy of the first two plants, left behind by a run that died.
    inst.drive_c().Write("SPINDEX/SPINAX.$AT", original.substr(0, 2 * 66));
    inst.drive_c().Write("SPINDEX/SPINAX.$DX", inst.drive_c().Read("SPINDEX/spinax.IDX"));
    inst.drive_c().Write("SPINDEX/SPINAX.$NF", inst.drive_c().Read("SPINDEX/spinax.INF"));
    // The answer, the title's key, then quit.
    const RunResult r = inst.Run("spinax.EXE", {}, yes ? "text j\nEnter\nEsc\ntext j\n" : "text n\nEnter\nEsc\ntext j\n");
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    EXPECT_TRUE(HasTone(r, 800, 200));
    EXPECT_FALSE(fs::exists(inst.Path("SPINAX.$AT")));
    EXPECT_FALSE(fs::exists(inst.Path("SPINAX.$DX")));
    EXPECT_FALSE(fs::exists(inst.Path("SPINAX.$NF")));
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), yes ? original.substr(0, 2 * 66) : original);
  }
  // In a replay the working copy is left alone.
  Installation inst;
  inst.drive_c().Write("SPINDEX/SPINAX.$AT", inst.drive_c().Read("SPINDEX/spinax.DAT"));
  inst.drive_c().Write("SPINDEX/go.kbd", "QZ\x1bj");
  EXPECT_EQ(inst.Run("spinax.EXE", {"go.kbd", "0"}, "").exit_code, 0);
  EXPECT_TRUE(fs::exists(inst.Path("SPINAX.$AT")));
}

TEST(StartUp, MissingInfoFilesAreRebuiltFromTheCollection) {
  Installation inst;
  fs::remove(inst.Path("spinax.IDX"));
  fs::remove(inst.Path("spinax.INF"));
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_TRUE(HasTone(r, 800, 200));
  // One record per plant number, and every plant's number marked.
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string idx = inst.drive_c().Read("SPINDEX/SPINAX.IDX");
  ASSERT_EQ(idx.size(), 1024u);
  int highest = 0;
  for (size_t i = 0; i + 66 <= dat.size(); i += 66) {
    const auto p = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + i);
    const int n = p.InfoNumber();
    highest = std::max(highest, n);
    EXPECT_TRUE((static_cast<uint8_t>(idx[static_cast<size_t>(n / 8)]) >> (n % 8)) & 1) << n;
  }
  EXPECT_EQ(fs::file_size(inst.Path("SPINAX.INF")), static_cast<uintmax_t>(highest) * 199);
}

// A plant whose number lies past the bitmap (a damaged record) has no
// place in the info files: the rebuild gives it no notes record and marks
// nothing for it, and the other plants get theirs as always.
TEST(StartUp, ARebuildPassesAPlantNumberPastTheBitmapBy) {
  Installation inst;
  std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  auto p = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()));
  p.IDENT = 9000;
  p.Encode(reinterpret_cast<uint8_t*>(dat.data()));
  inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
  fs::remove(inst.Path("spinax.IDX"));
  fs::remove(inst.Path("spinax.INF"));
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
  int highest = 0;
  for (size_t i = 66; i + 66 <= dat.size(); i += 66)
    highest = std::max<int>(highest, store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + i).InfoNumber());
  EXPECT_EQ(fs::file_size(inst.Path("SPINAX.INF")), static_cast<uintmax_t>(highest) * 199);
  EXPECT_EQ(fs::file_size(inst.Path("SPINAX.IDX")), 1024u);
}

TEST(StartUp, TheJumpIndexIsKeptAcrossRunsAndDroppedAfterAReplay) {
  Installation inst;
  std::string ind(203, '\xff');
  ind[0] = 1;  // valid
  ind[1] = 0;  // by genus
  ind[2] = 0;
  inst.drive_c().Write("SPINDEX/SPINAX.IND", ind);
  EXPECT_EQ(inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n").exit_code, 0);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.IND"), ind);
  // A replay does not trust the stored order.
  inst.drive_c().Write("SPINDEX/go.kbd", "QZ\x1bj");
  EXPECT_EQ(inst.Run("spinax.EXE", {"go.kbd", "0"}, "").exit_code, 0);
  const std::string after = inst.drive_c().Read("SPINDEX/SPINAX.IND");
  ASSERT_EQ(after.size(), 203u);
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(after[1], 0);
}

TEST(StartUp, TerminationEndsTheProgramThroughItsExitChain) {
  Installation inst;
  // The window program on SDL's offscreen driver, left waiting at the title.
  // Without its info bitmap it creates an empty SPINAX.IDX at start-up.
  fs::remove(inst.Path("spinax.IDX"));
  // The program takes SIGTERM itself from the moment it opens its window,
  // after the info files and just before the title; sent then, the signal
  // ends it at the title's pause. (SPINAX.IDX appears before that, while
  // SIGTERM still kills outright.)
  std::uintmax_t bitmap_when_sent = 1;
  const auto at_title = [&](int pid) {
    if (!TakesSignal(pid, SIGTERM)) return false;
    std::error_code missing;
    bitmap_when_sent = fs::file_size(inst.Path("SPINAX.IDX"), missing);
    return true;
  };
  // (SDL's drivers keep memory to the end, which the leak checker would
  // report in a sanitizer build.)
  const RunResult r = inst.Run("spinax.EXE", {}, "",
                               {{"SPINAX_VIDEO", ""}, {"SDL_VIDEODRIVER", "offscreen"},
                                {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                               "", at_title);
  ASSERT_TRUE(r.ready) << r.err;
  EXPECT_EQ(r.exit_code, 128 + 15) << r.err;
  // The info bitmap, still empty when the signal came, was written on the
  // way out: all 1024 bytes, no plant number marked yet.
  EXPECT_EQ(bitmap_when_sent, 0u);
  const std::string bitmap = inst.drive_c().Read("SPINDEX/SPINAX.IDX");
  EXPECT_EQ(bitmap.size(), 1024u);
  EXPECT_EQ(bitmap.find_first_not_of('\0'), std::string::npos);
}

TEST(StartUp, TempDirFromTheEnvironment) {
  Installation inst;
  struct Case {
    std::string temp;
    std::string dir;
  } cases[] = {
      {"", "C:\\"},
      {"D:\\TMP", "D:\\TMP\\"},
      {"D:\\TMP\\", "D:\\TMP\\"},
      {inst.drive_c() / "SPINDEX", "C:\\SPINDEX\\"},  // a host path, by its DOS name
      {"C:\\" + std::string(45, 'T'), "C:\\" + std::string(36, 'T') + "\\"},  // cut to 40
  };
  for (const Case& k : cases) {
    platform::Environment env{{"SPINAX_DRIVE_C", inst.drive_c().path()}};
    if (!k.temp.empty()) env["TEMP"] = k.temp;
    platform::HeadlessMachine m(env);
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    spinax::Spinax spinax(m);
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
    spinax.SetUpModules();
    spinax.StartUp({});
    EXPECT_EQ(spinax.state.TempDir, k.dir) << k.temp;
    m.RunExitChain();
  }
}

// The colour indices of a rectangle as hex digits, one text line a row.
std::string Region(const platform::Vga& screen, int x, int y, int w, int h) {
  std::string out;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) out += "0123456789ABCDEF"[screen.pixels[static_cast<size_t>((y + r) * 640 + x + c)] & 15];
    out += '\n';
  }
  return out;
}

TEST(StartUp, TitleShowsTheVersionLine) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, "");
  EXPECT_EQ(r.exit_code, 99);
  ASSERT_TRUE(r.has_screen) << r.err;
  // The line as it should be, drawn here over the installation's own title
  // picture: the settings' version text at size 2, a black shadow three
  // pixels right and down, white on top.
  platform::Environment env{{"SPINAX_DRIVE_C", inst.drive_c().path()}};
  if (const char* fonts = std::getenv("SPINAX_FONT_DIR")) env["SPINAX_FONT_DIR"] = fonts;
  platform::HeadlessMachine m(env);
  ui::Graphics g(m);
  ASSERT_EQ(g.RegisterDriver(), ui::gr::kOk) << g.driver_error();
  ASSERT_EQ(g.InitGraph(), ui::gr::kOk);
  ASSERT_EQ(ui::DecodePcxPicture(g, m.files, "C:\\SPINDEX\\SPINAX.T"), ui::PcxError::kNone);
  base::ConfigRecord config;
  ASSERT_TRUE(base::LoadSettings(m.files, &config, "C:\\SPINDEX\\SPINAX.CFG").ok());
  const std::string version = config.VersionText.str();
  ASSERT_FALSE(version.empty());
  g.SetTextStyle(0, 0, 2);
  g.SetColor(ui::colour::kBlack);
  g.OutTextXY(133, 223, version);
  g.SetColor(ui::colour::kWhite);
  g.OutTextXY(130, 220, version);
  // The line with its shadow and a margin of picture all round.
  const int x = 126, y = 216, w = 16 * static_cast<int>(version.size()) + 11, h = 27;
  EXPECT_EQ(Region(r.screen, x, y, w, h), Region(m.vga, x, y, w, h));
}

// The key bar column, as Region gives it.
std::string KeyBar(const platform::Vga& screen) { return Region(screen, 569, 0, 71, 480); }

TEST(Browse, BackFromAWindowTheKeyBarIsTheBrowseScreens) {
  Installation inst;
  const RunResult clean = inst.Run("spinax.EXE", {}, "Enter\n");
  ASSERT_TRUE(clean.has_screen) << clean.err;
  struct Case {
    const char* what;
    const char* keys;  // after the title's key
  } cases[] = {
      {"the record editor left with Enter", "F2\nEnter\n"},
      {"the record editor left with Esc", "F2\nEsc\n"},
      {"an export", "F3\ntext w\nEnter\n"},
      // The export's table in place of the collection, without a working copy.
      {"an import", "F3\ntext w\nEnter\nF3\ntext r\nEnter\ntext n\n"},
  };
  for (const Case& k : cases) {
    Installation run;
    const RunResult r = run.Run("spinax.EXE", {}, std::string("Enter\n") + k.keys);
    EXPECT_EQ(r.exit_code, 99) << k.what << r.err;
    ASSERT_TRUE(r.has_screen) << k.what;
    EXPECT_EQ(KeyBar(r.screen), KeyBar(clean.screen)) << k.what;
  }
}

// Esc cancels a window: back on the browse screen, the plant shown as it
// was, and the program waits for the next key (it ends only through its
// quit question).
TEST(Browse, EscInAnyWindowGoesBackToThePlant) {
  Installation inst;
  const std::string third_plant = "Enter\nDown\nDown\n";
  const RunResult clean = inst.Run("spinax.EXE", {}, third_plant);
  ASSERT_TRUE(clean.has_screen) << clean.err;
  struct Case {
    const char* window;
    const char* keys;  // open it (and leave what it opened); then Esc
  } cases[] = {
      {"help", "F1\n"},
      {"record editor", "F2\n"},
      {"record editor's dictionary", "F2\nF6\nEsc\n"},
      {"record editor's notes", "F2\nF7\nEsc\n"},
      {"data exchange", "F3\n"},
      {"data exchange's help", "F3\nF1\nEsc\n"},
      {"data exchange's directory", "F3\nF2\nEsc\n"},
      {"data exchange's format switch", "F3\nF4\nEsc\n"},
      {"export's file name", "F3\ntext w\n"},
      {"import's file name, replacing", "F3\ntext r\n"},
      {"import's file name, appending", "F3\ntext a\n"},
      // After an export to have a table to read.
      {"import's working copy question", "F3\ntext w\nEnter\nF3\ntext a\nEnter\n"},
      {"lists", "F4\n"},
      {"list's print formats", "F4\nF2\nEsc\n"},
      {"list's selection", "F4\nF3\nEsc\n"},
      {"list's export", "F4\nF4\nEsc\n"},
      {"search", "F6\n"},
      {"information", "F7\n"},
      {"map objects", "F8\n"},
      {"Photo-CD question of the picture", "Enter\n"},
      {"quick find by name", "text k\n"},
      {"quick find by number", "text 7\n"},
      {"quick find by plant number", "text #\n"},
  };
  for (const Case& k : cases) {
    Installation run;
    const RunResult r = run.Run("spinax.EXE", {}, third_plant + k.keys + "Esc\n");
    EXPECT_EQ(r.exit_code, 99) << k.window << r.err;
    ASSERT_TRUE(r.has_screen) << k.window;
    EXPECT_TRUE(r.screen.pixels == clean.screen.pixels) << k.window;
  }
}

}  // namespace
}  // namespace spx::testing
