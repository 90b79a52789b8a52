// The information window in the real program (F7 on the browse screen):
// what it shows, the keys it hands back, today's flowering written to
// SPINAX.INF, and that write failing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "store/info_record.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

constexpr size_t kRecord = store::InfoRecord::kSize;
constexpr uint16_t kFirstPlant = 6;  // the sample's first plant, Mammillaria bombycina

const std::map<std::string, std::string> kToday = {{"SPINAX_TODAY", "1996-06-15 10:00:00"}};

int Pixel(const RunResult& r, int x, int y) {
  return r.screen.pixels[static_cast<size_t>(y * 640 + x)];
}

int Count(const RunResult& r, unsigned hz, unsigned ms) {
  int n = 0;
  for (const auto& [h, m] : r.tones) n += h == hz && m == ms;
  return n;
}

store::InfoFields FieldsOf(const std::string& inf, uint16_t n) {
  return store::InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) +
                                   (n - 1u) * kRecord)
      .fields;
}

std::string Inf(const Installation& inst) { return inst.drive_c().Read("SPINDEX/spinax.INF"); }

TEST(InformationProgram, F7ShowsThePlantAndItsFlowering) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF7\n", kToday);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  ASSERT_TRUE(r.has_screen);
  struct Case {
    const char* what;
    int x, y, colour;
  } cases[] = {
      {"the title bar", 160, 125, 4},
      {"the window's body", 155, 315, 7},
      {"the time stamp's bar", 400, 148, 5},
      {"the shipped dictionary's size", 320, 172, 5},
      {"the line under the stamp", 300, 190, 0},
      {"the notes' area", 470, 300, 5},
      {"the calendar window", 90, 415, 7},
      {"April 1996 flowered", 250, 404, 13},
      {"May 1996 did not", 285, 404, 5},
      {"March 1994 flowered", 220, 374, 13},
      {"no cell is selected", 500, 404, 5},
      {"the key bar of the window: F3's button", 600, 102, 15},
  };
  for (const Case& k : cases) EXPECT_EQ(Pixel(r, k.x, k.y), k.colour) << k.what;
  // The stamp is written on its bar, in black.
  int ink = 0;
  for (int x = 309; x < 460; ++x)
    for (int y = 150; y < 158; ++y) ink += Pixel(r, x, y) == 0;
  EXPECT_GT(ink, 100);
  // F4's button is not drawn: its bevel's white top edge is missing.
  EXPECT_NE(Pixel(r, 600, 146), 15);
}

TEST(InformationProgram, LeftWithEscTheBrowseScreenIsAsBefore) {
  Installation inst;
  const RunResult plain = inst.Run("spinax.EXE", {}, "Enter\n", kToday);
  const RunResult left = inst.Run("spinax.EXE", {}, "Enter\nF7\nEsc\n", kToday);
  ASSERT_TRUE(plain.has_screen && left.has_screen);
  EXPECT_EQ(left.screen.pixels, plain.screen.pixels);
  EXPECT_EQ(Count(left, 1000, 50), 0);
}

TEST(InformationProgram, HandedBackKeysMoveOnAndTheWindowOpensAgain) {
  Installation inst;
  struct Case {
    const char* through_window;
    const char* same_as;
  } cases[] = {
      {"Enter\nF7\nDown\n", "Enter\nDown\nF7\n"},
      {"Enter\nDown*3\nF7\nUp\n", "Enter\nDown*2\nF7\n"},
      {"Enter\nF7\nclick 600 460\n", "Enter\nDown\nF7\n"},
      {"Enter\nF7\ntext #\ntext 42\nEnter\n", "Enter\ntext #42\nEnter\nF7\n"},
  };
  for (const Case& k : cases) {
    const RunResult a = inst.Run("spinax.EXE", {}, k.through_window, kToday);
    const RunResult b = inst.Run("spinax.EXE", {}, k.same_as, kToday);
    ASSERT_TRUE(a.has_screen && b.has_screen) << k.through_window;
    EXPECT_EQ(a.exit_code, 99) << k.through_window << a.err;
    EXPECT_EQ(a.screen.pixels, b.screen.pixels) << k.through_window;
  }
}

TEST(InformationProgram, F10WritesTodaysMonthIntoThePlantsRecordAlone) {
  Installation inst;
  const std::string before = Inf(inst);
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF7\nF10\nEsc\nEsc\ntext j\n", kToday);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string after = Inf(inst);
  ASSERT_EQ(after.size(), before.size());
  store::InfoFields want = FieldsOf(before, kFirstPlant);
  ASSERT_FALSE(want.BloomBit(1996, 6));
  want.ToggleBloomBit(1996, 6);
  EXPECT_EQ(FieldsOf(after, kFirstPlant), want);
  // June 1996: bit 6 * 12 + 5 = 77, byte 9 of the flowering bits, value 4.
  const size_t at = (kFirstPlant - 1u) * kRecord;
  EXPECT_EQ(static_cast<uint8_t>(after[at + 166 + 9]),
            static_cast<uint8_t>(before[at + 166 + 9]) | 4);
  EXPECT_EQ(after.substr(0, at), before.substr(0, at));
  EXPECT_EQ(after.substr(at + kRecord), before.substr(at + kRecord));
  EXPECT_EQ(Count(r, 1000, 100), 0);  // no error window
}

// ---- the record's write failing, through the tests' fault injector ----

// The number of the last write to SPINAX.INF in a change log.
long LastInfoWrite(const std::string& log) {
  std::ifstream in(log);
  long last = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    long n = 0;
    std::string call, path;
    fields >> n >> call >> path;
    if ((call == "write" || call == "pwrite") && path.size() >= 10 &&
        path.substr(path.size() - 10) == "spinax.INF")
      last = n;
  }
  return last;
}

TEST(InformationProgram, AFailedWriteShowsTheErrorAndLeavesEveryRecordAsItWas) {
  const std::string keys = "Enter\nF7\nF10\nEsc\n";
  long at = 0;
  {
    Installation inst;
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult counted = inst.Run("spinax.EXE", {}, keys, With(CountingEnv(inst, log), kToday));
    ASSERT_EQ(counted.exit_code, 99) << counted.err;
    at = LastInfoWrite(log);
  }
  ASSERT_GT(at, 0);
  for (const FaultMode action : {FaultMode::kEio, FaultMode::kEnospc}) {
    SCOPED_TRACE(ModeName(action));
    Installation inst;
    const std::string before = Inf(inst);
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = inst.Run("spinax.EXE", {}, keys, With(FaultEnv(inst, at, log, action), kToday));
    EXPECT_EQ(r.exit_code, 99) << r.err;
    EXPECT_EQ(Count(r, 1000, 100), 1);  // the error window
    EXPECT_EQ(Inf(inst), before);
    // The window showed what the file holds: no flowering recorded.
    const RunResult again = inst.Run("spinax.EXE", {}, "Enter\nF7\n", kToday);
    EXPECT_EQ(Pixel(again, 316, 404), 5);  // June 1996
  }
}

}  // namespace
}  // namespace spx::testing
