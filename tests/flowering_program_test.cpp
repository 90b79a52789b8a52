// Flowering in the real program with today in 2027: F10 in the information
// window and a restart, its calendar paged back to 2015 and on again, the
// notes window's calendar editor there and back, an installation of the
// earlier layout (no SPINAX.BLX) opened and shown as before, and a damaged
// SPINAX.BLX that costs the years after 2009 alone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "store/info_record.h"
#include "tests/support/flowering.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

constexpr uint16_t kFirstPlant = 6;  // the sample's first plant, Mammillaria bombycina
const std::map<std::string, std::string> k2027 = {{"SPINAX_TODAY", "2027-05-20 10:00:00"}};
const std::map<std::string, std::string> k1996 = {{"SPINAX_TODAY", "1996-06-15 10:00:00"}};

int Pixel(const RunResult& r, int x, int y) { return r.screen.pixels[static_cast<size_t>(y * 640 + x)]; }

// The calendar's cell of a month in row 0..2 (the grid's top year last).
int Cell(const RunResult& r, int row, int month) { return Pixel(r, 124 + 32 * month, 374 + 15 * row); }

size_t Tones(const RunResult& r, unsigned hz, unsigned ms) {
  size_t n = 0;
  for (const auto& [h, m] : r.tones) n += h == hz && m == ms;
  return n;
}

constexpr int kFlowered = 13, kNot = 5;

TEST(FloweringProgram, F10In2027IsKeptAcrossARestartAndSpinaxInfKeepsItsBytes) {
  Installation inst;
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const RunResult before = inst.Run("spinax.EXE", {}, "Enter\nF7\n", k2027);
  ASSERT_TRUE(before.has_screen);
  EXPECT_EQ(Cell(before, 2, 5), kNot);
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF7\nF10\nEsc\nEsc\ntext j\n", k2027);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const RunResult old_run = Installation().Run("spinax.EXE", {}, "Enter\nF7\nF10\nEsc\nEsc\ntext j\n", k1996);
  EXPECT_EQ(Tones(r, 1000, 50), Tones(old_run, 1000, 50));  // no beep of its own: 2027 is held
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf);
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.BLX"));
  EXPECT_TRUE(ReadNotes(inst, kFirstPlant).BloomBit(2027, 5));
  const RunResult again = inst.Run("spinax.EXE", {}, "Enter\nF7\n", k2027);
  ASSERT_TRUE(again.has_screen);
  EXPECT_EQ(Cell(again, 2, 5), kFlowered);
  EXPECT_EQ(Cell(again, 2, 4), kNot);
}

TEST(FloweringProgram, TheCalendarsGoBackTo2015AndOnToTodayAgain) {
  Installation inst;
  AddFlowering(inst, kFirstPlant, {{2015, 9}});
  // The information window: PgUp twelve times shows 2013..2015, PgDn as
  // often 2025..2027 again; one more is refused.
  const RunResult back = inst.Run("spinax.EXE", {}, "Enter\nF7\nPgUp*12\n", k2027);
  ASSERT_TRUE(back.has_screen);
  EXPECT_EQ(Cell(back, 2, 9), kFlowered);
  EXPECT_EQ(Tones(back, 1000, 50), 0u);
  const RunResult on = inst.Run("spinax.EXE", {}, "Enter\nF7\nPgUp*12\nPgDn*13\n", k2027);
  ASSERT_TRUE(on.has_screen);
  EXPECT_EQ(Cell(on, 2, 9), kNot);
  EXPECT_EQ(Tones(on, 1000, 50), 1u);
  // The notes window's editor (F2 there): up to May 2015, Enter; down to
  // May 2027, Enter; one more Down refused; the window's write.
  const RunResult edited =
      inst.Run("spinax.EXE", {}, "Enter\nF2\nF7\nF2\nUp*12\nEnter\nDown*12\nEnter\nDown\nEsc\nEsc\nEnter\n", k2027);
  EXPECT_EQ(edited.exit_code, 99) << edited.err;
  EXPECT_EQ(Tones(edited, 1000, 50), 1u);
  const store::InfoFields f = ReadNotes(inst, kFirstPlant);
  EXPECT_TRUE(f.BloomBit(2015, 5));
  EXPECT_TRUE(f.BloomBit(2015, 9));
  EXPECT_TRUE(f.BloomBit(2027, 5));
  EXPECT_EQ(store::LastBloomYear(f), 2027);
}

// The earlier layout's files open as they are: paged back to 1996 the
// calendar in 2027 is the one shown in 1996, and a run writes nothing new.
TEST(FloweringProgram, AnInstallationOfTheEarlierLayoutIsShownAndKeptAsItWas) {
  Installation inst;
  ASSERT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.BLX"));
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  const RunResult then = inst.Run("spinax.EXE", {}, "Enter\nF7\n", k1996);
  const RunResult now = inst.Run("spinax.EXE", {}, "Enter\nF7\nPgUp*31\n", k2027);
  ASSERT_TRUE(then.has_screen && now.has_screen);
  EXPECT_EQ(Cell(then, 2, 4), kFlowered);  // April 1996
  for (int y = 368; y <= 408; ++y)
    for (int x = 96; x <= 525; ++x) ASSERT_EQ(Pixel(now, x, y), Pixel(then, x, y)) << x << "," << y;
  const RunResult quit = inst.Run("spinax.EXE", {}, "Enter\nF7\nEsc\nF2\nF7\nEsc\nEnter\nEsc\nEsc\ntext j\n", k2027);
  EXPECT_EQ(quit.exit_code, 0) << quit.err;
  EXPECT_EQ(Tones(quit, 1000, 100), 0u);  // no notice
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), dat);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf);
  EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAX.BLX"));
}

TEST(FloweringProgram, ADamagedExtensionCostsTheYearsAfter2009AloneWithANotice) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    Installation inst;
    AddFlowering(inst, kFirstPlant, {{2026, 4}});
    const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
    if (damaged) {
      std::string blx = inst.drive_c().Read("SPINDEX/SPINAX.BLX");
      blx[0] = 'X';
      inst.drive_c().Write("SPINDEX/SPINAX.BLX", blx);
    }
    const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF7\n", k2027);
    ASSERT_TRUE(r.has_screen);
    EXPECT_EQ(Tones(r, 1000, 100), damaged ? 1u : 0u);  // the notice
    EXPECT_EQ(Cell(r, 1, 4), damaged ? kNot : kFlowered);
    EXPECT_EQ(Cell(r, 0, 5), kNot);
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf);
    // The notes and 1990..2009 are whole either way.
    const store::InfoFields f = ReadNotes(inst, kFirstPlant);
    EXPECT_TRUE(f.BloomBit(1995, 3) && f.BloomBit(1995, 4));
  }
}

}  // namespace
}  // namespace spx::testing
