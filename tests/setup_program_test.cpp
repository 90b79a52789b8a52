// The installer and SETUP.EXE as the collector runs them: headless, from
// the build's distribution directory (or one made from it), into a fresh
// drive C:, the files they leave checked against the copy table.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "base/settings.h"
#include "platform/module_loader.h"
#include "setup/install_copy.h"
#include "platform/cp437.h"
#include "platform/headless/headless_machine.h"
#include "setup/setup.h"
#include "ui/graphics.h"
#include "tests/support/faults.h"
#include "tests/support/host_file.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAborted = "Installation abgebrochen!\n";
const std::string kIncomplete = "Dateien unvollst\xC3\xA4ndig\a\n";  // UTF-8 on the terminal
const std::string kCopyFailed = "Fehler beim Kopieren\a\n";

// The last words of an installation into the host directory `dir`.
std::string Installed(const std::string& dir) {
  return "Zum Starten geben Sie ein:\n  cd " + dir + "\n  ./spinax.EXE\n";
}

std::string Defaults() {
  const std::vector<uint8_t> b = base::ConfigRecord::Defaults().Bytes();
  return std::string(b.begin(), b.end());
}

// What is wrong with the installation in `dir`: a copy-table file that is
// not its distribution file byte for byte ("" when all are whole).
std::string CheckCopies(const fs::path& dist, const fs::path& dir, bool all_there) {
  for (const setup::CopyStep& step : setup::CopyTable()) {
    const fs::path target = dir / step.target;
    if (!fs::exists(target)) {
      if (all_there) return std::string(step.target) + " missing";
      continue;
    }
    if (ReadHostText(target) != ReadHostText(dist / step.source))
      return std::string(step.target) + " differs from " + step.source;
  }
  return "";
}

std::vector<std::string> HiddenFiles(const fs::path& dir) {
  std::vector<std::string> hidden;
  if (!fs::exists(dir)) return hidden;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') hidden.push_back(e.path().filename().string());
  return hidden;
}

// A distribution directory of links to the build's files, without `missing`
// and with `extra` files (relative name and bytes).
class MadeDistribution {
 public:
  explicit MadeDistribution(const std::string& missing = "",
                            const std::map<std::string, std::string>& extra = {}) {
    for (const auto& e : fs::directory_iterator(SPINAX_DIST_DIR)) {
      const std::string name = e.path().filename().string();
      if (name != missing && e.is_regular_file())
        fs::create_symlink(e.path(), fs::path(dir_.path()) / name);
    }
    for (const auto& [name, bytes] : extra) {
      fs::create_directories((fs::path(dir_.path()) / name).parent_path());
      // Not through a link: the build's own distribution stays as it is.
      fs::remove(fs::path(dir_.path()) / name);
      dir_.Write(name, bytes);
    }
  }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

size_t ErrorBeeps(const RunResult& r) {
  size_t n = 0;
  for (const auto& [hz, ms] : r.tones) n += hz == 1000 && ms == 50;
  return n;
}

bool EndsWithTheInstalledTune(const RunResult& r) {
  const size_t n = r.tones.size();
  return n >= 3 && r.tones[n - 3] == std::make_pair(400u, 250u) &&
         r.tones[n - 2] == std::make_pair(800u, 250u) &&
         r.tones[n - 1] == std::make_pair(1200u, 250u);
}

TEST(SetupProgram, AFreshInstallationHoldsEveryFileOfTheCopyTable) {
  const Installation inst(Installation::Start::kEmptyDrive);
  const RunResult r = inst.RunInstaller(Installation::kInstallKeys);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, Installed(inst.dir()));
  EXPECT_TRUE(EndsWithTheInstalledTune(r));
  EXPECT_EQ(ErrorBeeps(r), 0u);
  EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, inst.dir(), true), "");
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.CFG"), Defaults());
  EXPECT_TRUE(HiddenFiles(inst.dir()).empty());
  // The programs can be started where they were installed.
  for (const char* program : {"spinax.EXE", "SETUP.EXE"})
    EXPECT_NE(fs::status(fs::path(inst.dir()) / program).permissions() & fs::perms::owner_exec,
              fs::perms::none)
        << program;
  // Not one file more than the table, the settings, and the viewer, the
  // modules and the photo folders the distribution brings along.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(inst.dir()))
    names.insert(e.path().filename().string());
  size_t optional = fs::exists(fs::path(SPINAX_DIST_DIR) / "SPXVIEW.EXE") ? 1u : 0u;
  for (const char* module : platform::kModuleFiles) {
    if (!fs::exists(fs::path(SPINAX_DIST_DIR) / module)) continue;
    ++optional;
    // A module is loaded like a program is started.
    EXPECT_TRUE(ReadHostText(fs::path(inst.dir()) / module) ==
                ReadHostText(fs::path(SPINAX_DIST_DIR) / module))
        << module;
  }
  if (fs::is_directory(fs::path(SPINAX_DIST_DIR) / "PHOTOS"))
    for (const auto& e : fs::directory_iterator(fs::path(SPINAX_DIST_DIR) / "PHOTOS")) {
      optional += e.is_directory() ? 1u : 0u;
      EXPECT_TRUE(fs::is_directory(fs::path(inst.dir()) / e.path().filename())) << e.path();
    }
  EXPECT_EQ(names.size(), setup::kCopySteps + 1 + optional);
}

