// The species list as a table of cases: the lines of SPINAX.ALL, the page
// buffer of the printed list and its two sides, and the wait for the
// printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "roster/printer_wait.h"
#include "tests/support/temp_dir.h"
#include "roster/species_list.h"

namespace spx::roster {
namespace {

std::string FileOf(const std::vector<std::string>& entries, int* distinct = nullptr) {
  FileList list;
  std::string out;
  for (const std::string& e : entries) {
    bool fresh = false;
    out += list.Add(e, &fresh);
  }
  out += list.Finish();
  if (distinct != nullptr) *distinct = list.entries();
  return out;
}

TEST(SpeciesFile, RunsOfEqualEntriesAreCountedAsTheyCome) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    std::string file;
    int distinct;
  } cases[] = {
      {"empty collection", {}, "", 0},
      {"one plant", {"Aloe ferox"}, "Aloe ferox\r\n", 1},
      {"three equal pairs", {"Aloe ferox", "Aloe ferox", "Aloe ferox"}, "Aloe ferox (3)\r\n", 1},
      {"the same pair split by another",
       {"Aloe ferox", "Aloe vera", "Aloe ferox"},
       "Aloe ferox\r\nAloe vera\r\nAloe ferox\r\n",
       3},
      {"a count before a single one", {"Aloe ferox", "Aloe ferox", "Aloe vera"}, "Aloe ferox (2)\r\nAloe vera\r\n", 2},
      {"a count on the last line", {"Aloe vera", "Aloe ferox", "Aloe ferox"}, "Aloe vera\r\nAloe ferox (2)\r\n", 2},
      // Genus and species are kept apart by the blank: these differ.
      {"empty species", {" ", " "}, "  (2)\r\n", 1},
  };
  for (const Case& c : cases) {
    int distinct = -1;
    EXPECT_EQ(FileOf(c.entries, &distinct), c.file) << c.name;
    EXPECT_EQ(distinct, c.distinct) << c.name;
  }
}

TEST(SpeciesFile, EntryTextIsGenusBlankSpecies) {
  store::PlantRecord p;
  p.NAME = "Mammillaria";
  p.SPEC = "hahniana";
  EXPECT_EQ(EntryText(p), "Mammillaria hahniana");
}

struct Printed {
  PageBuffer page;
  int column;
};

std::vector<Printed> PagesOf(const std::vector<std::string>& entries) {
  std::vector<Printed> pages;
  PageList list([&](const PageBuffer& page, int column) {
    pages.push_back({page, column});
    return true;
  });
  for (const std::string& e : entries) {
    bool fresh = false;
    EXPECT_TRUE(list.Add(e, &fresh));
  }
  EXPECT_TRUE(list.Finish());
  return pages;
}

std::vector<std::string> Distinct(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("Genus" + std::to_string(1000 + i) + " species");
  return v;
}

const std::string kBlank(32, ' ');

TEST(SpeciesPages, AnEmptyCollectionPrintsNoPage) { EXPECT_TRUE(PagesOf({}).empty()); }

TEST(SpeciesPages, OneEntryStandsOnLineOneOfColumnOne) {
  const auto pages = PagesOf({"Aloe ferox", "Aloe ferox"});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].column, 1);
  EXPECT_EQ(pages[0].page.Cell(1, 1), "Aloe ferox (2)");
  EXPECT_EQ(pages[0].page.Cell(1, 2), kBlank);
  EXPECT_EQ(pages[0].page.Cell(2, 1), kBlank);
}

