// Install mode: the drive choice, the path entry, the directory made and
// checked, the copy with its progress bar, the settings and the last words.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "base/keys.h"
#include "base/text_table.h"
#include "base/text_utils.h"
#include "platform/cp437.h"
#include "setup/install_copy.h"
#include "setup/settings_screens.h"
#include "setup/setup.h"

namespace spx::setup {
namespace {
namespace key = base::key;
using colour::kBlack, colour::kBlue, colour::kLightCyan, colour::kLightGreen, colour::kLightRed,
    colour::kMagenta;
using colour::kRed, colour::kWhite;

constexpr int64_t kMegabyte = 1048576;
constexpr size_t kMaxPath = 20;

struct Drive {
  char letter;
  int64_t free_bytes;
};

// C: to F: as far as they are there: the list stops at the first drive
// without a positive size.
std::vector<Drive> OfferedDrives(const platform::DosFs& files) {
  std::vector<Drive> drives;
  for (int n = 3; n <= 6; ++n) {
    if (files.DiskSize(n) <= 0) break;
    drives.push_back({static_cast<char>('A' + n - 1), files.DiskFree(n)});
  }
  return drives;
}

bool ShortOfSpace(int64_t free_bytes) { return free_bytes < 2 * kMegabyte; }

void DrawDrives(SetupUi& s, const std::vector<Drive>& drives, size_t chosen) {
  for (size_t q = 0; q < drives.size(); ++q) {
    const int y = 184 + 20 * static_cast<int>(q);
    s.Bar(220, y, 420, y + 19, q == chosen ? kWhite : kMagenta);
    s.Text(272, 190 + 20 * static_cast<int>(q),
           ShortOfSpace(drives[q].free_bytes) ? kLightRed : kBlack,
           DriveRowText(drives[q].letter, drives[q].free_bytes, s.t().thousands));
  }
}

void DrivePrompt(SetupUi& s) {
  const auto& p = s.t().drive_prompt;
  s.Prompt(170, 357, 477, 397, 170, Cp(p[0]), Cp(p[1]), Cp(p[2]), 170);
}

void PathPrompt(SetupUi& s) {
  const auto& p = s.t().path_prompt;
  s.Prompt(170, 357, 477, 397, 170, Cp(p[0]), Cp(p[1]), Cp(p[2]), 170);
}

void ExistingPrompt(SetupUi& s) {
  const auto& p = s.t().existing_prompt;
  s.Prompt(170, 357, 477, 397, 170, Cp(p[0]), Cp(p[1]), Cp(p[2]), 170);
}

void DrawPath(SetupUi& s, const std::string& path) {
  s.Bar(214, 288, 431, 300, kMagenta);
  s.Text(216, 290, kBlack, Cp(s.t().path) + path + "_");
}

bool SameDosPath(const std::string& a, const std::string& b) {
  return base::UpperGerman(a) == base::UpperGerman(b);
}

// The directory and its parents made, and made current: what XD.COM did.
// Errors are not reported here; the check of the current directory that
// follows tells.
void MakeAndEnter(platform::DosFs& files, const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return;
  std::string so_far = path.substr(0, 3);
  size_t start = 3;
  while (start < path.size()) {
    const size_t slash = path.find('\\', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // A colon inside a name, or an empty name, makes no directory.
    if (part.empty() || part.find(':') != std::string::npos) return;
    so_far += (so_far.back() == '\\' ? "" : "\\") + part;
    if (!files.Exists(so_far)) (void)files.MkDir(so_far);  // the check below tells a failure
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  (void)files.ChDir(path);  // as above
}

enum class PathOutcome { kAccepted, kBackToDrives };

// The path entry from its default; kAccepted with the checked path.
PathOutcome EnterPath(SetupUi& s, char letter, std::string* accepted, bool* existing) {
  platform::DosFs& files = s.machine.files;
  const std::string default_path = std::string(1, letter) + ":\\SPINDEX";
  std::string path = default_path;
  PathPrompt(s);
  for (;;) {
    DrawPath(s, path);
    const uint8_t k = s.ReadKey();
    if (k == key::kEsc) return PathOutcome::kBackToDrives;
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == ':' || k == '\\') {
      if (path.size() < kMaxPath) {
        path += static_cast<char>(k);
      } else {
        s.Refuse();
      }
      continue;
    }
    if (k == key::kBackspace) {
      if (path.size() > 3) {
        path.pop_back();
      } else {
        s.Refuse();
      }
      continue;
    }
    if (k != key::kEnter) {
      s.Refuse();
      continue;
    }
    const std::string remembered = files.GetDir(0);
    MakeAndEnter(files, path);
    const std::string now = files.GetDir(0);
    PathOutcome outcome = PathOutcome::kAccepted;
    bool accept = false;
    if (!SameDosPath(now, path)) {
      (void)files.ChDir(remembered);  // the distribution's own directory, just left
      s.Message(Cp(s.t().bad_directory), 210);
      path = default_path;
    } else if (files.Exists(path + (path.back() == '\\' ? "" : "\\") + "SPINAX.EXE")) {
      (void)files.ChDir(remembered);  // as above
      s.Refuse();
      ExistingPrompt(s);
      ui::Window question(s.ui, 200, 210, 440, 240, true);
      if (!question.opened()) {
        outcome = PathOutcome::kBackToDrives;
      } else {
        s.Text(210, 220, kLightRed, Cp(s.t().overwrite_question));
        const uint8_t answer = s.ReadKey();
        accept = answer == s.t().yes || answer == s.t().other_yes;
        question.Close();
        if (!accept) PathPrompt(s);
        *existing = accept;
      }
    } else {
      accept = true;
      *existing = false;
    }
    (void)files.ChDir(remembered);  // as above
    if (outcome == PathOutcome::kBackToDrives) return outcome;
    if (accept) {
      *accepted = path;
      return PathOutcome::kAccepted;
    }
  }
}

// The drive and the path; false after Esc on the drive choice.
bool ChooseTarget(SetupUi& s, std::string* path, bool* existing) {
  ui::Window list(s.ui, 200, 140, 440, 320, true);
  if (!list.opened()) return false;
  s.Bar(202, 142, 438, 159, kRed);
  s.Text(216, 150, kWhite, Cp(s.t().drive_title));
  ui::Window prompt(s.ui, 160, 350, 480, 400, true);
  if (!prompt.opened()) return false;
  ui::Window cancel(s.ui, 500, 350, 605, 400, true);
  if (!cancel.opened()) return false;
  s.Text(510, 363, kLightGreen, Cp(s.t().cancel_with));
  s.Text(510, 378, kLightGreen, Cp(s.t().cancel_key));
  s.Text(216, 170, kBlack, Cp(s.t().drive_heading));

  const std::vector<Drive> drives = OfferedDrives(s.machine.files);
  size_t chosen = 0;
  DrivePrompt(s);
  for (;;) {
    DrawDrives(s, drives, chosen);
    const uint8_t k = s.ReadKey();
    if (k == key::kEsc) return false;
    if (k >= 'C' && k <= 'F') {
      const size_t wanted = static_cast<size_t>(k - 'C');
      if (wanted < drives.size()) {
        chosen = wanted;
      } else {
        s.Refuse();
      }
    } else if (k == key::kDown) {
      if (chosen + 1 < drives.size()) ++chosen;
    } else if (k == key::kUp) {
      if (chosen > 0) --chosen;
    } else if (k == key::kEnter && !drives.empty()) {
      if (drives[chosen].free_bytes < kMegabyte) {
        s.Refuse();
        continue;
      }
      if (EnterPath(s, drives[chosen].letter, path, existing) == PathOutcome::kAccepted)
        return true;
      // Back on the drive choice: its prompt and an empty path line.
      s.Bar(214, 288, 431, 300, colour::kLightGrey);
      DrivePrompt(s);
    } else {
      s.Refuse();
    }
  }
}

void Aborted(SetupUi& s) {
  s.g.CloseGraph();
  s.machine.WriteText(Cp(s.t().aborted));
}

// Copies the table and the optional files; false (and the text screen with
// the message) on the first failure.
bool CopyAll(SetupUi& s, const std::string& prefix) {
  platform::DosFs& files = s.machine.files;
  ui::Window window(s.ui, 200, 200, 400, 250, true);
  if (window.opened()) {
    s.Text(240, 210, kBlack, Cp(s.t().copying));
    s.Bar(220, 230, 380, 240, kBlue);
  }
  bool ok = true;
  const auto& table = CopyTable();
  for (size_t i = 0; i < table.size() && ok; ++i) {
    ok = CopyInstallFile(files, table[i].source, prefix + table[i].target).ok();
    const int step = static_cast<int>(i) + 1;
    if (ok && step <= 22 && window.opened()) s.Bar(220, 230, 220 + step * 161 / 23, 240, kMagenta);
  }
  std::vector<std::string> names;
  for (const CopyStep& step : OptionalFiles(files, &names)) {
    if (!ok) break;
    // The photo folders are made on the way.
    const std::string target = prefix + step.target;
    for (size_t slash = target.find('\\', prefix.size()); slash != std::string::npos;
         slash = target.find('\\', slash + 1)) {
      const std::string dir = target.substr(0, slash);
      if (!files.Exists(dir)) (void)files.MkDir(dir);  // a failure shows in the copy
    }
    ok = CopyInstallFile(files, step.source, target).ok();
  }
  if (!ok) {
    s.g.CloseGraph();
    s.machine.WriteText(Cp(s.t().copy_failed));
  }
  return ok;
}

// A host path as one word for a shell.
std::string ShellWord(const std::string& path) {
  const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:@%", c) != nullptr;
  });
  if (plain && !path.empty()) return path;
  std::string word = "'";
  for (const char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// The last words on the terminal. DOS's "type SPINAX" means nothing to a
// Linux shell, which this program cannot move either: the directory to go
// to and the command, under a line from the installed text table, so that
// it speaks the installation's language.
std::string HowToStart(platform::DosFs& files, const std::string& path, const std::string& prefix) {
  constexpr base::TextId kHowToStart{&base::text_layout::kS27, 3};
  const CopyStep& program = CopyTable()[5];  // the main program
  const CopyStep& texts = CopyTable()[6];    // its text table
  base::TextTable table;
  std::string said;
  if (table.Load(files, prefix + texts.target).ok()) said = table.Text(kHowToStart) + "\n";
  std::string host;
  if (!files.ToHostPath(path, false, &host).ok()) host = path;
  return said + "  cd " + platform::Utf8ToCp437(ShellWord(host)) + "\n  ./" + program.target + "\n";
}

}  // namespace

std::string DriveRowText(char letter, int64_t free_bytes, char thousands) {
  const int64_t free_mb = std::max<int64_t>(free_bytes, 0) / kMegabyte;
  const int64_t rest = ShortOfSpace(free_bytes) ? free_mb : free_mb - 2;
  // 18 columns from x 272 to the bar's end: each value in at most 7,
  // right-aligned under "Frei" and "Rest" with blanks before it.
  const auto value = [thousands](int64_t mb, int columns) {
    return base::PadLeft(base::FitThousands(static_cast<uint64_t>(mb), 7, 2, thousands), columns);
  };
  return std::string(1, letter) + value(free_mb, 8) + value(rest, 9);
}

int Install(SetupUi& s) {
  platform::DosFs& files = s.machine.files;
  std::string path;
  bool existing = false;
  if (!ChooseTarget(s, &path, &existing)) {
    Aborted(s);
    return 0;
  }
  const std::string prefix = path.back() == '\\' ? path : path + "\\";
  // An installation over an old one keeps the collector's data first.
  std::string kept;
  if (existing && !KeepOldData(files, path, &kept).ok()) {
    s.g.CloseGraph();
    s.machine.WriteText(Cp(s.t().copy_failed));
    return 0;
  }
  if (!CopyAll(s, prefix)) return 0;

  if (EditSettings(s, prefix, "INSTALL.DAT") == key::kEsc) {
    Aborted(s);
    return 0;
  }
  for (const unsigned hz : {400u, 800u, 1200u}) s.ui.Tone(hz, 250);
  s.g.SetTextStyle(0, 0, 2);
  const std::array<std::string, 3> lines = {Cp(s.t().installed[0]), Cp(s.t().installed[1]),
                                            Cp(s.t().installed[2])};
  for (size_t i = 0; i < lines.size(); ++i) {
    const int y = 347 + 25 * static_cast<int>(i);
    s.Text(23, y + 3, kBlack, lines[i]);
    s.Text(20, y, kLightCyan, lines[i]);
  }
  s.g.SetTextStyle(0, 0, 1);
  s.machine.Delay(5000);
  s.g.CloseGraph();
  (void)files.ChDir(path);  // the installation is there; only this program's own directory changes
  s.machine.WriteText(HowToStart(files, path, prefix));
  if (!kept.empty()) s.machine.WriteText(Cp(s.t().old_data_in) + kept + "\n");
  return 0;
}

}  // namespace spx::setup