// The last words name the directory to start from and the command there,
// in the language of the installed text table, the directory as one word
// for the shell.
TEST(SetupProgram, TheLastWordsSayWhereAndHowToStartTheProgram) {
  const fs::path english = fs::path(SPINAX_DIST_DIR).parent_path() / "texts/english/SPINAX.HLP";
  struct Case {
    const char* name;
    bool english;
    std::string drive_d;  // a folder of C:'s directory that is D:, "" to install on C:
    std::string said;     // the first line
    std::string folder;   // the drive's folder as the shell is given it
  } cases[] = {
      {"German", false, "", "Zum Starten geben Sie ein:", ""},
      {"English", true, "", "To start SPINAX, type:", ""},
      {"a blank and a quote", false, "Annas 'Kakteen'",
       "Zum Starten geben Sie ein:", "Annas '\\''Kakteen'\\''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MadeDistribution dist(
        "", c.english ? std::map<std::string, std::string>{{"spinax.7", ReadHostText(english)}}
                      : std::map<std::string, std::string>{});
    const Installation inst(Installation::Start::kEmptyDrive);
    std::map<std::string, std::string> env;
    std::string keys = Installation::kInstallKeys;
    fs::path installed = inst.dir();
    std::string cd = inst.dir();
    if (!c.drive_d.empty()) {
      env["SPINAX_DRIVE_D"] = inst.drive_c().path() + "/" + c.drive_d;
      fs::create_directories(env["SPINAX_DRIVE_D"]);
      keys = "text D\n" + keys;
      installed = fs::path(env["SPINAX_DRIVE_D"]) / "SPINDEX";
      cd = "'" + inst.drive_c().path() + "/" + c.folder + "/SPINDEX'";
    }
    const RunResult r = inst.RunInstallerIn(dist.path(), "INSTALL.EXE", keys, env);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, c.said + "\n  cd " + cd + "\n  ./spinax.EXE\n");
    // The command names the installed main program.
    EXPECT_EQ(ReadHostText(installed / "spinax.EXE"), ReadHostText(dist.path() + "/spinax.6"));
  }
}

TEST(SetupProgram, AfterwardsTheProgramsOwnDirectoryIsTheInstallation) {
  // A screenshot named without a directory lands where the program ends.
  const Installation inst(Installation::Start::kEmptyDrive);
  const RunResult r =
      inst.RunInstaller(Installation::kInstallKeys, {{"SPINAX_SCREENSHOT", "last.png"}});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(fs::path(inst.dir()) / "last.png"));
  // After an abort it is where it started.
  const Installation aborted(Installation::Start::kEmptyDrive);
  const MadeDistribution dist;
  ASSERT_EQ(
      aborted
          .RunInstallerIn(dist.path(), "INSTALL.EXE", "Esc\n", {{"SPINAX_SCREENSHOT", "last.png"}})
          .exit_code,
      0);
  EXPECT_TRUE(fs::exists(fs::path(dist.path()) / "last.png"));
}