TEST(SpeciesPages, EntriesFillTheColumnsDownAndAPageBreaksAfterTheFourth) {
  struct Case {
    int entries;
    std::vector<int> columns;  // of each printed page
  } cases[] = {{60, {1}}, {61, {2}}, {121, {3}}, {240, {4}}, {241, {5, 1}}, {481, {5, 5, 1}}};
  for (const Case& c : cases) {
    const auto entries = Distinct(c.entries);
    const auto pages = PagesOf(entries);
    ASSERT_EQ(pages.size(), c.columns.size()) << c.entries;
    for (size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(pages[p].column, c.columns[p]) << c.entries;
    // Entry k (0-based) of page p lies at column k / 60 + 1, line k % 60 + 1.
    for (size_t k = 0; k < entries.size(); ++k) {
      const Printed& page = pages[k / 240];
      const int at = static_cast<int>(k % 240);
      EXPECT_EQ(page.page.Cell(at / 60 + 1, at % 60 + 1), entries[k]) << c.entries << " " << k;
    }
    // What comes after the last entry on the last page is blank.
    const int used = static_cast<int>((entries.size() - 1) % 240) + 1;
    for (int at = used; at < 240; ++at) EXPECT_EQ(pages.back().page.Cell(at / 60 + 1, at % 60 + 1), kBlank);
  }
}

TEST(SpeciesPages, LongEntriesAreCutAndKeepRoomForTheCount) {
  const std::string longer = "Gymnocalycium mihanovichii var. friedrichii cv";  // 46 characters
  const auto pages = PagesOf({longer, "Aloe ferox", "Aloe ferox", "Aloe ferox", longer, longer});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].page.Cell(1, 1), longer.substr(0, 39));
  EXPECT_EQ(pages[0].page.Cell(1, 2), "Aloe ferox (3)");
  EXPECT_EQ(pages[0].page.Cell(1, 3), longer.substr(0, 34) + " (2)");
}

TEST(SpeciesPages, ACancelledPageStopsTheList) {
  int printed = 0;
  PageList list([&](const PageBuffer&, int) { return ++printed > 1; });
  bool fresh = false;
  bool going = true;
  int added = 0;
  for (const std::string& e : Distinct(300)) {
    going = list.Add(e, &fresh);
    if (!going) break;
    ++added;
  }
  EXPECT_FALSE(going);
  EXPECT_EQ(added, 240);
  EXPECT_EQ(printed, 1);
}

TEST(SpeciesPages, TheSidesOfASheetInBothColumnOrders) {
  struct Case {
    ColumnOrder order;
    int column;
    Side front, back;
    bool back_printed;
  } cases[] = {
      {ColumnOrder::kNormal, 1, {1, 2}, {3, 4}, false}, {ColumnOrder::kNormal, 2, {1, 2}, {3, 4}, false},
      {ColumnOrder::kNormal, 3, {1, 2}, {3, 4}, true},  {ColumnOrder::kNormal, 5, {1, 2}, {3, 4}, true},
      {ColumnOrder::kFolded, 1, {1, 3}, {4, 2}, false}, {ColumnOrder::kFolded, 2, {1, 3}, {4, 2}, true},
      {ColumnOrder::kFolded, 5, {1, 3}, {4, 2}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrontSide(c.order).left, c.front.left);
    EXPECT_EQ(FrontSide(c.order).right, c.front.right);
    EXPECT_EQ(BackSide(c.order).left, c.back.left);
    EXPECT_EQ(BackSide(c.order).right, c.back.right);
    EXPECT_EQ(BackHasEntries(c.order, c.column), c.back_printed) << c.column;
  }
}

TEST(SpeciesPages, ASideIsSixtyLinesOfTwoCellsAndAFormFeed) {
  PageBuffer page;
  page.Cell(1, 1) = "Aloe ferox";
  page.Cell(3, 1) = "Yucca rostrata (2)";
  page.Cell(3, 60) = "Zygocactus truncatus";
  const std::string side = SideText(page, Side{1, 3}, 7);
  const std::string first = std::string(7, ' ') + "Aloe ferox" + std::string(39, ' ') + "Yucca rostrata (2)\r\n";
  const std::string middle = std::string(7, ' ') + std::string(49, ' ') + kBlank + "\r\n";
  const std::string last = std::string(7, ' ') + std::string(49, ' ') + "Zygocactus truncatus\r\n";
  std::string expected = first;
  for (int line = 2; line < 60; ++line) expected += middle;
  expected += last + "\f";
  EXPECT_EQ(side, expected);
  EXPECT_EQ(SideText(page, Side{4, 2}, 3).substr(0, 3 + 49 + 32 + 2),
            std::string(3, ' ') + std::string(49, ' ') + kBlank + "\r\n");
}

