// The printer at the first parallel port: the bytes a file receives, the
// PDF pages a print becomes (read back with pdfinfo and pdftotext), the
// status of destinations that cannot print, and the machine's printer.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless_machine.h"
#include "platform/pdf_render.h"
#include "tests/printer_test_support.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace spx::platform {
namespace {

using spx::testing::Escaped;
using spx::testing::HavePdfTools;
using spx::testing::kEpson;
using spx::testing::PdfPageCount;
using spx::testing::PdfPageLines;
using spx::testing::TempDir;
using Pages = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

constexpr const char* kNoPdfTools = "pdfinfo/pdftotext (poppler-utils) are not installed";

// No scheduler answers here, whatever the machine has.
void WithoutScheduler(const TempDir& dir) { spx::testing::UseScheduler(dir / "no-scheduler.sock"); }

std::string Lines(const std::string& prefix, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += prefix + std::to_string(i) + "\r\n";
  return s;
}

std::vector<std::string> LineList(const std::string& prefix, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

// --- the file destination ---

struct Job {
  std::vector<std::string> writes;
  bool abandoned = false;
};

TEST(FilePrinter, JobsAreAppendedByteForByte) {
  std::string all_bytes;
  for (int c = 0; c < 256; ++c) all_bytes += static_cast<char>(c);
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file yet
    std::vector<Job> jobs;
    const char* after;  // nullptr: still no file
  };
  const Case cases[] = {
      {"one job", nullptr, {{{"\x1b@", "Mammillaria\r\n", "\f"}}}, "\x1b@Mammillaria\r\n\f"},
      {"two jobs follow each other", "", {{{"eins\r\n"}}, {{"zwei\r\n"}}}, "eins\r\nzwei\r\n"},
      {"an earlier print stays", "alt\f", {{{"neu\f"}}}, "alt\fneu\f"},
      {"abandoned before anything was sent", "alt\f", {{{}, true}}, "alt\f"},
      {"abandoned before anything was sent, no file", nullptr, {{{}, true}}, nullptr},
      {"abandoned half way: what was sent is printed", "", {{{"Kopf\r\n"}, true}}, "Kopf\r\n"},
      {"an empty job prints nothing", nullptr, {{{""}}}, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    if (k.before != nullptr) dir.Write("lpt1", k.before);
    auto printer = MakePrinter("file:" + dir / "lpt1", dir / "SPINAX.PDF");
    EXPECT_EQ(printer->StatusByte(), 0x90);
    for (const Job& job : k.jobs) {
      ASSERT_TRUE(printer->BeginJob(kEpson));
      for (const std::string& w : job.writes) EXPECT_TRUE(printer->Write(w));
      EXPECT_TRUE(printer->EndJob(job.abandoned));
      EXPECT_EQ(printer->LastJobNotice(), "");
    }
    ASSERT_EQ(dir.Exists("lpt1"), k.after != nullptr);
    if (k.after != nullptr) {
      EXPECT_EQ(Escaped(dir.Read("lpt1")), Escaped(k.after));
    }
    EXPECT_FALSE(dir.Exists("SPINAX.PDF"));
  }
  // Every byte value reaches the port unchanged, none taken as a sequence.
  TempDir dir;
  auto printer = MakePrinter("file:" + dir / "lpt1", "");
  ASSERT_TRUE(printer->BeginJob(kEpson));
  EXPECT_TRUE(printer->Write(all_bytes));
  EXPECT_TRUE(printer->EndJob(false));
  EXPECT_EQ(Escaped(dir.Read("lpt1")), Escaped(all_bytes));
}

TEST(FilePrinter, WritesOutsideAJobAreRefusedAndABegunJobStartsAnew) {
  TempDir dir;
  auto printer = MakePrinter("file:" + dir / "lpt1", "");
  EXPECT_FALSE(printer->Write("lost"));
  EXPECT_FALSE(printer->EndJob(false));
  ASSERT_TRUE(printer->BeginJob(kEpson));
  EXPECT_TRUE(printer->Write("verworfen"));
  ASSERT_TRUE(printer->BeginJob(kEpson));
  EXPECT_TRUE(printer->Write("gedruckt"));
  EXPECT_TRUE(printer->EndJob(false));
  EXPECT_FALSE(printer->Write("danach"));
  EXPECT_EQ(dir.Read("lpt1"), "gedruckt");
}

// --- destinations that cannot print ---

TEST(Printer, UnusableDestinationsAreNotReadyAndTakeNoJob) {
  TempDir dir;
  WithoutScheduler(dir);
  dir.Write("plain", "x");
  dir.MakeDir("folder");
  struct Case {
    std::string destination;
    uint8_t status;
  };
  const Case cases[] = {
      {"file:" + dir / "missing/lpt1", 0x08},
      {"file:" + dir / "folder", 0x08},
      {"file:" + dir / "plain/lpt1", 0x08},
      {"file:", 0x08},
      {"pdf:" + dir / "missing/out.pdf", 0x08},
      {"pdf:" + dir / "folder", 0x08},
      {"pdf:" + dir / "plain/out.pdf", 0x08},
      {"lpt1", 0x30},
      {"serial:/dev/ttyS0", 0x30},
      {"file", 0x30},
      {"cups", 0x30},
      {"cups:Drucker", 0x30},
      {"cups-raw:Drucker", 0x30},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.destination);
    auto printer = MakePrinter(k.destination, dir / "SPINAX.PDF");
    EXPECT_EQ(printer->StatusByte(), k.status);
    EXPECT_FALSE(printer->BeginJob(kEpson));
    EXPECT_FALSE(printer->Write("Text\r\n"));
    EXPECT_FALSE(printer->EndJob(false));
    EXPECT_EQ(printer->LastJobNotice(), "");
  }
  EXPECT_EQ(dir.Read("plain"), "x");
  EXPECT_FALSE(dir.Exists("missing"));
  EXPECT_FALSE(dir.Exists("SPINAX.PDF"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(Printer, ReadyDestinationsSayReady) {
  TempDir dir;
  dir.Write("lpt1", "");
  for (const std::string& destination : {"file:" + dir / "lpt1", "file:" + dir / "new",
                                         "FILE:" + dir / "new", "pdf:" + dir / "out.pdf"}) {
    EXPECT_EQ(MakePrinter(destination, "")->StatusByte(), 0x90) << destination;
  }
}

// --- PDF pages ---

struct Printed {
  bool ok = false;
  int pages = 0;
  Pages text;
};

Printed PrintAsPdf(const std::string& job, const PrinterSequences& sequences = kEpson) {
  TempDir dir;
  Printed p;
  auto printer = MakePrinter("pdf:" + dir / "druck.pdf", dir / "SPINAX.PDF");
  if (!printer->BeginJob(sequences) || !printer->Write(job) || !printer->EndJob(false)) return p;
  p.ok = true;
  p.pages = PdfPageCount(dir / "druck.pdf");
  p.text = PdfPageLines(dir / "druck.pdf");
  return p;
}

TEST(PdfPrinter, PagesAndTheirText) {
  if (!HavePdfTools()) GTEST_SKIP() << kNoPdfTools;
  const std::string condensed_line = Digits(137);
  const std::string elite_line = Digits(96);
  struct Case {
    const char* name;
    std::string job;
    Pages pages;
  };
  const Case cases[] = {
      {"two form feeds, two pages",
       "Erste Seite\r\n\fZweite Seite\r\n\f",
       {{"Erste Seite"}, {"Zweite Seite"}}},
      {"no form feed, one page", "ohne Vorschub", {{"ohne Vorschub"}}},
      {"a blank page between two", "A\f\fB", {{"A"}, {}, {"B"}}},
      {"LF alone ends a line as CR LF does", "eins\nzwei\r\ndrei", {{"eins", "zwei", "drei"}}},
      {"a form feed after a full page adds none",
       "\x1b"
       "C\x02"
       "a\r\nb\r\n\fc",
       {{"a", "b"}, {"c"}}},
      {"page length 59: 59 lines fill one page",
       "\x1b"
       "C;" +
           Lines("Zeile ", 1, 59) + "\f",
       {LineList("Zeile ", 1, 59)}},
      {"page length 59: the 60th line is on the next page",
       "\x1b"
       "C;" +
           Lines("Zeile ", 1, 60),
       {LineList("Zeile ", 1, 59), {"Zeile 60"}}},
      {"page length 100 spreads 100 lines over one page",
       "\x1b"
       "Cd" +
           Lines("Zeile ", 1, 100),
       {LineList("Zeile ", 1, 100)}},
      {"66 lines by default", Lines("Zeile ", 1, 67), {LineList("Zeile ", 1, 66), {"Zeile 67"}}},
      {"reset brings back 66 lines",
       "\x1b"
       "C\x0a\x1b@" +
           Lines("Zeile ", 1, 66),
       {LineList("Zeile ", 1, 66)}},
      {"137 condensed characters on one line", "\x0f" + condensed_line, {{condensed_line}}},
      {"pica wraps after 80",
       condensed_line,
       {{condensed_line.substr(0, 80), condensed_line.substr(80)}}},
      {"condensed off is pica again",
       "\x0f\x12" + elite_line,
       {{elite_line.substr(0, 80), elite_line.substr(80)}}},
      {"96 elite characters on one line", "\x1bM" + elite_line, {{elite_line}}},
      {"elite wraps after 96", "\x1bM" + elite_line + "X", {{elite_line, "X"}}},
      {"pica after elite",
       "\x1bM\x1bP" + elite_line,
       {{elite_line.substr(0, 80), elite_line.substr(80)}}},
      {"reset ends condensed",
       "\x0f\x1b@" + condensed_line,
       {{condensed_line.substr(0, 80), condensed_line.substr(80)}}},
      {"code page 437 shown as Unicode",
       "Gr\x81\xe1"
       "e: \x84\x94\x81\xe1 \x8e\x99\x9a \xf8",
       {{"Grüße: äöüß ÄÖÜ °"}}},
      {"sequences and other controls print nothing",
       "\x1b"
       "Efett\x1b"
       "F \x1bx\x01nlq\x07 \x1b"
       "4A\x00"
       "B\x1b"s,
       {{"fett nlq AB"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Printed p = PrintAsPdf(k.job);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.pages, static_cast<int>(k.pages.size()));
    EXPECT_EQ(p.text, k.pages);
  }
}

TEST(PdfPrinter, SequencesAreThePrintersOwnBytes) {
  if (!HavePdfTools()) GTEST_SKIP() << kNoPdfTools;
  const std::string line = Digits(137);
  // A printer whose condensed sequence begins with its bold one, and one
  // that has no sequence for some slots.
  const PrinterSequences prefixed = {"\x1b@",
                                     "",
                                     "\x1bP",
                                     "\x1bM",
                                     "\x1b"
                                     "E",
                                     "\x1b"
                                     "F",
                                     "\x1b"
                                     "E1",
                                     "\x1b"
                                     "E0",
                                     ""};
  const PrinterSequences sparse = {"", "", "", "", "", "", "#K", "", ""};
  struct Case {
    const char* name;
    PrinterSequences sequences;
    std::string job;
    Pages pages;
  };
  const Case cases[] = {
      {"the longest sequence wins",
       prefixed,
       "\x1b"
       "E1" +
           line,
       {{line}}},
      {"the shorter one still works",
       prefixed,
       "\x1b"
       "Efett",
       {{"fett"}}},
      {"printable bytes as a sequence", sparse, "#K" + line, {{line}}},
      {"empty sequences never match", sparse, "Text", {{"Text"}}},
      {"no page length sequence: the bytes print",
       sparse,
       "\x1b"
       "C;x",
       {{";x"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Printed p = PrintAsPdf(k.job, k.sequences);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.text, k.pages);
  }
}

TEST(PdfLayout, BoldAndPitchOfEachRun) {
  struct Run {
    std::string text;
    bool bold;
    double char_pitch;
    double line_pitch;
  };
  struct Case {
    const char* name;
    std::string job;
    std::vector<Run> runs;
  };
  const double pica = 7.2, elite = 6.0, condensed = 72 / 17.16, line = 12.0;
  const Case cases[] = {
      {"bold on and off",
       "a\x1b"
       "Eb\x1b"
       "Fc",
       {{"a", false, pica, line}, {"b", true, pica, line}, {"c", false, pica, line}}},
      {"reset ends bold",
       "\x1b"
       "Eb\x1b@c",
       {{"b", true, pica, line}, {"c", false, pica, line}}},
      {"pitches",
       "p\x1bMe\x0f"
       "c\x12"
       "e\x1bPp",
       {{"p", false, pica, line},
        {"e", false, elite, line},
        {"c", false, 72 / 20.0, line},
        {"e", false, elite, line},
        {"p", false, pica, line}}},
      {"condensed pica",
       "\x0f"
       "c",
       {{"c", false, condensed, line}}},
      {"page length 72",
       "\x1b"
       "CHx",
       {{"x", false, pica, 11.0}}},
      {"page length 0 is refused",
       "\x1b"
       "C\x00x"s,
       {{"x", false, pica, line}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<PrintPage> pages = LayOutPrint(k.job, kEpson);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].runs.size(), k.runs.size());
    for (size_t i = 0; i < k.runs.size(); ++i) {
      EXPECT_EQ(pages[0].runs[i].text, k.runs[i].text) << i;
      EXPECT_EQ(pages[0].runs[i].bold, k.runs[i].bold) << i;
      EXPECT_NEAR(pages[0].runs[i].char_pitch, k.runs[i].char_pitch, 1e-9) << i;
      EXPECT_NEAR(pages[0].runs[i].line_pitch, k.runs[i].line_pitch, 1e-9) << i;
    }
  }
}

TEST(PdfPrinter, EachJobReplacesTheFileWhole) {
  if (!HavePdfTools()) GTEST_SKIP() << kNoPdfTools;
  TempDir dir;
  auto printer = MakePrinter("pdf:" + dir / "druck.pdf", "");
  ASSERT_TRUE(printer->BeginJob(kEpson));
  ASSERT_TRUE(printer->Write("erster Druck\f"));
  ASSERT_TRUE(printer->EndJob(false));
  const std::string first = dir.Read("druck.pdf");
  EXPECT_EQ(first.compare(0, 5, "%PDF-"), 0);
  EXPECT_EQ(printer->LastJobNotice(), "");

  // Given up before anything was sent: the last print stays.
  ASSERT_TRUE(printer->BeginJob(kEpson));
  ASSERT_TRUE(printer->EndJob(true));
  EXPECT_EQ(dir.Read("druck.pdf"), first);

  ASSERT_TRUE(printer->BeginJob(kEpson));
  ASSERT_TRUE(printer->Write("zweiter Druck\f"));
  ASSERT_TRUE(printer->EndJob(false));
  EXPECT_EQ(PdfPageLines(dir / "druck.pdf"), (Pages{{"zweiter Druck"}}));
  // Nothing of the writing is left beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"druck.pdf"});
}

TEST(PdfPrinter, WithoutDestinationOrSchedulerTheDefaultPdfIsNamed) {
  if (!HavePdfTools()) GTEST_SKIP() << kNoPdfTools;
  TempDir dir;
  WithoutScheduler(dir);
  dir.MakeDir("Sammlung \xc3\x9c");  // a host name in UTF-8
  const std::string pdf = dir / "Sammlung \xc3\x9c/SPINAX.PDF";
  auto printer = MakePrinter("", pdf);
  EXPECT_EQ(printer->StatusByte(), 0x90);
  ASSERT_TRUE(printer->BeginJob(kEpson));
  EXPECT_EQ(printer->LastJobNotice(), "");
  ASSERT_TRUE(printer->Write("Etiketten\r\n"));
  ASSERT_TRUE(printer->EndJob(false));
  EXPECT_EQ(PdfPageLines(pdf), (Pages{{"Etiketten"}}));
  // The notice is system text, in code page 437.
  EXPECT_EQ(printer->LastJobNotice(), dir / "Sammlung \x9a/SPINAX.PDF");
}

// --- the machine's printer ---

TEST(MachinePrinter, StatusAndPrintsComeFromSpinaxPrinter) {
  TempDir dir;
  struct Case {
    const char* name;
    Environment env;
    uint8_t lpt1, lpt2;
  };
  const Case cases[] = {
      {"a writable file", {{"SPINAX_PRINTER", "file:" + dir / "lpt1"}}, 0x90, 0x30},
      {"a missing directory", {{"SPINAX_PRINTER", "file:" + dir / "missing/lpt1"}}, 0x08, 0x30},
      {"an unknown destination", {{"SPINAX_PRINTER", "lpt1"}}, 0x30, 0x30},
      {"the status override wins",
       {{"SPINAX_PRINTER", "file:" + dir / "lpt1"}, {"SPINAX_PRINTER_STATUS", "28"}},
       0x28,
       0x28},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HeadlessMachine m(k.env);
    EXPECT_EQ(m.PrinterStatusByte(0), k.lpt1);
    EXPECT_EQ(m.PrinterStatusByte(1), k.lpt2);
  }
  HeadlessMachine m({{"SPINAX_PRINTER", "file:" + dir / "lpt1"}});
  ASSERT_TRUE(m.printer().BeginJob(kEpson));
  ASSERT_TRUE(m.printer().Write("\x1b@Echinocereus\r\n"));
  ASSERT_TRUE(m.printer().EndJob(false));
  EXPECT_EQ(&m.printer(), &m.printer());
  EXPECT_EQ(dir.Read("lpt1"), "\x1b@Echinocereus\r\n");
}

TEST(MachinePrinter, UnsetItPrintsToSpinaxPdfWhereTheProgramStarted) {
  if (!HavePdfTools()) GTEST_SKIP() << kNoPdfTools;
  TempDir dir;
  WithoutScheduler(dir);
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  HeadlessMachine m({});
  std::filesystem::current_path(before);  // the machine remembers where it started
  EXPECT_EQ(m.PrinterStatusByte(0), 0x90);
  ASSERT_TRUE(m.printer().BeginJob(kEpson));
  ASSERT_TRUE(m.printer().Write("Liste\f"));
  ASSERT_TRUE(m.printer().EndJob(false));
  EXPECT_EQ(PdfPageLines(dir / "SPINAX.PDF"), (Pages{{"Liste"}}));
  EXPECT_EQ(m.printer().LastJobNotice(),
            std::filesystem::canonical(dir.path()).string() + "/SPINAX.PDF");
}

}  // namespace
}  // namespace spx::platform