TEST(SetupProgram, TheDirectoryIsMadeWithItsParentsAndTheProgramsThenRun) {
  const Installation inst(Installation::Start::kEmptyDrive);
  const RunResult r =
      inst.RunInstaller("Enter\nBackspace*7\ntext SAMMLUNG\\KAKTEEN\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const fs::path dir = fs::path(inst.drive_c().path()) / "SAMMLUNG" / "KAKTEEN";
  EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, dir, true), "");
  EXPECT_EQ(ReadHostText(dir / "SPINAX.CFG"), Defaults());
}

TEST(SetupProgram, BackspaceStopsAtTheDrivesRoot) {
  const Installation inst(Installation::Start::kEmptyDrive);
  // Seven letters go, five more Backspaces are refused: "C:\" stays.
  const RunResult r = inst.RunInstaller("Enter\nBackspace*12\ntext X\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(ErrorBeeps(r), 5u);
  EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, fs::path(inst.drive_c().path()) / "X", true), "");
}

TEST(SetupProgram, ADistributionLackingOneFileStopsBeforeTheScreenChanges) {
  for (const char* missing :
       {"XD.COM", "spinax.1", "spinax.13", "spinax.22", "README.TXT", "INSTALL.DAT"}) {
    SCOPED_TRACE(missing);
    const MadeDistribution dist(missing);
    const Installation inst(Installation::Start::kEmptyDrive);
    const RunResult r = inst.RunInstallerIn(dist.path(), "INSTALL.EXE", Installation::kInstallKeys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kIncomplete);
    EXPECT_TRUE(r.tones.empty());
    EXPECT_FALSE(fs::exists(inst.dir()));
    if (r.has_screen) {
      bool blank = true;
      for (const uint8_t p : r.screen.pixels) blank = blank && p == 0;
      EXPECT_TRUE(blank) << "nothing was drawn";
    }
  }
}

