// The card: marker rectangles, the map image cache and its spill stores.
#include "exchange/exchange_screens.h"
#include "ui/record_card.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/desk.h"

namespace spx::ui {
namespace {

store::PlantRecord Plant(char map, char r1, char r2, const char* c1, const char* c2) {
  store::PlantRecord p;
  p.NAME = "Mammillaria";
  p.SPEC = "bocasana";
  p.KARTE = static_cast<uint8_t>(map);
  p.ORT1 = static_cast<uint8_t>(r1);
  p.ORT2 = static_cast<uint8_t>(r2);
  p.ORT3 = c1;
  p.ORT4 = c2;
  p.SCHALE = "7";
  p.IDENT = 42;
  return p;
}

TEST(MarkerRect, PlacesOnTheGrid) {
  struct Case {
    store::PlantRecord plant;
    Rect rect;
  } cases[] = {
      {Plant('N', 'C', 'B', "12", "10"), {180, 20, 240, 60}},  // either order
      {Plant('N', 'K', 'K', "1", "1"), {0, 180, 20, 200}},     // K is the tenth row: no J
      {Plant('N', 'I', 'I', "1", "1"), {0, 160, 20, 180}},
      {Plant('N', 'A', 'A', "x", "2"), {0, 0, 40, 20}},        // not a number: 1
      {Plant('N', 'A', 'A', "30", "30"), {500, 0, 520, 20}},   // beyond 27 columns: 26
      {Plant('S', 'A', 'B', "13", "13"), {300, 0, 325, 50}},
      {Plant('A', 'P', 'P', "14", "14"), {390, 390, 420, 420}},  // P is row 14: last row
  };
  for (const Case& k : cases)
    EXPECT_EQ(MarkerRect(k.plant, *LayoutOf(k.plant.KARTE)), k.rect)
        << k.plant.ORT1 << k.plant.ORT2 << k.plant.ORT3.str() << k.plant.ORT4.str();
  EXPECT_FALSE(HasMarker(Plant('N', '*', 'A', "1", "1")));
  EXPECT_FALSE(HasMarker(Plant('N', 'A', 'A', "**", "1")));
  EXPECT_FALSE(HasMarker(Plant('N', 'A', 'A', "0", "1")));
  EXPECT_FALSE(HasMarker(Plant('N', 'A', 'A', "", "1")));
  EXPECT_TRUE(HasMarker(Plant('N', 'A', 'A', "1", "1")));
  EXPECT_EQ(LayoutOf('X'), nullptr);
}

// A machine with the shipped bed maps in C:\ and the card on it.
struct Browse : testing::Desk {
  explicit Browse(platform::Environment env) : Desk(std::move(env)), card(ui, state.TempDir) {
    for (const char* p : {"spinax.3", "spinax.4", "spinax.5"}) {
      const std::string name = std::string("SPINAX.") + "NSA"[p[7] - '3'];
      std::filesystem::copy_file(std::string(SPINAX_DIST_DIR) + "/" + p, dir / name);
    }
    dir.MakeDir("TMP");
    state.TempDir = "C:\\TMP\\";
  }
  // Shows map after map, as browsing through plants on all three does.
  void Show(const std::string& maps) {
    for (char c : maps) card.ShowCard(Plant(c, 'A', 'A', "1", "1"));
  }
  RecordCard card;
};

TEST(RecordCard, TheSameMapTwiceIsNotRedrawn) {
  Browse b({});
  EXPECT_TRUE(b.card.ShowCard(Plant('N', 'A', 'A', "1", "1")));
  EXPECT_FALSE(b.card.ShowCard(Plant('N', 'B', 'B', "2", "2")));
  EXPECT_TRUE(b.card.in_memory(1));
  // The surround is brown, the frame line blue.
  EXPECT_EQ(b.g.GetPixel(550, 100), colour::kBrown);
  EXPECT_EQ(b.g.GetPixel(100, 379), colour::kBlue);
}

TEST(RecordCard, MarkerIsXoredAndHiddenAgain) {
  Browse b({});
  const auto p = Plant('N', 'C', 'B', "12", "10");
  b.card.ShowCard(p);
  const auto before = b.m.vga.pixels;
  b.card.ShowMarker(p, false);
  EXPECT_EQ(b.g.GetPixel(200, 40), before[40 * 640 + 200] ^ 2);
  b.card.ShowMarker(p, false);  // already shown: nothing more
  EXPECT_EQ(b.g.GetPixel(200, 40), before[40 * 640 + 200] ^ 2);
  b.card.HideMarker();
  EXPECT_EQ(b.m.vga.pixels, before);
}

TEST(RecordCard, MapsComeBackFromEveryStore) {
  struct Case {
    const char* what;
    platform::Environment env;
  } cases[] = {
      {"files", {{"SPINAX_MEMORY", "160000"}}},
      {"expanded", {{"SPINAX_MEMORY", "160000"}, {"SPINAX_EMS", "20"}}},
      {"extended", {{"SPINAX_MEMORY", "160000"}, {"SPINAX_XMS", "400"}}},
  };
  for (const Case& k : cases) {
    Browse b(k.env);
    base::ExpandedMemory ems(b.m.ems);
    base::ExtendedMemory xms(b.m.xms);
    ems.Detect();
    xms.Detect();
    uint16_t handle = 0;
    if (ems.present) {
      ASSERT_TRUE(ems.Allocate(RecordCard::kEmsPages, &handle));
      b.card.UseExpandedMemory(ems, handle);
    } else if (xms.present) {
      ASSERT_TRUE(xms.Allocate(RecordCard::kXmsKb, &handle));
      b.card.UseExtendedMemory(xms, handle);
    }
    b.Show("N");
    const auto map_n = b.m.vga.pixels;
    // Another feature needs the memory: N moves out.
    ASSERT_TRUE(b.card.EvictLayout());
    EXPECT_FALSE(b.card.in_memory(1)) << k.what;
    EXPECT_TRUE(b.card.spilled(1)) << k.what;
    // Room for one map only: bringing N back moves S out.
    b.Show("S");
    EXPECT_TRUE(b.card.in_memory(2)) << k.what;
    b.Show("N");
    EXPECT_TRUE(b.card.in_memory(1)) << k.what;
    EXPECT_TRUE(b.card.spilled(2)) << k.what;
    // The map area is what the picture file drew.
    for (size_t y = 0; y < 380; y += 7)
      for (size_t x = 0; x < 540; x += 7) ASSERT_EQ(b.m.vga.pixels[y * 640 + x], map_n[y * 640 + x]) << k.what;
    if (std::string(k.what) == "files") {
      EXPECT_TRUE(b.dir.Exists("TMP/S.TMP"));
      EXPECT_EQ(b.dir.Read("TMP/S.TMP").size(), 65358u + 6222u);
    }
    b.card.Release();
    EXPECT_FALSE(b.dir.Exists("TMP/S.TMP"));
    EXPECT_FALSE(b.dir.Exists("TMP/N.TMP"));
  }
}

// TEMP is often a directory every user of the machine can write: links
// and a FIFO put there under the spill files' names are not written
// through, and the maps still come back whole.
TEST(RecordCard, WhatIsPlantedUnderTheSpillFilesIsNotWrittenThrough) {
  Browse b(platform::Environment{{"SPINAX_MEMORY", "160000"}});
  b.dir.Write("precious", "precious");
  for (const char* name : {"TMP/N.TMP", "TMP/A.TMP"})
    std::filesystem::create_symlink(b.dir / "precious", b.dir / name);
  ASSERT_EQ(::mkfifo((b.dir / "TMP/S.TMP").c_str(), 0666), 0);
  b.Show("N");
  const auto map_n = b.m.vga.pixels;
  ASSERT_TRUE(b.card.EvictLayout());
  b.Show("SAN");
  EXPECT_TRUE(b.card.spilled(2) || b.card.spilled(3));
  EXPECT_EQ(b.dir.Read("precious"), "precious");
  for (size_t y = 0; y < 380; y += 7)
    for (size_t x = 0; x < 540; x += 7) ASSERT_EQ(b.m.vga.pixels[y * 640 + x], map_n[y * 640 + x]);
  b.card.Release();
  EXPECT_EQ(b.dir.Read("precious"), "precious");
}

TEST(RecordCard, WithoutRoomAnywhereTheFilesAreReadAgain) {
  Browse b(platform::Environment{{"SPINAX_MEMORY", "160000"}});
  b.state.TempDir = "Q:\\";  // no such drive: nothing can be spilled
  b.Show("N");
  ASSERT_TRUE(b.card.EvictLayout());
  EXPECT_FALSE(b.card.spilled(1));  // dropped
  EXPECT_FALSE(b.card.EvictLayout());  // nothing left in memory
  b.Show("SN");
  EXPECT_TRUE(b.card.in_memory(2));
  EXPECT_FALSE(b.card.in_memory(1));  // read from its file, no room to keep it
  EXPECT_EQ(b.g.GetPixel(550, 100), colour::kBrown);
}

TEST(RecordCard, KeyBarOfTheBrowseScreen) {
  Browse b({});
  // The rows as the program declares them, without map objects.
  b.ui.screens().Declare({.screen = base::Screen::kBrowse,
                          .key_bar = [] { return KeyBarRow{.label_set = 0, .buttons = 7, .scroll = true}; }});
  b.ui.screens().Declare({.screen = exchange::screen::kDataExchange,
                          .key_bar = [] { return KeyBarRow{.label_set = 4, .buttons = 4}; }});
  b.state.ScreenMode = base::Screen::kBrowse;
  b.ui.ShowKeyBar(true);
  EXPECT_EQ(b.g.GetPixel(592, 14), colour::kWhite);  // F1 raised
  EXPECT_EQ(b.g.GetPixel(615, 32 + 44 * 6), colour::kBlack);  // F7
  EXPECT_EQ(b.g.GetPixel(600, 20 + 44 * 7 + 3), colour::kLightGrey);  // no F8 without map objects
  EXPECT_EQ(b.g.GetPixel(603, 430), colour::kYellow);  // the up arrow
  b.state.ScreenMode = exchange::screen::kDataExchange;
  b.ui.ShowKeyBar(true);
  EXPECT_EQ(b.g.GetPixel(603, 430), colour::kLightGrey);  // no scroll buttons there
}

}  // namespace
}  // namespace spx::ui
