// Printing from the list screen in the real program, through the file
// destination (the bytes as they would reach the parallel port): the plant
// list and the labels of a selection, the printer's own setup sequence, an
// abandoned print that sends nothing, and a print that leaves the
// collection as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/settings.h"
#include "tests/printer_test_support.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

// The eight Mammillaria of the sample, marked in the list.
const char* const kMammillaria = "Enter\nF4\nF3\ntext Mam\nEnter\n";

std::map<std::string, std::string> ToFile(const Installation& inst) {
  return {{"SPINAX_PRINTER", "file:" + inst.drive_c().path() + "/printed.prn"}};
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string SetupSequence(bool labels) {
  const base::ConfigRecord c = base::ConfigRecord::Defaults();
  const auto code = [&](base::PrinterCode k) { return c.PrinterCodes[k].str(); };
  return labels ? code(base::kReset) + code(base::kNlqOn) + code(base::kPica) + code(base::kCondensedOn)
                : code(base::kReset) + code(base::kNlqOn) + code(base::kPageLength) + ";" +
                      code(base::kCondensedOff) + code(base::kElite);
}

TEST(PrintProgram, ThePlantListAndTheLabelsOfASelection) {
  const struct {
    const char* what;
    std::string keys;
    bool labels;
  } cases[] = {
      // Format 0: not sorted, so the question first; then the title and the page prompt.
      {"the plant list", std::string(kMammillaria) + "F2\nEnter\ntext j\ntext Testliste\nEnter\nEnter\n", false},
      // Format 1: four rows of two labels, the genus on each.
      {"the labels", std::string(kMammillaria) + "F2\nRight\nEnter\ntext j\nEnter\n", true},
  };
  for (const auto& c : cases) {
    Installation inst;
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
    const RunResult r = inst.Run("spinax.EXE", {}, c.keys, ToFile(inst));
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    const std::string printed = inst.drive_c().Read("printed.prn");
    ASSERT_FALSE(printed.empty()) << c.what;
    EXPECT_EQ(printed.substr(0, SetupSequence(c.labels).size()), SetupSequence(c.labels)) << c.what;
    EXPECT_EQ(Count(printed, "Mammillaria"), 8) << c.what;
    EXPECT_EQ(Count(printed, "bombycina"), 1) << c.what;
    if (!c.labels) {
      EXPECT_NE(printed.find("Testliste"), std::string::npos);
      EXPECT_NE(printed.find("1 von 1"), std::string::npos);  // the German page count
      EXPECT_EQ(printed.back(), '\f');
    }
    // A print reads the collection and writes nothing to it.
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), dat) << c.what;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf) << c.what;
  }
}

TEST(PrintProgram, EscAtThePagePromptSendsNothing) {
  Installation inst;
  const RunResult r =
      inst.Run("spinax.EXE", {}, std::string(kMammillaria) + "F2\nEnter\ntext j\ntext T\nEnter\nEsc\n", ToFile(inst));
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_FALSE(inst.drive_c().Exists("printed.prn") && !inst.drive_c().Read("printed.prn").empty());
}

TEST(PrintProgram, APrinterThatIsNotReadyIsWaitedForAndEscAbandons) {
  Installation inst;
  std::map<std::string, std::string> env = ToFile(inst);
  env["SPINAX_PRINTER_STATUS"] = "08";  // off line
  const RunResult r = inst.Run(
      "spinax.EXE", {}, std::string(kMammillaria) + "F2\nEnter\ntext j\ntext Liste\nEnter\nEnter\nEsc\n", env);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  int waits = 0;
  for (const auto& [hz, ms] : r.tones) waits += hz == 1000 && ms == 100;
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(inst.drive_c().Exists("printed.prn") && !inst.drive_c().Read("printed.prn").empty());
}

TEST(PrintProgram, NothingMarkedRefusesToPrint) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, std::string(kMammillaria) + "F5\nF2\n", ToFile(inst));
  ASSERT_EQ(r.exit_code, 99) << r.err;
  int refusals = 0;
  for (const auto& [hz, ms] : r.tones) refusals += hz == 1000 && ms == 50;
  EXPECT_EQ(refusals, 1);
  EXPECT_FALSE(inst.drive_c().Exists("printed.prn"));
}

// The plant sheets of the eight Mammillaria, seven to a page (the year of
// the print alone, both years taken as proposed): two pages, the page prompt
// answered once, before the print.
TEST(PrintProgram, ADestinationThatMakesItsPagesIsAskedForPaperOnceARawOneBeforeEachPage) {
  const std::string sheets = std::string(kMammillaria) + "F2\nRight\nRight\nEnter\ntext j\nEnter\nEnter\n";
  struct Case {
    const char* what;
    bool pdf;
    std::string keys;
    int pages;  // 0: nothing printed
  } cases[] = {
      {"a PDF, one prompt", true, sheets, 2},
      {"a PDF, Esc at the prompt", true, std::string(kMammillaria) + "F2\nRight\nRight\nEnter\ntext j\nEnter\nEsc\n", 0},
      // The keys run out at the second page's prompt: what was sent is printed.
      {"the printer's bytes, one prompt", false, sheets, 1},
      {"the printer's bytes, a prompt a page", false, sheets + "Enter\n", 2},
  };
  for (const Case& c : cases) {
    Installation inst;
    const std::string out = inst.drive_c().path() + (c.pdf ? "/printed.pdf" : "/printed.prn");
    const RunResult r = inst.Run("spinax.EXE", {}, c.keys, {{"SPINAX_PRINTER", (c.pdf ? "pdf:" : "file:") + out}, {"SPINAX_TODAY", "1996-06-15"}});
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    const std::string name = c.pdf ? "printed.pdf" : "printed.prn";
    if (c.pages == 0) {
      EXPECT_FALSE(inst.drive_c().Exists(name)) << c.what;
      continue;
    }
    ASSERT_TRUE(inst.drive_c().Exists(name)) << c.what;
    if (c.pdf) {
      if (HavePdfTools()) {
        EXPECT_EQ(PdfPageCount(out), c.pages) << c.what;
      }
    } else {
      EXPECT_EQ(Count(inst.drive_c().Read(name), "\f"), c.pages) << c.what;
    }
  }
}

}  // namespace
}  // namespace spx::testing