TEST(SetupProgram, WithoutItsGraphicsDriverSetupEndsWithExitCode1) {
  // The font is part of the driver: without it there is no graphics screen.
  const Installation inst(Installation::Start::kEmptyDrive);
  const RunResult r =
      inst.RunInstaller(Installation::kInstallKeys, {{"SPINAX_FONT_DIR", "/nonexistent"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("setup: "), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(inst.dir()));
}

TEST(SetupProgram, TheDrivesAreCToFAsMapped) {
  {
    // Only C:: Down stays on it, D sounds the tone.
    const Installation inst(Installation::Start::kEmptyDrive);
    const RunResult r = inst.RunInstaller("text D\nDown\nEnter\nEnter\nEnter\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(ErrorBeeps(r), 1u);
    EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, inst.dir(), true), "");
  }
  {
    // With D: mapped, its letter chooses it, and the path starts there.
    const Installation inst(Installation::Start::kEmptyDrive);
    const TempDir d;
    const RunResult r =
        inst.RunInstaller("text d\nEnter\nEnter\nEnter\n", {{"SPINAX_DRIVE_D", d.path()}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(ErrorBeeps(r), 0u);
    EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, fs::path(d.path()) / "SPINDEX", true), "");
    EXPECT_FALSE(fs::exists(inst.dir()));
  }
}

TEST(SetupProgram, TheScreensShowTheChosenRowOnItsWhiteBar) {
  auto at = [](const RunResult& r, int x, int y) {
    return r.screen.pixels[static_cast<size_t>(y * 640 + x)];
  };
  const Installation inst(Installation::Start::kEmptyDrive);
  const TempDir d;
  // The drive choice with C: and D:, D: chosen: its bar white, C:'s
  // magenta, no third row.
  const RunResult drives = inst.RunInstaller("Down\n", {{"SPINAX_DRIVE_D", d.path()}});
  EXPECT_EQ(drives.exit_code, 99);
  ASSERT_TRUE(drives.has_screen);
  EXPECT_EQ(at(drives, 221, 186), 5);
  EXPECT_EQ(at(drives, 221, 206), 15);
  EXPECT_NE(at(drives, 221, 226), 5);
  EXPECT_NE(at(drives, 221, 226), 15);
  // The settings' main screen on row 2: the white bar there, the magenta
  // field around it, the prompt box's grey.
  const RunResult settings = inst.RunInstaller("Enter\nEnter\nDown\n");
  EXPECT_EQ(settings.exit_code, 99);
  ASSERT_TRUE(settings.has_screen);
  EXPECT_EQ(at(settings, 206, 163), 5);
  EXPECT_EQ(at(settings, 206, 183), 15);
  EXPECT_EQ(at(settings, 206, 203), 5);
  EXPECT_EQ(at(settings, 166, 356), 7);
}

// The drive rows of today's disks: the free space and the rest stay apart
// and inside the bar, in G where M does not fit.
TEST(SetupProgram, TheDriveRowsKeepFreeAndRestApartOnAnyDisk) {
  constexpr int64_t kMb = 1048576;
  struct Case {
    int64_t free_bytes;
    std::string row;
  } cases[] = {
      {64232 * kMb, "C 64.232M  64.230M"},
      {99999 * kMb, "C 99.999M  99.997M"},
      {100001 * kMb, "C     97G  99.999M"},
      {int64_t{4} << 40, "C  4.096G   4.095G"},
      {3 * kMb / 2, "C      1M       1M"},  // under 2 M the rest is the free space
      {0, "C      0M       0M"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup::DriveRowText('C', c.free_bytes), c.row) << c.free_bytes;
    EXPECT_EQ(c.row.size(), 18u) << "from x 272 to the bar's end at 420";
  }
  // In English the digits are grouped with commas.
  EXPECT_EQ(setup::DriveRowText('C', int64_t{4} << 40, setup::EnglishTexts().thousands), "C  4,096G   4,095G");
  // The heading (from x 216, the rows from 272: 7 columns on) has its
  // words end over the values' last columns.
  for (const auto& [set, free, rest] : {std::tuple{&setup::GermanTexts(), "Frei", "Rest"},
                                        std::tuple{&setup::EnglishTexts(), "Free", "Left"}}) {
    const std::string heading = set->drive_heading;
    EXPECT_EQ(heading.find(free) + 4, 7 + cases[0].row.find('M') + 1) << heading;
    EXPECT_EQ(heading.find(rest) + 4, 7 + cases[0].row.size()) << heading;
  }

  // And on the screen, with this machine's own disk: three groups of the
  // text's ink (letter, free, rest) with a blank between, none past the bar.
  const Installation inst(Installation::Start::kEmptyDrive);
  const RunResult r = inst.RunInstaller("");
  ASSERT_TRUE(r.has_screen);
  std::vector<bool> ink(640, false);
  for (int y = 190; y < 198; ++y)
    for (int x = 220; x < 440; ++x) {
      const uint8_t p = r.screen.pixels[static_cast<size_t>(y * 640 + x)];
      ink[static_cast<size_t>(x)] = ink[static_cast<size_t>(x)] || p == 0 || p == 12;
    }
  int groups = 0, blank = 8;
  for (int x = 220; x < 440; ++x) {
    if (!ink[static_cast<size_t>(x)]) {
      ++blank;
      continue;
    }
    if (blank >= 8) ++groups;  // at least a blank character of the 8x8 font
    blank = 0;
    EXPECT_LT(x, 420) << "past the bar";
  }
  const auto free_bytes = static_cast<int64_t>(fs::space(inst.drive_c().path()).available);
  EXPECT_EQ(groups, 3) << "the row of about " << setup::DriveRowText('C', free_bytes);
}

TEST(SetupProgram, EscOnTheDriveChoiceOrAfterThePathAborts) {
  for (const char* keys : {"Esc\n", "Enter\nEsc\nEsc\n"}) {
    const Installation inst(Installation::Start::kEmptyDrive);
    const RunResult r = inst.RunInstaller(keys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kAborted) << keys;
    EXPECT_FALSE(fs::exists(inst.dir())) << keys;
  }
}

TEST(SetupProgram, AFaultyPathIsRefusedAndTheDefaultComesBack) {
  const Installation inst(Installation::Start::kEmptyDrive);
  // "C:\SPINDEX:B" names no directory: the message, then C:\SPINDEX.
  const RunResult r = inst.RunInstaller("Enter\ntext :B\nEnter\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, Installed(inst.dir()));
  EXPECT_EQ(ErrorBeeps(r), 1u);
  EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, inst.dir(), true), "");
}

