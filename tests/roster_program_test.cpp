// ROSTER run for real in a temporary installation, its answers fed on
// standard input: SPINAX.ALL, the printed list as the file destination of
// the printer receives it, the start of SPINAX when the collection is not
// in name order (a stand-in that notes its start, and the real SPINAX with
// spinax.cod), the fatal loader exits, and SPINAX.DAT left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "base/text_utils.h"
#include "store/info_record.h"
#include "store/jump_index.h"
#include "store/plant_record.h"
#include "tests/printer_test_support.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"
#include "tests/support/host_file.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;

struct RosterResult {
  int exit_code = -1;
  std::string out, err;
};

// Runs the installed roster.exe with `keys` on standard input. Neither
// DISPLAY nor WAYLAND_DISPLAY is set unless `extra` sets them; an empty
// value in `extra` removes a variable.
RosterResult RunRoster(const Installation& inst, const std::string& keys,
                       const std::map<std::string, std::string>& extra = {}, const std::string& cwd = "") {
  const std::string work = inst.drive_c() / ".roster";
  fs::create_directories(work);
  const std::string in_file = work + "/keys", out_file = work + "/out", err_file = work + "/err";
  std::ofstream(in_file, std::ios::binary) << keys;
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/bin:/bin"},
      {"HOME", inst.drive_c().path()},
      {"SPINAX_DRIVE_C", inst.drive_c().path()},
      {"TEMP", "C:\\"},
      {"SPINAX_PRINTER", "file:" + (inst.drive_c() / "printed")},
  };
  for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "SPINAX_FONT_DIR"})
    if (const char* v = std::getenv(pass)) env[pass] = v;
  for (const auto& [k, v] : extra) {
    if (v.empty()) {
      env.erase(k);
    } else {
      env[k] = v;
    }
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::string exe = inst.Path("roster.exe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    std::vector<char*> av = {exe.data(), nullptr}, ev;
    for (auto& s : env_strings) ev.push_back(s.data());
    ev.push_back(nullptr);
    if (chdir(cwd.empty() ? inst.dir().c_str() : cwd.c_str()) != 0) _exit(125);
    if (!freopen(in_file.c_str(), "r", stdin) || !freopen(out_file.c_str(), "w", stdout) ||
        !freopen(err_file.c_str(), "w", stderr))
      _exit(125);
    ::close_range(3, ~0U, 0);  // nothing of the test's own files goes with the run
    execve(exe.c_str(), av.data(), ev.data());
    _exit(126);
  }
  RosterResult r;
  int status = 0;
  // No run may hang the suite.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.err = "killed after 60 s\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadHostText(out_file);
  r.err += ReadHostText(err_file);
  return r;
}

using Pair = std::pair<std::string, std::string>;  // genus, species

// Writes SPINAX.DAT with the plants numbered 1.. in the order given, and
// the info files that go with them.
void WriteCollection(const Installation& inst, const std::vector<Pair>& plants) {
  std::string dat, inf, idx(1024, '\0');
  uint16_t n = 0;
  for (const auto& [genus, species] : plants) {
    store::PlantRecord r;
    r.NAME = genus;
    r.SPEC = species;
    r.ORT3 = "1";
    r.ORT4 = "1";
    r.ORT1 = 'A';
    r.ORT2 = 'A';
    r.SCHALE = "1";
    r.IDENT = ++n;
    const auto b = r.Bytes();
    dat.append(b.begin(), b.end());
    store::InfoRecord info;
    info.number = n;
    const auto ib = info.Bytes();
    inf.append(ib.begin(), ib.end());
    idx[n / 8u] = static_cast<char>(idx[n / 8u] | (1 << (n % 8u)));
  }
  inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
  inst.drive_c().Write("SPINDEX/spinax.INF", inf);
  inst.drive_c().Write("SPINDEX/spinax.IDX", idx);
}

void WriteIndex(const Installation& inst, uint8_t valid, uint8_t kind) {
  store::JumpIndex j;
  j.valid = valid;
  j.sort_kind = kind;
  std::string bytes(store::JumpIndex::kSize, '\0');
  j.Encode(reinterpret_cast<uint8_t*>(bytes.data()));
  inst.drive_c().Write("SPINDEX/SPINAX.IND", bytes);
}

