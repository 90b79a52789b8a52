// A print that does not reach its destination, in the real program: a
// device that takes no byte, a PDF that cannot be written the first time,
// a CUPS queue that is stopped or takes no job (on a scheduler of the
// test's own), and the PDF that a print replaces, killed or failed at each
// of its file changes (the tests' fault injector), old or new whole, never
// half, and the sheet the labels are kept for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/printer_test_support.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"
#include "tests/support/private_scheduler.h"

namespace spx::testing {
namespace {

// The eight Mammillaria of the sample, then the plant list titled `title`:
// the question for an unsorted collection, the title, the page prompt.
std::string PlantList(const std::string& title) {
  return "Enter\nF4\nF3\ntext Mam\nEnter\nF2\nEnter\ntext j\ntext " + title + "\nEnter\nEnter\n";
}

size_t Waits(const RunResult& r) {
  size_t n = 0;
  for (const auto& [hz, ms] : r.tones) n += hz == 1000 && ms == 100;
  return n;
}

// The changes a run logged, as "N call path" lines.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A whole PDF: its tools read it and find the title on its one page.
bool WholePdf(const std::string& path, const std::string& title) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string bytes = s.str();
  if (bytes.compare(0, 5, "%PDF-") != 0 || bytes.find("%%EOF") == std::string::npos) return false;
  if (!HavePdfTools()) return true;
  const auto pages = PdfPageLines(path);
  if (PdfPageCount(path) != 1 || pages.empty()) return false;
  for (const std::string& line : pages[0])
    if (line.find(title) != std::string::npos) return true;
  return false;
}

TEST(PrintDelivery, ADeviceThatTakesNoByteIsWaitedForAndEscGivesThePrintUp) {
  Installation inst;
  const std::map<std::string, std::string> env = {{"SPINAX_PRINTER", "file:/dev/full"}};
  // Without the Esc the wait would still be open when the keys run out.
  const RunResult r = inst.Run("spinax.EXE", {}, PlantList("Testliste") + "Esc\nEsc\n", env);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(Waits(r), 1u);
  // Each key but Esc sends the whole print again, into the full device again.
  const RunResult again = inst.Run("spinax.EXE", {}, PlantList("Testliste") + "Enter\nEnter\nEsc\nEsc\n", env);
  ASSERT_EQ(again.exit_code, 99) << again.err;
  EXPECT_EQ(Waits(again), 3u);
}

// An installation without the print module: the printer is not ready (a
// PDF needs the module), the error output says why, and Esc gives the print
// up; a print to a file needs no module.
TEST(PrintDelivery, WithoutThePrintModuleThePrinterIsNotReady) {
  Installation inst;
  ASSERT_EQ(std::remove(inst.Path("spinax-print.so").c_str()), 0);
  const std::string pdf = inst.Path("druck.pdf");
  const RunResult r =
      inst.Run("spinax.EXE", {}, PlantList("Testliste") + "Esc\nEsc\n", {{"SPINAX_PRINTER", "pdf:" + pdf}});
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(Waits(r), 1u);
  EXPECT_EQ(r.err.rfind("spinax: no printing: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("spinax-print.so"), std::string::npos) << r.err;
  EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/druck.pdf"));
  const RunResult file =
      inst.Run("spinax.EXE", {}, PlantList("Testliste") + "Esc\n", {{"SPINAX_PRINTER", "file:" + inst.Path("lpt1")}});
  ASSERT_EQ(file.exit_code, 99) << file.err;
  EXPECT_EQ(Waits(file), 0u);
  EXPECT_EQ(file.err.find("no printing"), std::string::npos) << file.err;
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/lpt1"));
}

// The run's file changes, counted; the number of the first one that
// concerns `name`.
long FirstChangeOf(const Installation& inst, const std::string& keys, const std::map<std::string, std::string>& env,
                   const std::string& name, long* total) {
  const std::string log = inst.drive_c().path() + "/count.txt";
  std::map<std::string, std::string> counting = CountingEnv(inst, log);
  counting.insert(env.begin(), env.end());
  const RunResult r = inst.Run("spinax.EXE", {}, keys, counting);
  EXPECT_EQ(r.exit_code, 99) << r.err;
  const std::vector<std::string> lines = Lines(log);
  *total = static_cast<long>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(name) != std::string::npos) return static_cast<long>(i) + 1;
  return 0;
}

TEST(PrintDelivery, APdfNotWrittenTheFirstTimeIsWrittenWholeAtTheNextKey) {
  struct Case {
    const char* what;
    const char* keys_at_wait;
    bool printed;
  } cases[] = {{"a key: sent again", "Enter\n", true}, {"Esc: given up", "Esc\n", false}};
  for (const Case& k : cases) {
    Installation inst;
    const std::string pdf = inst.Path("druck.pdf");
    const std::map<std::string, std::string> env = {{"SPINAX_PRINTER", "pdf:" + pdf}};
    long total = 0;
    const long at = FirstChangeOf(inst, PlantList("Erster") + "Esc\n", env, "druck.pdf", &total);
    ASSERT_GT(at, 0) << "the PDF is never written";
    std::remove(pdf.c_str());
    // The PDF's first file change fails as a full disk would.
    std::map<std::string, std::string> failing = FaultEnv(inst, at, inst.drive_c().path() + "/log.txt", FaultMode::kEnospc);
    failing.insert(env.begin(), env.end());
    const RunResult r = inst.Run("spinax.EXE", {}, PlantList("Zweiter") + k.keys_at_wait + "Esc\n", failing);
    ASSERT_EQ(r.exit_code, 99) << k.what << r.err;
    EXPECT_EQ(Waits(r), 1u) << k.what;
    if (k.printed) {
      EXPECT_TRUE(WholePdf(pdf, "Zweiter")) << k.what;
    } else {
      EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/druck.pdf")) << k.what;
    }
  }
}

// The PDF a print replaces, killed or failed at any of its changes: old or
// new, whole.
Env PdfPrinter(const Installation& inst) { return {{"SPINAX_PRINTER", "pdf:" + inst.Path("druck.pdf")}}; }

// The labels on a sheet (a PDF destination asks which one), `down` steps
// from the kept choice, then the page prompt.
std::string SheetLabels(int down) {
  std::string keys = "Enter\nF4\nF2\nRight\nEnter\ntext j\n";
  for (int i = 0; i < down; ++i) keys += "Down\n";
  return keys + "Enter\nEnter\n";
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sheet chosen for the labels is kept in SPINAX.ETI, replaced whole:
// killed or failed at any of its changes the file holds the old choice or
// the new one.
FaultSweep LabelChoiceSweep() {
  FaultSweep s;
  s.name = "kept_label_choice";
  s.cases = {{FaultMode::kKill, 5}, {FaultMode::kEio, 5}, {FaultMode::kEnospc, 5}};
  s.prepare = [](const Installation& inst) {
    ASSERT_EQ(inst.Run("spinax.EXE", {}, SheetLabels(1) + "Esc\n", PdfPrinter(inst)).exit_code, 99);
  };
  s.run = [](const Installation& inst, const Env& env) {
    return inst.Run("spinax.EXE", {}, SheetLabels(1) + "Esc\nEsc\n", With(env, PdfPrinter(inst)));
  };
  s.measure = [](Reference& ref) {
    Installation probe;
    ASSERT_EQ(probe.Run("spinax.EXE", {}, SheetLabels(1) + "Esc\n", PdfPrinter(probe)).exit_code, 99);
    const std::string old_choice = FileBytes(probe.Path("SPINAX.ETI"));
    const std::string log = probe.drive_c().path() + "/count.txt";
    ASSERT_EQ(probe.Run("spinax.EXE", {}, SheetLabels(1) + "Esc\n", With(CountingEnv(probe, log), PdfPrinter(probe)))
                  .exit_code,
              99);
    const std::string new_choice = FileBytes(probe.Path("SPINAX.ETI"));
    ASSERT_EQ(old_choice.size(), 2u);
    ASSERT_NE(old_choice, new_choice) << "the run chooses another sheet";
    long first = 0, last = 0;
    const std::vector<std::string> lines = LogLines(log);
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find("SPINAX.ETI") != std::string::npos) {
        if (first == 0) first = static_cast<long>(i) + 1;
        last = static_cast<long>(i) + 1;
      }
    ASSERT_GT(first, 0) << "the choice is never written";
    // The new file, its bytes, its flush, the rename and the directory's sync.
    ref.SetPoints(Range(first, std::min(last + 1, static_cast<long>(lines.size()))));
    ref.SetLog(log, probe.dir());
    EXPECT_EQ(ExpectDurableReplacements(log, probe.Path("SPINAX.ETI")), 1u);
    ref.Set("old", old_choice);
    ref.Set("new", new_choice);
  };
  s.check = [](const FaultRun& f) {
    (void)ExpectOldOrNew("SPINAX.ETI", FileBytes(f.inst.Path("SPINAX.ETI")), f.ref.Get("old"), f.ref.Get("new"));
  };
  return s;
}

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = [] {
    FaultSweep s;
    s.name = "replaced_PDF";
    s.cases = {{FaultMode::kKill, 8}, {FaultMode::kEio, 8}};
    s.prepare = [](const Installation& inst) {
      ASSERT_EQ(inst.Run("spinax.EXE", {}, PlantList("Alt") + "Esc\n", PdfPrinter(inst)).exit_code, 99);
      ASSERT_TRUE(WholePdf(inst.Path("druck.pdf"), "Alt"));
    };
    // A failed delivery waits; Esc gives the print up and leaves the list.
    s.run = [](const Installation& inst, const Env& env) {
      return inst.Run("spinax.EXE", {}, PlantList("Neu") + "Esc\nEsc\n", With(env, PdfPrinter(inst)));
    };
    s.measure = [](Reference& ref) {
      Installation probe;
      ASSERT_EQ(probe.Run("spinax.EXE", {}, PlantList("Alt") + "Esc\n", PdfPrinter(probe)).exit_code, 99);
      long total = 0;
      const long first = FirstChangeOf(probe, PlantList("Neu") + "Esc\n", PdfPrinter(probe), "druck.pdf", &total);
      ASSERT_GT(first, 0);
      ASSERT_GE(total, first + 3);  // the new file, its bytes, its flush, the rename
      EXPECT_EQ(ExpectDurableReplacements(probe.drive_c().path() + "/count.txt", probe.Path("druck.pdf")), 1u);
      ref.SetPoints(Range(first, total));
      ref.SetLog(probe.drive_c().path() + "/count.txt", probe.dir());
    };
    s.check = [](const FaultRun& f) {
      if (f.killed()) {
        EXPECT_NE(f.result.exit_code, 99);
      }
      const std::string pdf = f.inst.Path("druck.pdf");
      EXPECT_TRUE(WholePdf(pdf, "Alt") || WholePdf(pdf, "Neu")) << "the PDF is neither the old nor the new one, whole";
    };
    return std::vector<FaultSweep>{s, LabelChoiceSweep()};
  }();
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(PdfFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

// Jobs the scheduler has seen on a queue, finished or not.
int JobsOn(const std::string& queue) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  return n;
}

TEST(PrintDelivery, AQueueThatIsStoppedOrTakesNoJobIsWaitedForAndEscLeavesNoJob) {
  struct Case {
    const char* what;
    bool refuse_jobs, stopped;
    const char* keys_at_wait;
    size_t waits;
  } cases[] = {
      // Stopped: the wait comes before the first byte.
      {"a stopped queue", false, true, "Esc\n", 1},
      // Ready by its state, but the scheduler takes no job (it holds as
      // many as it may): the wait comes at the end, and the whole print is
      // offered again.
      {"a queue that takes no job", true, false, "Enter\nEsc\n", 2},
  };
  for (const Case& k : cases) {
    PrivateScheduler cups;
    if (k.refuse_jobs) cups.max_jobs = 1;
    std::string why_not;
    if (!cups.Start(&why_not)) GTEST_SKIP() << "no CUPS scheduler of the test's own: " << why_not;
    ASSERT_EQ(cups.Tool("lpadmin", "-p Q -E -v " + Quoted("file://" + cups.dir() / "out/Q") + " -P " +
                                       Quoted(cups.dir() / "pass.ppd")),
              0)
        << cups.dir().Read("log/tools");
    if (k.stopped) {
      ASSERT_EQ(cups.Tool("cupsdisable", "Q"), 0);
    }
    if (k.refuse_jobs) {
      // The one job the scheduler holds waits on another queue, stopped.
      ASSERT_EQ(cups.Tool("lpadmin", "-p P -E -v " + Quoted("file://" + cups.dir() / "out/P") + " -P " +
                                         Quoted(cups.dir() / "pass.ppd")),
                0);
      ASSERT_EQ(cups.Tool("cupsdisable", "P"), 0);
      cups.dir().Write("held.txt", "wartet\n");
      ASSERT_EQ(cups.Tool("lp", "-d P " + Quoted(cups.dir() / "held.txt")), 0) << cups.dir().Read("log/tools");
      ASSERT_EQ(JobsOn("P"), 1);
    }
    Installation inst;
    const std::map<std::string, std::string> env = {{"SPINAX_PRINTER", "cups-raw:Q"},
                                                     {"CUPS_SERVER", cups.socket()}};
    const RunResult r = inst.Run("spinax.EXE", {}, PlantList("Liste") + k.keys_at_wait + "Esc\n", env);
    ASSERT_EQ(r.exit_code, 99) << k.what << r.err;
    EXPECT_EQ(Waits(r), k.waits) << k.what;
    EXPECT_EQ(JobsOn("Q"), 0) << k.what << cups.Logs();
    EXPECT_TRUE(cups.dir().Read("out/Q").empty()) << k.what;
  }
}

// A CUPS queue sent PDF takes the labels on a sheet, like a PDF file: one
// prompt before the print, the sheet question before it, and the queue's
// device gets the three A4 pages of the 62 labels of the sample.
TEST(PrintDelivery, ACupsQueueTakesTheLabelsOnASheet) {
  if (!HavePdfTools()) GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) are not installed";
  PrivateScheduler cups;
  std::string why_not;
  if (!cups.Start(&why_not)) GTEST_SKIP() << "no CUPS scheduler of the test's own: " << why_not;
  ASSERT_EQ(cups.Tool("lpadmin", "-p Q -E -v " + Quoted("file://" + cups.dir() / "out/Q") + " -P " +
                                     Quoted(cups.dir() / "pass.ppd")),
            0)
      << cups.dir().Read("log/tools");
  Installation inst;
  // Every plant marked, the labels, the sheet proposed (A4 3 x 8), the one prompt.
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF4\nF2\nRight\nEnter\ntext j\nEnter\nEnter\n",
                               {{"SPINAX_PRINTER", "cups:Q"}, {"CUPS_SERVER", cups.socket()}});
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(cups.WaitForJobs("Q"), "application/pdf") << cups.Logs();
  const std::string device = cups.dir() / "out/Q";
  // 24, 24 and 14 labels; the strip would need two pages.
  EXPECT_EQ(PdfPageCount(device), 3);
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.ETI"));
}

}  // namespace
}  // namespace spx::testing