TEST(SetupProgram, AnExistingInstallationAnsweredNIsLeftAsItWas) {
  const Installation inst;
  inst.drive_c().Write("SPINDEX/spinax.DAT", "the collector's own plants");
  const RunResult r = inst.RunInstaller("Enter\nEnter\ntext N\nEsc\nEsc\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kAborted);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), "the collector's own plants");
  EXPECT_FALSE(fs::exists(fs::path(inst.dir()) / "ALTDATEN.1"));
}

TEST(SetupProgram, AnExistingInstallationAnsweredJOrYIsOverwrittenAndItsDataKept) {
  const Installation inst;
  base::ConfigRecord own = base::ConfigRecord::Defaults();
  own.BlankDelay = 0;
  const std::vector<uint8_t> own_bytes = own.Bytes();
  const std::string own_settings(own_bytes.begin(), own_bytes.end());
  inst.drive_c().Write("SPINDEX/SPINAX.CFG", own_settings);
  int round = 0;
  for (const char* answer : {"J", "y"}) {
    ++round;
    SCOPED_TRACE(answer);
    const std::string plants = "the collector's plants, round " + std::to_string(round);
    inst.drive_c().Write("SPINDEX/spinax.DAT", plants);
    const RunResult r =
        inst.RunInstaller(std::string("Enter\nEnter\ntext ") + answer + "\nEnter\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string kept = "ALTDATEN." + std::to_string(round);
    EXPECT_EQ(r.out,
              Installed(inst.dir()) + "Die alten Daten liegen in C:\\SPINDEX\\" + kept + "\n");
    // The sample collection over the old one, the old one kept.
    EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, inst.dir(), true), "");
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/" + kept + "/SPINAX.DAT"), plants);
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/" + kept + "/SPINAX.CFG"), own_settings);
    // The settings are the collector's: they are edited, not replaced.
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.CFG"), own_settings);
  }
}

TEST(SetupProgram, TheOptionalViewerAndPhotosComeAlong) {
  const MadeDistribution dist("", {{"SPXVIEW.EXE", "viewer"},
                                   {"PHOTOS/CD1/P0001.PCX", "photo one"},
                                   {"PHOTOS/CD1/P0002.PCX", "photo two"},
                                   {"PHOTOS/CD2/P0003.PCX", "three"}});
  const Installation inst(Installation::Start::kEmptyDrive);
  const RunResult r = inst.RunInstallerIn(dist.path(), "INSTALL.EXE", Installation::kInstallKeys);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPXVIEW.EXE"), "viewer");
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/CD1/P0002.PCX"), "photo two");
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/CD2/P0003.PCX"), "three");
}

// Whether the screen shows a line of text (UTF-8) at x, y as setup draws
// it: ink on the paper of its bar, glyph for glyph.
bool ShowsLine(const RunResult& r, int x, int y, int ink, int paper, const std::string& utf8) {
  const std::string cp437 = platform::Utf8ToCp437(utf8);
  platform::HeadlessMachine m({});
  ui::Graphics g(m);
  if (g.RegisterDriver() != ui::gr::kOk || g.InitGraph() != ui::gr::kOk) return false;
  const int w = 8 * static_cast<int>(cp437.size());
  g.SetFillStyle(1, paper);
  g.Bar(x, y, x + w - 1, y + 7);
  g.SetColor(ink);
  g.OutTextXY(x, y, cp437);
  for (int row = y; row < y + 8; ++row)
    for (int col = x; col < x + w; ++col) {
      const size_t at = static_cast<size_t>(row * 640 + col);
      if (r.screen.pixels[at] != m.vga.pixels[at]) return false;
    }
  return true;
}