// SPINAX stood in for by a script that notes how it was started.
void InstallSpinaxStandIn(const Installation& inst) {
  const std::string path = inst.Path("spinax.EXE");
  fs::remove(path);
  std::ofstream(path) << "#!/bin/sh\nprintf '%s|%s\\n' \"$*\" \"$SPINAX_VIDEO\" >> started.txt\n";
  fs::permissions(path, fs::perms::owner_all);
}

std::vector<Pair> DistinctPairs(int n) {
  std::vector<Pair> v;
  for (int i = 1; i <= n; ++i) v.emplace_back("Genus" + std::to_string(1000 + i), "species");
  return v;
}

// The list file as its rule says: one line per run, the count when above 1.
std::string ListOf(const std::vector<std::string>& entries) {
  std::string out;
  for (size_t at = 0; at < entries.size();) {
    size_t end = at;
    while (end < entries.size() && entries[end] == entries[at]) ++end;
    out += entries[at] + (end - at > 1 ? " (" + std::to_string(end - at) + ")" : "") + "\r\n";
    at = end;
  }
  return out;
}

std::vector<std::string> EntriesOf(const std::string& dat) {
  std::vector<std::string> v;
  for (size_t at = 0; at + 66 <= dat.size(); at += 66) {
    const auto r = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + at);
    v.push_back(r.NAME.str() + " " + r.SPEC.str());
  }
  return v;
}

class RosterProgram : public ::testing::Test {
 protected:
  std::string Dat() const { return inst.drive_c().Read("SPINDEX/spinax.DAT"); }
  std::string List() const { return inst.drive_c().Read("SPINDEX/SPINAX.ALL"); }
  std::string Printed() const { return inst.drive_c().Read("printed"); }
  Installation inst;
};

TEST_F(RosterProgram, FileModeWritesOneLinePerRunWithTheCount) {
  const std::vector<Pair> plants = {{"Aloe", "ferox"},       {"Aloe", "ferox"},        {"Aloe", "ferox"},
                                    {"Astrophytum", "asterias"}, {"Aloe", "ferox"},   {"Echinocactus", "grusonii"},
                                    {"Echinocactus", "grusonii"}};
  WriteCollection(inst, plants);
  WriteIndex(inst, 1, 0);
  const std::string before = Dat();
  const RosterResult r = RunRoster(inst, "N");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(List(), "Aloe ferox (3)\r\nAstrophytum asterias\r\nAloe ferox\r\nEchinocactus grusonii (2)\r\n");
  EXPECT_NE(r.out.find("Liste drucken (J/N)? N\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Schreibe die Liste nach SPINAX.ALL\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("4 Namen"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nok\n"), std::string::npos) << r.out;
  EXPECT_EQ(Dat(), before);
  EXPECT_FALSE(inst.drive_c().Exists("printed"));
}

TEST_F(RosterProgram, StartedFromAnotherDirectoryItWorksInItsInstallation) {
  WriteCollection(inst, {{"Aloe", "ferox"}, {"Aloe", "ferox"}});
  WriteIndex(inst, 0, 0);
  InstallSpinaxStandIn(inst);
  const std::string elsewhere = inst.drive_c() / "elsewhere";
  fs::create_directories(elsewhere);
  const RosterResult r = RunRoster(inst, "N", {}, elsewhere);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(List(), "Aloe ferox (2)\r\n");
  // SPINAX was started in the installation too, and nothing was left behind here.
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/started.txt"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(RosterProgram, AnEmptyCollectionGivesAnEmptyListAndNoPage) {
  WriteCollection(inst, {});
  WriteIndex(inst, 1, 0);
  inst.drive_c().Write("SPINDEX/SPINAX.ALL", "an old list\r\n");
  RosterResult r = RunRoster(inst, "n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.ALL"));
  EXPECT_EQ(List(), "");
  r = RunRoster(inst, "JN");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.find("Papier"), std::string::npos) << r.out;
  EXPECT_FALSE(inst.drive_c().Exists("printed"));
  EXPECT_EQ(Dat(), "");
}

// The printed bytes of a sheet's side: lines of the indent, the left cell
// padded to 49 and the right cell, then the form feed.
std::string SideOf(int indent, const std::vector<std::string>& left, const std::vector<std::string>& right) {
  std::string out;
  for (size_t line = 0; line < 60; ++line) {
    std::string l = line < left.size() ? left[line] : std::string(32, ' ');
    l.resize(std::max<size_t>(l.size(), 49), ' ');
    out += std::string(static_cast<size_t>(indent), ' ') + l + (line < right.size() ? right[line] : std::string(32, ' ')) +
           "\r\n";
  }
  return out + "\f";
}

