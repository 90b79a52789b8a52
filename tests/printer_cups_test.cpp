// The printer as a CUPS queue, on a scheduler of the test's own: cupsd in a
// temporary directory, listening on a socket there, with one queue whose
// device is a file. No printer of the machine is touched. Skipped where
// cupsd cannot run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/printer.h"
#include "tests/printer_test_support.h"
#include "tests/support/bytes.h"
#include "tests/support/private_scheduler.h"
#include "tests/support/temp_dir.h"

namespace spx::platform {
namespace {

using spx::testing::Capture;
using spx::testing::Escaped;
using spx::testing::kEpson;
using spx::testing::PdfPageCount;
using spx::testing::PdfPageLines;
using spx::testing::Quoted;
using spx::testing::TempDir;
using Pages = std::vector<std::vector<std::string>>;

using spx::testing::PrivateScheduler;

bool Print(Printer& printer, const std::string& job) {
  return printer.BeginJob(kEpson) && printer.Write(job) && printer.EndJob(false);
}

TEST(CupsPrinter, JobsAndStatesOfAPrivateScheduler) {
  PrivateScheduler cups;
  std::string why_not;
  if (!cups.Start(&why_not)) GTEST_SKIP() << "no CUPS scheduler of the test's own: " << why_not;
  const bool pdf_tools = spx::testing::HavePdfTools();
  const std::string device = cups.dir() / "out/Q";
  ASSERT_EQ(cups.Tool("lpadmin", "-p Q -E -v " + Quoted("file://" + device) + " -P " +
                                     Quoted(cups.dir() / "pass.ppd")),
            0)
      << cups.dir().Read("log/tools");

  // The printer's own bytes, every value, through the raw queue.
  std::string raw =
      "\x1b@\x1b"
      "E";
  for (int c = 0; c < 256; ++c) raw += static_cast<char>(c);
  raw += "\r\n\f";
  auto raw_printer = MakePrinter("cups-raw:Q", "");
  EXPECT_EQ(raw_printer->StatusByte(), 0x90);
  ASSERT_TRUE(Print(*raw_printer, raw));
  EXPECT_EQ(cups.WaitForJobs("Q"), "application/vnd.cups-raw") << cups.Logs();
  EXPECT_EQ(Escaped(cups.dir().Read("out/Q")), Escaped(raw));
  EXPECT_EQ(raw_printer->LastJobNotice(), "");

  // The same print as a PDF.
  auto pdf_printer = MakePrinter("cups:Q", "");
  ASSERT_TRUE(Print(*pdf_printer,
                    "Gr\x81\xe1"
                    "e vom Drucker\r\n\fSeite zwei\r\n"));
  EXPECT_EQ(cups.WaitForJobs("Q"), "application/pdf") << cups.Logs();
  EXPECT_EQ(cups.dir().Read("out/Q").compare(0, 5, "%PDF-"), 0);
  if (pdf_tools) {
    EXPECT_EQ(PdfPageCount(device), 2);
    EXPECT_EQ(PdfPageLines(device), (Pages{{"Grüße vom Drucker"}, {"Seite zwei"}}));
  }

  // Without a destination the scheduler's default queue prints, as a PDF.
  ASSERT_EQ(cups.Tool("lpadmin", "-d Q"), 0) << cups.dir().Read("log/tools");
  auto default_printer = MakePrinter("", cups.dir() / "SPINAX.PDF");
  ASSERT_TRUE(Print(*default_printer, "Standard\r\n"));
  EXPECT_EQ(cups.WaitForJobs("Q"), "application/pdf") << cups.Logs();
  if (pdf_tools) {
    EXPECT_EQ(PdfPageLines(device), (Pages{{"Standard"}}));
  }
  EXPECT_FALSE(cups.dir().Exists("SPINAX.PDF"));
  EXPECT_EQ(default_printer->LastJobNotice(), "");

  // The queue's state as the status byte.
  struct Change {
    const char* tool;  // or nullptr: the reason below is set
    const char* reason;
    uint8_t status;
  };
  const Change changes[] = {
      {"cupsdisable", nullptr, 0x08},       {"cupsenable", nullptr, 0x90},
      {"cupsreject", nullptr, 0x08},        {"cupsaccept", nullptr, 0x90},
      {nullptr, "media-empty-error", 0x28}, {nullptr, "none", 0x90},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.tool != nullptr ? c.tool : c.reason);
    if (c.tool != nullptr) {
      ASSERT_EQ(cups.Tool(c.tool, "Q"), 0) << cups.dir().Read("log/tools");
    } else {
      ASSERT_TRUE(cups.SetReasons("Q", c.reason)) << cupsLastErrorString();
    }
    EXPECT_EQ(pdf_printer->StatusByte(), c.status);
    EXPECT_EQ(raw_printer->StatusByte(), c.status);
  }
  // A stopped queue still takes a job, to print it once it is started.
  ASSERT_EQ(cups.Tool("cupsdisable", "Q"), 0);
  EXPECT_TRUE(pdf_printer->BeginJob(kEpson));
  EXPECT_TRUE(pdf_printer->EndJob(true));

  for (const char* missing : {"cups:Nirgends", "cups-raw:Nirgends"}) {
    SCOPED_TRACE(missing);
    auto printer = MakePrinter(missing, "");
    EXPECT_EQ(printer->StatusByte(), 0x30);
    EXPECT_FALSE(printer->BeginJob(kEpson));
  }

  // The scheduler gone: nothing is connected, and an unset destination
  // prints to the PDF file.
  cups.Stop();
  EXPECT_EQ(pdf_printer->StatusByte(), 0x30);
  EXPECT_FALSE(pdf_printer->BeginJob(kEpson));
  auto fallback = MakePrinter("", cups.dir() / "SPINAX.PDF");
  EXPECT_EQ(fallback->StatusByte(), 0x90);
  ASSERT_TRUE(Print(*fallback, "Ersatz\r\n"));
  EXPECT_TRUE(cups.dir().Exists("SPINAX.PDF"));
  EXPECT_EQ(fallback->LastJobNotice(), cups.dir() / "SPINAX.PDF");
}

}  // namespace
}  // namespace spx::platform