// INSTALL.EXE speaks the language of the text table the distribution
// brings, SETUP.EXE that of the installation's; the German words are those
// setup always had, and in English the yes key is Y.
TEST(SetupProgram, SetupSpeaksTheLanguageOfTheTextTable) {
  const fs::path english = fs::path(SPINAX_DIST_DIR).parent_path() / "texts/english/SPINAX.HLP";
  const std::string english_table = ReadHostText(english);
  ASSERT_FALSE(english_table.empty()) << english;
  constexpr int kBlack = 0, kRed = 4, kGrey = 7, kWhite = 15;
  struct Line {
    int x, y, ink, paper;
    const char* text;
  };
  const struct {
    const char* what;
    bool english, installer, over_an_installation;
    std::vector<Line> lines;
  } cases[] = {
      {"INSTALL.EXE, German", false, true, false,
       {{216, 150, kWhite, kRed, "Auswahl des Ziellaufwerkes"},
        {170, 357, kBlack, kGrey, "Wählen Sie das Laufwerk mit den Tasten"}}},
      {"INSTALL.EXE, English", true, true, false,
       {{216, 150, kWhite, kRed, "Choice of the target drive"},
        {170, 357, kBlack, kGrey, "Choose the drive with the Up/Down keys"},
        {216, 170, kBlack, setup::colour::kLightGrey, "  Drive     Free     Left"}}},
      {"INSTALL.EXE over an installation, German", false, true, true,
       {{210, 220, setup::colour::kLightRed, setup::colour::kLightGrey, "Alte Version überschreiben?"},
        {170, 387, kBlack, kGrey, "exportiert haben, geben Sie J(a) ein."}}},
      {"INSTALL.EXE over an installation, English", true, true, true,
       {{210, 220, setup::colour::kLightRed, setup::colour::kLightGrey, "Overwrite the old version?"},
        {170, 387, kBlack, kGrey, "database already, type Y(es)."}}},
      {"SETUP.EXE, German", false, false, true,
       {{208, 150, kWhite, kRed, "Auswahl der Standardvorgaben"},
        {216, 285, kBlack, setup::colour::kMagenta, "Druckertyp     : "}}},
      {"SETUP.EXE, English", true, false, true,
       {{208, 150, kWhite, kRed, "Choice of the defaults"},
        {216, 285, kBlack, setup::colour::kMagenta, "Printer type   : "},
        {170, 387, kBlack, kGrey, "Finish and save with the ENTER key!"}}},
  };
  for (const auto& c : cases) {
    const Installation inst(c.over_an_installation ? Installation::Start::kInstalled
                                                   : Installation::Start::kEmptyDrive);
    RunResult r;
    if (c.installer) {
      const MadeDistribution dist("", c.english ? std::map<std::string, std::string>{{"spinax.7", english_table}}
                                                : std::map<std::string, std::string>{});
      // On to the question over an installation; the keys end there.
      r = inst.RunInstallerIn(dist.path(), "INSTALL.EXE", c.over_an_installation ? "Enter\nEnter\n" : "");
    } else {
      if (c.english) fs::copy_file(english, inst.Path("spinax.HLP"), fs::copy_options::overwrite_existing);
      r = inst.Run("SETUP.EXE", {}, "");
    }
    EXPECT_EQ(r.exit_code, 99) << c.what << r.out << r.err;
    ASSERT_TRUE(r.has_screen) << c.what;
    for (const Line& l : c.lines) EXPECT_TRUE(ShowsLine(r, l.x, l.y, l.ink, l.paper, l.text)) << c.what << ": " << l.text;
  }
}

TEST(SetupProgram, SetupExeEditsTheSettingsOfItsInstallation) {
  const Installation inst;
  const std::string before = inst.drive_c().Read("SPINDEX/SPINAX.CFG");
  const RunResult esc = inst.Run("SETUP.EXE", {}, "Down*5\ntext 0\nEsc\n");
  EXPECT_EQ(esc.exit_code, 0);
  EXPECT_EQ(esc.out, kAborted);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.CFG"), before);
  const RunResult enter = inst.Run("SETUP.EXE", {}, "Down*5\ntext 0\nEnter\n");
  EXPECT_EQ(enter.exit_code, 0) << enter.err;
  EXPECT_EQ(enter.out, "");
  base::ConfigRecord want = base::ConfigRecord::Defaults();
  want.BlankDelay = 0;
  const std::vector<uint8_t> b = want.Bytes();
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.CFG"), std::string(b.begin(), b.end()));
}