TEST_F(RosterProgram, OneHundredTwentyOneEntriesPrintInBothColumnOrders) {
  const std::vector<Pair> plants = DistinctPairs(121);
  WriteCollection(inst, plants);
  WriteIndex(inst, 1, 0);
  const std::string before = Dat();
  std::vector<std::string> entries;
  for (const auto& [g, s] : plants) entries.push_back(g + " " + s);
  const std::vector<std::string> column1(entries.begin(), entries.begin() + 60);
  const std::vector<std::string> column2(entries.begin() + 60, entries.begin() + 120);
  const std::vector<std::string> column3 = {entries[120]};
  const std::vector<std::string> empty;
  const base::ConfigRecord config = base::ConfigRecord::Decode(
      reinterpret_cast<const uint8_t*>(inst.drive_c().Read("SPINDEX/SPINAX.CFG").data()));
  const auto code = [&](base::PrinterCode c) { return config.PrinterCodes[c].str(); };
  const std::string start = code(base::kReset) + code(base::kNlqOn) + code(base::kPageLength) + "\x3c" +
                            code(base::kCondensedOff) + code(base::kElite);
  ASSERT_FALSE(code(base::kReset).empty());

  struct Case {
    const char* order;
    std::string keys;
    std::string printed;
  } cases[] = {
      {"normal", "JNxx", start + SideOf(7, column1, column2) + start + SideOf(3, column3, empty)},
      {"folded", "jjxx", start + SideOf(7, column1, column3) + start + SideOf(3, empty, column2)},
  };
  for (const Case& c : cases) {
    fs::remove(inst.drive_c() / "printed");
    const RosterResult r = RunRoster(inst, c.keys);
    EXPECT_EQ(r.exit_code, 0) << c.order << r.out << r.err;
    EXPECT_EQ(Printed(), c.printed) << c.order;
    // Two prompts: the front, then the back.
    EXPECT_NE(r.out.find("Bitte Papier einlegen, dann Taste!\n(Esc = Abbruch)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Bitte Papier für die Rückseite einlegen, dann Taste!"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("121 Namen"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nok\n"), std::string::npos) << r.out;
    EXPECT_EQ(Dat(), before);
  }
}

// A PDF makes its own pages: one prompt before the print, front and back
// then come without a second one.
TEST_F(RosterProgram, APdfIsAskedForPaperOnceBeforeThePrint) {
  WriteCollection(inst, DistinctPairs(121));
  WriteIndex(inst, 1, 0);
  const std::string pdf = inst.drive_c() / "printed.pdf";
  const RosterResult r = RunRoster(inst, "JNx", {{"SPINAX_PRINTER", "pdf:" + pdf}});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  size_t prompts = 0;
  for (size_t at = r.out.find("Bitte Papier"); at != std::string::npos; at = r.out.find("Bitte Papier", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, 1u) << r.out;
  EXPECT_EQ(r.out.find("Rückseite"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nok\n"), std::string::npos) << r.out;
  ASSERT_TRUE(fs::exists(pdf));
  if (HavePdfTools()) {
    EXPECT_EQ(PdfPageCount(pdf), 2);
  }
  // Esc at that one prompt prints nothing.
  fs::remove(pdf);
  const RosterResult esc = RunRoster(inst, "JN\x1b", {{"SPINAX_PRINTER", "pdf:" + pdf}});
  EXPECT_EQ(esc.exit_code, 0);
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(RosterProgram, EscAtThePaperPromptEndsTheListWithTheSheetsPrintedSoFar) {
  WriteCollection(inst, DistinctPairs(121));
  WriteIndex(inst, 1, 0);
  // Esc before the front: nothing printed.
  RosterResult r = RunRoster(inst, "JN\x1b");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(inst.drive_c().Exists("printed"));
  EXPECT_EQ(r.out.find("ok"), std::string::npos) << r.out;
  // Esc before the back: the front is printed; so does an input that ends.
  for (const char* keys : {"JNx\x1b", "JNx"}) {
    fs::remove(inst.drive_c() / "printed");
    r = RunRoster(inst, keys);
    EXPECT_EQ(r.exit_code, 0);
    const std::string printed = Printed();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 1);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 60);
    EXPECT_EQ(r.out.find("\nok"), std::string::npos) << r.out;
  }
}

TEST_F(RosterProgram, SpinaxIsStartedWithTheScriptOnlyWhenTheCollectionIsNotInNameOrder) {
  struct Case {
    const char* what;
    int valid, kind;  // -1: no SPINAX.IND
    bool started;
  } cases[] = {
      {"sort kind 0, valid", 1, 0, false}, {"sort kind 1, valid", 1, 1, true}, {"sort kind 0, not valid", 0, 0, true},
      {"sort kind 3, valid", 1, 3, true},  {"no index", -1, -1, true},
  };
  WriteCollection(inst, {{"Aloe", "ferox"}, {"Aloe", "ferox"}});
  InstallSpinaxStandIn(inst);
  const std::string before = Dat();
  for (const Case& c : cases) {
    fs::remove(inst.Path("started.txt"));
    fs::remove(inst.Path("SPINAX.ALL"));
    fs::remove(inst.Path("SPINAX.IND"));
    if (c.valid >= 0) WriteIndex(inst, static_cast<uint8_t>(c.valid), static_cast<uint8_t>(c.kind));
    const RosterResult r = RunRoster(inst, "N");
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(inst.drive_c().Exists("SPINDEX/started.txt"), c.started) << c.what;
    if (c.started) {
      // Without a display SPINAX runs headless.
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/started.txt"), "spinax.cod 0|headless\n") << c.what;
      // The stand-in sorts nothing, which is told on the error output.
      EXPECT_NE(r.err.find("did not leave the collection sorted by name"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(r.err, "") << c.what;
    }
    // The list is made afterwards in either case.
    EXPECT_EQ(List(), "Aloe ferox (2)\r\n") << c.what;
    EXPECT_EQ(Dat(), before) << c.what;
  }
  // With a display SPINAX opens its window; a headless choice is kept.
  const std::pair<std::map<std::string, std::string>, std::string> displays[] = {
      {{{"DISPLAY", ":7"}}, "spinax.cod 0|\n"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, "spinax.cod 0|\n"},
      {{{"DISPLAY", ":7"}, {"SPINAX_VIDEO", "headless"}}, "spinax.cod 0|headless\n"},
  };
  for (const auto& [env, started] : displays) {
    fs::remove(inst.Path("started.txt"));
    WriteIndex(inst, 0, 0);
    EXPECT_EQ(RunRoster(inst, "N", env).exit_code, 0);
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/started.txt"), started);
  }
}

TEST_F(RosterProgram, ASpinaxThatCannotBeStartedEndsTheRunQuietly) {
  WriteCollection(inst, {{"Aloe", "ferox"}});
  WriteIndex(inst, 1, 1);
  // Missing, and present but not executable.
  for (const bool present : {false, true}) {
    fs::remove(inst.Path("spinax.EXE"));
    if (present) inst.drive_c().Write("SPINDEX/spinax.EXE", "not a program");
    const RosterResult r = RunRoster(inst, "N");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.ALL"));
    EXPECT_EQ(r.out.substr(r.out.size() - std::string("Erstelle die Artenliste ...\n").size()),
              "Erstelle die Artenliste ...\n");
  }
}

TEST_F(RosterProgram, FatalLoaderErrorsEndWithTheirExitCodes) {
  struct Case {
    const char* what;
    std::function<void(const Installation&)> damage;
    int exit_code;
    std::string line;
  } cases[] = {
      {"no text table", [](const Installation& i) { fs::remove(i.Path("spinax.HLP")); }, 5,
       "Error loading SPINAX.HLP\a\n"},
      {"short text table", [](const Installation& i) { fs::resize_file(i.Path("spinax.HLP"), 9690); }, 5,
       "Error loading SPINAX.HLP\a\n"},
      {"no settings", [](const Installation& i) { fs::remove(i.Path("SPINAX.CFG")); }, 8,
       "Error loading SPINAX.CFG, run SETUP\a\n"},
      {"bitmap cannot be made",
       [](const Installation& i) {
         fs::remove(i.Path("spinax.IDX"));
         fs::create_directory(i.Path("spinax.IDX"));
       },
       5, "Error creating SPINAX.IDX\n"},
      {"info file cannot be made",
       [](const Installation& i) {
         fs::remove(i.Path("spinax.INF"));
         fs::create_directory(i.Path("spinax.INF"));
       },
       5, "Error creating SPINAX.INF\n"},
  };
  for (const Case& c : cases) {
    Installation fresh;
    WriteCollection(fresh, {{"Aloe", "ferox"}});
    WriteIndex(fresh, 1, 0);
    c.damage(fresh);
    const std::string before = fresh.drive_c().Read("SPINDEX/spinax.DAT");
    const RosterResult r = RunRoster(fresh, "N");
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(r.out, c.line) << c.what;
    EXPECT_FALSE(fresh.drive_c().Exists("SPINDEX/SPINAX.ALL")) << c.what;
    EXPECT_EQ(fresh.drive_c().Read("SPINDEX/spinax.DAT"), before) << c.what;
  }
}

TEST_F(RosterProgram, AMissingCollectionIsToldWithABell) {
  WriteIndex(inst, 1, 0);
  fs::remove(inst.Path("spinax.DAT"));
  const RosterResult r = RunRoster(inst, "N");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Fehler in der Sammlungsdatei SPINAX.DAT\a\n"), std::string::npos) << r.out;
  EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.ALL"));
  EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/spinax.DAT"));
}

// The real SPINAX replays spinax.cod: the collection ends sorted by genus
// and species, the index valid with kind 0, the list made from that order.
void ExpectSortedByName(const std::string& before, const std::string& after) {
  auto a = EntriesOf(before), b = EntriesOf(after);
  ASSERT_EQ(a.size(), b.size());
  std::vector<std::string> ra, rb;
  for (size_t at = 0; at + 66 <= before.size(); at += 66) ra.push_back(before.substr(at, 66));
  for (size_t at = 0; at + 66 <= after.size(); at += 66) rb.push_back(after.substr(at, 66));
  std::sort(ra.begin(), ra.end());
  std::sort(rb.begin(), rb.end());
  EXPECT_EQ(ra, rb) << "the same plants";
  for (size_t k = 1; k < rb.size(); ++k) {
    const auto p = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(after.data()) + (k - 1) * 66);
    const auto q = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(after.data()) + k * 66);
    std::string kp = p.NAME.str() + p.SPEC.str(), kq = q.NAME.str() + q.SPEC.str();
    kp.resize(50, ' ');
    kq.resize(50, ' ');
    EXPECT_NE(base::CompareNoCase(kp, kq), base::kGreater) << k << ": " << kp << " / " << kq;
  }
}

TEST_F(RosterProgram, SpinaxSortsTheCollectionByNameWithTheShippedScript) {
  struct Case {
    const char* what;
    std::function<void(const Installation&)> prepare;
    std::map<std::string, std::string> env;
    bool on_file;  // the sort's warning answered (its tone heard)
    const char* left = nullptr;  // a file the run of SPINAX leaves beside the collection
  } cases[] = {
      {"the sample, no index, German texts", [](const Installation&) {}, {}, false},
      {"sorted by species, English texts",
       [](const Installation& i) {
         fs::copy_file(fs::path(SPINAX_DIST_DIR).parent_path() / "texts/english/SPINAX.HLP", i.Path("spinax.HLP"),
                       fs::copy_options::overwrite_existing);
         WriteIndex(i, 1, 1);
       },
       {},
       false},
      {"a notice at the start (the notes file cut back to its plants)",
       [](const Installation& i) {
         std::ofstream inf(i.Path("spinax.INF"), std::ios::binary | std::ios::app);
         inf << std::string(5 * store::InfoRecord::kSize, '\0');
         inf.close();
         // (SPINAX keeps the file as SPINAX.IN~ and says so in a notice.)
         ASSERT_FALSE(fs::exists(i.Path("SPINAX.IN~")));
       },
       {},
       false,
       "SPINAX.IN~"},
      {"too little memory: sorted on the file after the warning",
       [](const Installation& i) {
         std::vector<Pair> plants;
         static const char* const genera[] = {"Mammillaria", "Aloe", "Rebutia", "Astrophytum", "Lobivia"};
         static const char* const species[] = {"hahniana", "ferox", "minuscula", "aurea", "asterias", "x"};
         for (int n = 1; n <= 2000; ++n) plants.emplace_back(genera[(n * 7) % 5], species[(n * 11) % 6]);
         WriteCollection(i, plants);
         WriteIndex(i, 1, 1);
       },
       {{"SPINAX_MEMORY", "100K"}},
       true},
  };
  for (const Case& c : cases) {
    Installation fresh;
    c.prepare(fresh);
    const std::string before = fresh.drive_c().Read("SPINDEX/spinax.DAT");
    ASSERT_FALSE(before.empty());
    std::map<std::string, std::string> env = c.env;
    const std::string tones = fresh.drive_c() / "tones";
    env["SPINAX_TONES"] = tones;
    const RosterResult r = RunRoster(fresh, "N", env);
    EXPECT_EQ(r.exit_code, 0) << c.what << r.out << r.err;
    if (c.on_file) {
      EXPECT_NE(fresh.drive_c().Read("tones").find("1000 100\n"), std::string::npos) << c.what;
    }
    EXPECT_EQ(r.err, "") << c.what;
    const std::string after = fresh.drive_c().Read("SPINDEX/spinax.DAT");
    EXPECT_NE(after, before) << c.what;
    ExpectSortedByName(before, after);
    if (c.left != nullptr) {
      EXPECT_TRUE(fs::exists(fresh.Path(c.left))) << c.what;
    }
    const std::string index = fresh.drive_c().Read("SPINDEX/SPINAX.IND");
    ASSERT_EQ(index.size(), store::JumpIndex::kSize) << c.what;
    EXPECT_EQ(index[0], 1) << c.what;
    EXPECT_EQ(index[1], 0) << c.what;
    EXPECT_EQ(fresh.drive_c().Read("SPINDEX/SPINAX.ALL"), ListOf(EntriesOf(after))) << c.what;
    // The next run finds the order in force and leaves SPINAX alone.
    fs::remove(fresh.Path("SPINAX.ALL"));
    const auto stamp = fs::last_write_time(fresh.Path("spinax.DAT"));
    EXPECT_EQ(RunRoster(fresh, "N", c.env).exit_code, 0);
    EXPECT_EQ(fresh.drive_c().Read("SPINDEX/spinax.DAT"), after) << c.what;
    EXPECT_EQ(fs::last_write_time(fresh.Path("spinax.DAT")), stamp) << c.what;
    EXPECT_EQ(fresh.drive_c().Read("SPINDEX/SPINAX.ALL"), ListOf(EntriesOf(after))) << c.what;
  }
}

// The list killed or failed at any file change is the old one or the new.
const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = [] {
    static const std::string old_list = "an old list\r\n", new_list = "Aloe ferox (2)\r\nYucca rostrata\r\n";
    FaultSweep s;
    s.name = "list_SPINAX_ALL";
    s.cases = EveryMode(7);
    s.prepare = [](const Installation& inst) {
      WriteCollection(inst, {{"Aloe", "ferox"}, {"Aloe", "ferox"}, {"Yucca", "rostrata"}});
      WriteIndex(inst, 1, 0);
      inst.drive_c().Write("SPINDEX/SPINAX.ALL", old_list);
    };
    s.run = [](const Installation& inst, const Env& env) {
      const RosterResult r = RunRoster(inst, "N", env);
      RunResult run;
      run.exit_code = r.exit_code;
      run.out = r.out;
      run.err = r.err;
      return run;
    };
    s.measure = [prepare = s.prepare, run = s.run](Reference& ref) {
      Installation inst;
      prepare(inst);
      ref.Set("dat", inst.drive_c().Read("SPINDEX/spinax.DAT"));
      const std::string log = inst.drive_c() / "changes.log";
      ASSERT_EQ(run(inst, CountingEnv(inst, log)).exit_code, 0);
      ASSERT_GT(CountLines(log), 0);
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.ALL"), new_list);
      EXPECT_EQ(ExpectDurableReplacements(log, inst.Path("SPINAX.ALL")), 1u);
      ref.SetPoints(Range(1, CountLines(log)));
      ref.SetLog(log, inst.dir());
    };
    s.check = [](const FaultRun& f) {
      const std::string list = f.inst.drive_c().Read("SPINDEX/SPINAX.ALL");
      const bool is_old = ExpectOldOrNew("SPINAX.ALL", list, old_list, new_list) == Version::kOld;
      EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.DAT"), f.ref.Get("dat"));
      if (!f.killed()) {
        EXPECT_EQ(f.result.exit_code, 0);
        // A failed list is told, never reported as done.
        if (is_old) {
          EXPECT_NE(f.result.out.find("Fehler beim Schreiben von SPINAX.ALL\a"), std::string::npos);
          EXPECT_EQ(f.result.out.find("\nok\n"), std::string::npos);
        }
      }
    };
    return std::vector<FaultSweep>{s};
  }();
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(RosterFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