// The printer's wait against a status that changes as it is asked.
struct FakePort {
  std::vector<uint8_t> statuses;  // one per question, the last repeated
  size_t asked = 0;
  int tones = 0;
  uint32_t waited = 0;
  PrinterPort Port() {
    return PrinterPort{[this] { return statuses[std::min(asked++, statuses.size() - 1)]; },
                       [this](uint32_t ms) { waited += ms; }, [this](unsigned hz, unsigned ms) {
                         EXPECT_EQ(hz, 1000u);
                         EXPECT_EQ(ms, 100u);
                         ++tones;
                       }};
  }
};

TEST(PrinterWait, StatusBytesSortIntoTheBiosClasses) {
  const std::pair<uint8_t, int> cases[] = {{0x90, 0}, {0xD0, 1}, {0x10, 6}, {0x08, 4}, {0x28, 5},
                                           {0x30, 2}, {0x48, 3}, {0x00, 1}, {0x80, 1}};
  for (const auto& [byte, cls] : cases) EXPECT_EQ(PrinterClass(byte), cls) << int{byte};
}

TEST(PrinterWait, APrinterNotReadyIsPolledWithATonePerTenPolls) {
  FakePort f;
  // Off line for 25 questions, then ready.
  f.statuses.assign(25, 0x08);
  f.statuses.push_back(0x90);
  f.Port().WaitUntilReady();
  EXPECT_EQ(f.tones, 2);
  EXPECT_EQ(f.asked, 27u);
  EXPECT_EQ(f.waited % 20, 0u);
  EXPECT_GE(f.waited, 2u * 9 * 20);
}

TEST(PrinterWait, AReadyPrinterIsNotWaitedFor) {
  FakePort f;
  f.statuses = {0x90};
  f.Port().WaitUntilReady();
  EXPECT_EQ(f.tones, 0);
  EXPECT_EQ(f.waited, 0u);
}

TEST(PrinterWait, AFullBufferIsWaitedOutQuietlyButNotInABusyLoop) {
  FakePort f;
  f.statuses.assign(6, 0x10);
  f.statuses.push_back(0x90);
  f.Port().WaitUntilReady();
  EXPECT_EQ(f.tones, 0);
  EXPECT_GT(f.waited, 0u);
}

// The key script tool: key names and characters to the bytes SPINAX's
// replay reads; a line that names no key fails the build.
TEST(KeyScriptSource, KeysBecomeTheBytesOfTheReplay) {
  struct Case {
    const char* name;
    std::string source;
    bool made;
    std::string script;
  } cases[] = {
      {"names, counts and characters", "# a comment\nF2\n\nDown*2   # the bed map\nEnter\nJ\nesc\n", true,
       "QZ\xbc\xd0\xd0\x0dJ\x1b"},
      {"extended keys", "F10\nPgDn\nAlt+P\n", true, "QZ\xc4\xd1\x99"},
      {"an unknown name", "F2\nSortieren\n", false, ""},
      {"Ctrl+Z, which ends a replay", "F2\nCtrl+Z\n", false, ""},
      {"a count of none", "Down*0\n", false, ""},
      {"no keys at all", "# nothing\n", false, ""},
  };
  spx::testing::TempDir dir;
  for (const Case& c : cases) {
    dir.Write("keys.txt", c.source);
    std::remove((dir / "out.cod").c_str());
    const std::string command = std::string("'") + MAKE_KEY_SCRIPT + "' '" + (dir / "keys.txt") + "' '" +
                                (dir / "out.cod") + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()) == 0, c.made) << c.name;
    EXPECT_EQ(dir.Exists("out.cod"), c.made) << c.name;
    if (c.made) {
      EXPECT_EQ(dir.Read("out.cod"), c.script) << c.name;
    }
  }
}

}  // namespace
}  // namespace spx::roster