// The changes of one installation worth stopping at: every one but the
// writes of a file's blocks, of which the first stands for the rest (and
// goes to `writes` too). Killed, a file's sync is where its last write
// was, so `kills` leaves the syncs out.
std::vector<long> ChangesToTry(const std::string& log, std::vector<long>* writes,
                               std::vector<long>* kills) {
  std::ifstream in(log);
  std::vector<long> chosen;
  std::set<std::string> written;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    long n = 0;
    std::string call, path;
    fields >> n >> call >> path;
    if (call != "write") {
      chosen.push_back(n);
      if (call != "fsync") kills->push_back(n);
    } else if (written.insert(path).second) {
      chosen.push_back(n);
      writes->push_back(n);
      kills->push_back(n);
    }
  }
  return chosen;
}

// The distribution the installation sweep installs from, once a run: the
// two big programs stand in small (the blocks of a file are alike).
const std::string& SmallDistribution() {
  static const std::string dir = SharedRunDir() + "/small-distribution";
  MakeOnceInRun(dir, [] {
    const std::string making = dir + ".new" + std::to_string(::getpid());
    fs::create_directories(making);
    for (const auto& e : fs::directory_iterator(SPINAX_DIST_DIR))
      if (e.is_regular_file()) fs::create_symlink(e.path(), fs::path(making) / e.path().filename());
    for (const char* program : {"spinax.6", "spinax.21"}) {
      fs::remove(fs::path(making) / program);
      std::ofstream(fs::path(making) / program, std::ios::binary) << std::string(5000, 'p');
    }
    fs::rename(making, dir);
  });
  return dir;
}

// One Enter more, for a path entry that a failed directory sends back.
const char* const kInstallKeys = "Enter\nEnter\nEnter\nEnter\n";
const char* const kSettingsKeys = "Down*5\ntext 0\nEnter\n";

std::string NewSettings() {
  base::ConfigRecord changed = base::ConfigRecord::Defaults();
  changed.BlankDelay = 0;
  const std::vector<uint8_t> b = changed.Bytes();
  return std::string(b.begin(), b.end());
}

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = [] {
    // An installation killed or failed at any change leaves no half file:
    // failed (EIO) at every change but the writes of a file's blocks, of
    // which the first stands for the rest; short of space (ENOSPC) at those
    // first writes; killed at the same changes but the syncs (a file's sync
    // is where its last write was).
    FaultSweep install;
    install.name = "installation";
    install.cases = {{FaultMode::kEio, 149}, {FaultMode::kEnospc, 28}, {FaultMode::kKill, 89}};
    install.start = Installation::Start::kEmptyDrive;
    install.run = [](const Installation& inst, const Env& env) {
      return inst.RunInstallerIn(SmallDistribution(), "INSTALL.EXE", kInstallKeys, env);
    };
    install.measure = [run = install.run](Reference& ref) {
      const Installation inst(Installation::Start::kEmptyDrive);
      const std::string log = inst.drive_c().path() + "/changes.txt";
      const RunResult r = run(inst, CountingEnv(inst, log));
      ASSERT_EQ(r.exit_code, 0) << r.err;
      std::vector<long> writes, kills;
      const std::vector<long> changes = ChangesToTry(log, &writes, &kills);
      ASSERT_GT(changes.size(), 4 * setup::kCopySteps);
      for (const char* file : {"SPINAX.EXE", "SPINAX.CFG"})
        EXPECT_GE(ExpectDurableReplacements(log, inst.Path(file)), 1u) << file;
      ref.SetPoints(FaultMode::kEio, changes);
      ref.SetPoints(FaultMode::kEnospc, writes);
      ref.SetPoints(FaultMode::kKill, kills);
      ref.SetLog(log, inst.dir());
    };
    install.check = [](const FaultRun& f) {
      const RunResult& r = f.result;
      EXPECT_EQ(CheckCopies(SmallDistribution(), f.inst.dir(), false), "");
      const fs::path cfg = fs::path(f.inst.dir()) / "SPINAX.CFG";
      if (fs::exists(cfg)) {
        EXPECT_EQ(ReadHostText(cfg), Defaults());
      }
      if (f.killed()) {
        EXPECT_EQ(r.exit_code, 128 + 9);
        return;
      }
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_TRUE(HiddenFiles(f.inst.dir()).empty());
      // A failed copy says so; a failed settings write is shown on the
      // screen, and the installation then still ends (or aborts).
      const std::string installed = Installed(f.inst.dir());
      EXPECT_TRUE(r.out == kCopyFailed || r.out == installed || r.out == kAborted) << r.out;
      if (r.out == installed) {
        EXPECT_EQ(CheckCopies(SmallDistribution(), f.inst.dir(), true), "");
      }
    };

    // The settings killed or failed at any change are old or new.
    FaultSweep settings;
    settings.name = "settings";
    settings.cases = {{FaultMode::kKill, 5}, {FaultMode::kEio, 5}};
    settings.run = [](const Installation& inst, const Env& env) {
      return inst.Run("SETUP.EXE", {}, kSettingsKeys, env);
    };
    settings.measure = [run = settings.run](Reference& ref) {
      const Installation inst;
      const std::string log = inst.drive_c().path() + "/changes.txt";
      ASSERT_EQ(run(inst, CountingEnv(inst, log)).exit_code, 0);
      ASSERT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.CFG"), NewSettings());
      ASSERT_GE(CountLines(log), 3);  // the new file, its bytes, its taking the old one's place
      EXPECT_EQ(ExpectDurableReplacements(log, inst.Path("SPINAX.CFG")), 1u);
      ref.SetPoints(Range(1, CountLines(log)));
      ref.SetLog(log, inst.dir());
    };
    settings.check = [](const FaultRun& f) {
      ExpectOldOrNew("SPINAX.CFG", f.inst.drive_c().Read("SPINDEX/SPINAX.CFG"), Defaults(), NewSettings());
      if (f.mode == FaultMode::kEio) {
        EXPECT_TRUE(HiddenFiles(f.inst.dir()).empty());
      }
    };
    return std::vector<FaultSweep>{install, settings};
  }();
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(SetupFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(SetupFaults, OnAFullDiskTheCopyStopsAndLeavesNoFileBehind) {
#ifndef FIU_RUN
  GTEST_SKIP() << "libfiu's fiu-run is not installed";
#else
  // libfiu's preloaded write() and the sanitizers' runtime do not mix.
  if (kSanitized) GTEST_SKIP() << "not under the sanitizers";
  const Installation inst(Installation::Start::kEmptyDrive);
  TempDir out;
  // Every write fails for lack of space, the text screen's too.
  const std::string script = inst.drive_c().path() + "/keys.txt";
  inst.drive_c().Write("keys.txt", Installation::kInstallKeys);
  const std::string command =
      std::string("cd '") + SPINAX_DIST_DIR + "' && HOME='" + inst.drive_c().path() +
      "' SPINAX_DRIVE_C='" + inst.drive_c().path() + "' SPINAX_VIDEO=headless SPINAX_INPUT='" +
      script + "' " FIU_RUN " -x -c 'enable name=posix/io/rw/write,failinfo=28' ./INSTALL.EXE" +
      " > '" + out.path() + "/out.txt' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The directory was made; of the files only those with nothing to
  // write went into it, and nothing half.
  ASSERT_TRUE(fs::exists(inst.dir()));
  EXPECT_EQ(CheckCopies(SPINAX_DIST_DIR, inst.dir(), false), "");
  for (const auto& e : fs::directory_iterator(inst.dir()))
    EXPECT_EQ(fs::file_size(e.path()), 0u) << e.path().filename() << " left behind";
  EXPECT_FALSE(fs::exists(fs::path(inst.dir()) / "spinax.EXE"));
#endif
}

}  // namespace
}  // namespace spx::testing
