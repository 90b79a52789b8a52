// The four printouts on a headless machine with a printer of the test's
// own: the bytes each format sends, built here from the rules of the
// formats for a small list, the dialogs' keys, the printer's wait and the
// ways out of a print.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/text_utils.h"
#include "platform/headless/headless_machine.h"
#include "print/print_dialogs.h"
#include "print/print_output.h"
#include "print/print_stream.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/list_file.h"
#include "tests/print_rules.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/graphics.h"
#include "ui/mouse.h"
#include "ui/ui.h"
#include "tests/support/host_file.h"

namespace spx::print {
namespace {

using base::PadLeft;
using base::PadRight;
using spx::testing::Escaped;
namespace colour = ui::colour;

// ------------------------------------------------------------ the printer

// Records what a print sends. Its status byte is ready unless the test
// makes it report `trouble` for `trouble_polls` asks, once `trouble_after`
// writes have been made; write number `failing_write` (from 1) fails, and
// the first `refused_jobs` jobs are refused.
class FakePrinter : public platform::Printer {
 public:
  uint8_t StatusByte() override {
    if (writes >= trouble_after && trouble_polls > 0) {
      --trouble_polls;
      // The trouble comes when memory is short as well: no window can open.
      while (starve != nullptr && starve->MaxAvail() > 64) {
        std::optional<platform::Block> b = platform::Block::Allocate(*starve, starve->MaxAvail());
        if (!b) break;
        eaten.push_back(std::move(*b));
      }
      return trouble;
    }
    return 0x90;
  }
  bool BeginJob(const platform::PrinterSequences& s) override {
    ++jobs;
    sequences = s;
    if (refused_jobs-- > 0) return false;
    bytes.clear();  // a job begun again starts from nothing
    return true;
  }
  bool Write(const std::string& b) override {
    if (++writes == failing_write) return false;
    bytes += b;
    return true;
  }
  bool EndJob(bool abandoned) override {
    ended.push_back(abandoned);
    return failed_deliveries-- <= 0;
  }
  std::string LastJobNotice() const override { return ""; }

  uint8_t trouble = 0x30;
  int trouble_after = 0, trouble_polls = 0, failing_write = 0, refused_jobs = 0;
  int failed_deliveries = 0;  // the first jobs ended do not arrive
  platform::Heap* starve = nullptr;
  std::vector<platform::Block> eaten;
  int writes = 0, jobs = 0;
  std::string bytes;
  platform::PrinterSequences sequences;
  std::vector<bool> ended;
};

// A wait shows its window after the printer's state was asked once and then
// polled ten times.
constexpr int kOneWait = 11;

// Keeps each picture the user saw while the program waited for input.
class WatchedMachine : public platform::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  void Idle() override {
    if (watch) pictures.push_back(vga.pixels);
    HeadlessMachine::Idle();
  }
  bool watch = false;
  std::vector<decltype(vga.pixels)> pictures;
};


// The toolkit with the German texts on a fresh drive C:, the list and the
// info records of `plants`, the family table, the default printer codes,
// and the print on the test's printer. Today is 15 June 1996.
struct Bench {
  explicit Bench(const std::vector<Plant>& plants, Grouping grouping = Grouping::kNone)
      : m(platform::Environment{{"SPINAX_DRIVE_C", dir.path()}, {"SPINAX_TODAY", "1996-06-15 06:10:00"}}),
        g(m),
        mouse(m),
        ui(m, g, texts, state, mouse),
        list(m.files),
        info(m.files),
        output({ui, state, list, info, families, config, jump_index, printer}) {
    EXPECT_EQ(m.files.ChDir("C:\\"), 0);
    EXPECT_EQ(g.RegisterDriver(), ui::gr::kOk);
    EXPECT_EQ(g.InitGraph(), ui::gr::kOk);
    mouse.Detect();
    state.ZoomWindows = false;
    EXPECT_TRUE(texts.LoadBytes(testing::ReadHostFile(std::string(SPINAX_DIST_DIR) + "/spinax.7")));
    state.YesSet = texts.YesSet();
    state.DateFormatLetter = 'G';
    state.Today = platform::DateTime{1996, 6, 15, 6, 10, 0, 0, 0};
    state.ScreenMode = base::Screen::kPrinting;
    std::string fam;
    for (const char* name : kFamilies) {
      base::PascalString<19> s;
      s = name;
      fam.append(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size());
    }
    dir.Write("SPINAX.FAM", fam);
    EXPECT_TRUE(families.Load(m.files).ok());
    bool valid = true;
    EXPECT_TRUE(info.Open(&valid).ok());
    std::vector<store::PlantRecord> records;
    for (const Plant& p : plants) {
      store::PlantRecord r = Record(p);
      store::ListFile::SetMark(r, p.marked);
      records.push_back(r);
      if (p.cd == 0 && p.picture == 0 && p.family == 0 && std::string(p.note).empty()) continue;
      EXPECT_TRUE(info.UseInfoSlot(p.number).ok());
      info.edit_info() = store::InfoFields{};
      info.edit_info().INFO1 = p.note;
      info.edit_info().INFO2 = "Notiz 2";
      info.edit_info().INFO4 = "Herkunft";
      info.edit_info().CD_NR = p.cd;
      info.edit_info().BILD_NR = p.picture;
      info.edit_info().FamilyNumber = p.family;
      for (const auto& [year, month] : p.bloom) info.edit_info().ToggleBloomBit(year, month);
      EXPECT_TRUE(info.WriteInfoRecord(p.number).ok());
    }
    EXPECT_TRUE(list.Create().ok());
    EXPECT_TRUE(list.Append(records).ok());
    if (grouping != Grouping::kNone) {
      jump_index.valid = 1;
      jump_index.sort_kind = grouping == Grouping::kGenus ? store::sort_kind::kGenus : store::sort_kind::kBowl;
    }
  }
  ~Bench() { info.Close(); }

  void Type(const std::string& script) {
    std::vector<platform::InputEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, &events, &error)) << error;
    m.Feed(events);
  }
  // Prints with the keys given; every key is used and the print leaves
  // the screen and the state as it found them.
  void Print(int format, const std::string& keys, uint8_t cd_digit = 0) {
    Type(keys);
    state.CurrentIndex = 2;
    output.Print(format, kMargin, cd_digit);
    EXPECT_TRUE(m.script_empty()) << "keys left over";
    EXPECT_EQ(state.CurrentIndex, 2);
    EXPECT_EQ(state.ScreenMode, base::Screen::kPrinting);
    EXPECT_EQ(ui.depth(), 0);
  }
  size_t Tones(unsigned hz, unsigned ms) const {
    size_t n = 0;
    for (const auto& t : m.tones()) n += t.frequency_hz == hz && t.duration_ms == ms;
    return n;
  }

  spx::testing::TempDir dir;
  WatchedMachine m;
  ui::Graphics g;
  base::TextTable texts;
  base::State state;
  ui::MouseService mouse;
  ui::Ui ui;
  store::ListFile list;
  store::InfoFiles info;
  store::FamilyTable families;
  base::ConfigRecord config = base::ConfigRecord::Defaults();
  store::JumpIndex jump_index;
  FakePrinter printer;
  PrintOutput output;
};


// ------------------------------------------------------------- the lines

TEST(PrintLines, LocationFromRowsAndColumns) {
  struct Case {
    uint8_t row1, row2;
    const char *col1, *col2, *text;
  } cases[] = {
      {'B', 'B', "3", "3", "B 3"},
      {'B', 'B', "3", "12", "B 3-12"},
      {'B', 'D', "3", "12", "B-D 3-12"},
      {'B', 'D', "7", "7", "B-D 7"},
      {'*', '*', "**", "**", "* **"},  // no place: as the fields hold it
  };
  for (const Case& k : cases) {
    store::PlantRecord r;
    r.ORT1 = k.row1;
    r.ORT2 = k.row2;
    r.ORT3 = k.col1;
    r.ORT4 = k.col2;
    EXPECT_EQ(LocationText(r), k.text) << k.text;
  }
}

TEST(PrintLines, BedsDatesAndPageHeads) {
  Bench b({});
  const base::ConfigRecord config = base::ConfigRecord::Defaults();
  for (char letter : {'N', 'S', 'A', 'X'}) {
    const auto bed = static_cast<uint8_t>(letter);
    PrintStream out(b.texts, config, kMargin, 'G', b.state.Today);
    EXPECT_EQ(out.MapText(bed), Bed6(bed)) << bed;
    EXPECT_EQ(out.BedText(bed), BedWords(bed)) << bed;
  }
  struct Case {
    uint8_t letter;
    const char* date;
  } cases[] = {{'G', "5.11.1999"}, {'E', "11/5/1999"}, {'X', ""}};
  for (const Case& k : cases) {
    PrintStream out(b.texts, config, kMargin, k.letter, platform::DateTime{1999, 11, 5});
    EXPECT_EQ(out.DateText(), k.date);
    const std::string rest = "\r\n\r\n" + kMargin + " Nr.  Name        " + Spaces(32) + "Bild   Beet   Platz   Sch.\r\n" +
                             kRule + "\r\n" + kBoldOff;
    const std::string date_line =
        *k.date ? kMargin + "Datum: " + k.date + Spaces(17) + "A" + Spaces(17) + "Seite 3 von 4" : "";
    ExpectBytes(out.PageHeader(false, "A", 3, 4), kBoldOn + date_line + rest);
  }
}

TEST(PrintLines, LineEstimateAndPageCount) {
  const auto plants = [](const std::string& initials, const std::vector<std::string>& bowls = {}) {
    std::vector<store::PlantRecord> v;
    for (size_t i = 0; i < initials.size(); ++i) {
      store::PlantRecord r;
      r.NAME = std::string(1, initials[i]) + "aaa";
      r.SCHALE = i < bowls.size() ? bowls[i] : "1";
      v.push_back(r);
    }
    return v;
  };
  struct Case {
    const char* what;
    std::vector<store::PlantRecord> entries;
    Grouping grouping;
    int lines;
  } cases[] = {
      {"three, not sorted", plants("AAA"), Grouping::kNone, 3},
      {"eleven, not sorted: the first opens no group", plants(std::string(11, 'A')), Grouping::kNone, 11},
      {"twelve, not sorted: a blank line", plants(std::string(12, 'A')), Grouping::kNone, 13},
      {"a new initial", plants("AAB"), Grouping::kGenus, 4},
      {"a new bowl", plants("AAA", {"1", "1", "2"}), Grouping::kBowl, 4},
      {"fifty of A fill a page, B and C after", plants(std::string(50, 'A') + "BC"), Grouping::kGenus, 58},
  };
  for (const Case& k : cases) EXPECT_EQ(EstimateBodyLines(k.entries, k.grouping), k.lines) << k.what;
  for (const auto& [lines, pages] : std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {54, 1}, {55, 2}, {109, 2},
                                                                     {110, 3}})
    EXPECT_EQ(PageCount(lines), pages) << lines;
}

TEST(PrintLines, PlantsPerSheetPage) {
  struct Case {
    std::optional<YearRange> years;
    int plants;
  } cases[] = {{std::nullopt, 10},         {YearRange{1995, 1995}, 7}, {YearRange{1995, 1996}, 6},
               {YearRange{1995, 1997}, 6}, {YearRange{1995, 1998}, 5}, {YearRange{1995, 1999}, 5},
               {YearRange{1990, 1995}, 4}, {YearRange{1990, 1997}, 4}, {YearRange{1990, 1998}, 3},
               {YearRange{1990, 2000}, 3}};
  for (const Case& k : cases) EXPECT_EQ(PlantsPerPage(k.years), k.plants) << (k.years ? k.years->last : 0);
}

// ------------------------------------------------------------ the formats

TEST(PrintFormats, PlantListOfThreeIsOnePage) {
  Bench b(kThree);
  b.Print(0, "text Kakteen\nEnter\nEnter\n");
  ExpectBytes(b.printer.bytes, kListSetup + Head(kKakteen, 1, 1) + ListLine(kThree[0]) + ListLine(kThree[2]) +
                                   ListLine(kThree[3]) + "\f");
  EXPECT_EQ(b.printer.jobs, 1);
  EXPECT_EQ(b.printer.ended, std::vector<bool>{false});
  EXPECT_EQ(b.printer.sequences[base::kBoldOn], kBoldOn);
  EXPECT_EQ(b.printer.sequences[base::kPageLength], kPageLength);
}

TEST(PrintFormats, PlantListByGenusSeparatesInitialsAndBlanksEveryTenthLine) {
  // Fifty plants of A fill the first page (with a blank line before the
  // 11th, 21st, 31st and 41st); B starts the second page, C a new group on it.
  std::vector<std::string> species;
  for (int i = 1; i <= 50; ++i) species.push_back("a" + std::to_string(i));
  std::vector<Plant> plants;
  for (int i = 1; i <= 50; ++i)
    plants.push_back({static_cast<uint16_t>(100 + i), "Ariocarpus", species[static_cast<size_t>(i - 1)].c_str(), 'N',
                      'B', 'B', "1", "1", "B 1", "1"});
  plants.push_back({151, "Bergerocactus", "emoryi", 'S', 'A', 'A', "2", "2", "A 2", "4"});
  plants.push_back({152, "Coryphantha", "elephantidens", 'A', 'C', 'C', "1", "3", "C 1-3", "5"});
  Bench b(plants, Grouping::kGenus);
  b.Print(0, "text Kakteen\nEnter\nEnter\nEnter\n");
  std::string want = kListSetup + Head(kKakteen, 1, 2);
  for (int i = 1; i <= 50; ++i) {
    if (i % 10 == 1 && i > 1) want += "\r\n";
    want += ListLine(plants[static_cast<size_t>(i - 1)]);
  }
  want += "\f" + Head(kKakteen, 2, 2) + ListLine(plants[50]) + kRule + ListLine(plants[51]) + "\f";
  ExpectBytes(b.printer.bytes, want);
  EXPECT_EQ(b.printer.ended, std::vector<bool>{false});
}

TEST(PrintFormats, NoPageOfThePlantListRunsOffTheForm) {
  // Groups of 37 under initials A, B, C, ...: separators and blank lines
  // fall on every line of the page somewhere, the last one too, where
  // neither is written (the plant after it would need a 60th line).
  std::vector<std::string> species;
  for (int i = 0; i < 400; ++i) species.push_back("s" + std::to_string(i));
  static const char* const kGenera[] = {"Aloe", "Bergerocactus", "Cereus", "Dudleya", "Echinopsis", "Frailea",
                                        "Gasteria", "Haworthia", "Islaya", "Jatropha", "Kalanchoe"};
  std::vector<Plant> plants;
  for (int i = 0; i < 400; ++i)
    plants.push_back({static_cast<uint16_t>(i + 1), kGenera[i / 37], species[static_cast<size_t>(i)].c_str(), 'N',
                      'B', 'B', "1", "1", "B 1", "1"});
  Bench b(plants, Grouping::kGenus);
  std::string keys = "text Kakteen\nEnter\n";
  for (int i = 0; i < 9; ++i) keys += "Enter\n";
  b.Print(0, keys);
  const std::string& out = b.printer.bytes;
  int pages = 0;
  for (size_t from = 0; from < out.size();) {
    const size_t ff = out.find('\f', from);
    const std::string page = out.substr(from, ff == std::string::npos ? std::string::npos : ff - from);
    EXPECT_LE(std::count(page.begin(), page.end(), '\n'), 59) << "page " << pages + 1;
    ++pages;
    if (ff == std::string::npos) break;
    from = ff + 1;
  }
  EXPECT_GE(pages, 8);
}

TEST(PrintFormats, LabelsTwoAcrossAndTheTestPattern) {
  struct Case {
    const char* keys;
    int patterns;
    bool abandoned;
  } cases[] = {
      {"Enter\n", 0, false},
      {"text t\nEnter\n", 1, false},  // either case asks for the pattern
      {"text T\ntext T\nEnter\n", 2, false},
      {"text T\nEsc\n", 1, true},
  };
  for (const Case& k : cases) {
    Bench b(kThree);
    b.Print(1, k.keys);
    std::string want = kLabelSetup;
    for (int i = 0; i < k.patterns; ++i) want += kTestPattern;
    if (!k.abandoned) want += LabelRow(kThree[0], &kThree[2]) + LabelRow(kThree[3], nullptr);
    ExpectBytes(b.printer.bytes, want);
    EXPECT_EQ(b.printer.ended, std::vector<bool>{k.abandoned}) << k.keys;
  }
}

TEST(PrintFormats, SheetsWithTwoYearsTakeSixPlantsAPage) {
  std::vector<Plant> plants = kThree;
  for (uint16_t n = 20; n < 24; ++n)
    plants.push_back({n, "Rebutia", "minuscula", 'N', 'F', 'F', "9", "9", "F 9", "8", true, 0, 0, 1, "rot"});
  Bench b(plants);
  // From 1995: the last digit of this year's 1996 typed anew.
  b.Print(2, "Backspace\ntext 5\nEnter\nEnter\nEnter\n");
  const std::pair<int, int> years{1995, 1996};
  std::string want = kSheetSetup + kRule;
  const std::vector<size_t> marked = {0, 2, 3, 4, 5, 6, 7};
  for (size_t i = 0; i < 6; ++i) want += Sheet(plants[marked[i]], years);
  want += "\f" + kRule + Sheet(plants[7], years);
  want += kBoldOn + kMargin + "Datum: 15.6.1996  Seite 2\r\n" + kMargin + std::string(77, '=') + "\r\n" +
          kBoldOff + "\f";
  ExpectBytes(b.printer.bytes, want);
  EXPECT_EQ(b.printer.ended, std::vector<bool>{false});
}

TEST(PrintFormats, SheetsWithoutTableAfterEsc) {
  Bench b(kThree);
  b.Print(2, "Esc\nEnter\n");
  ExpectBytes(b.printer.bytes, kSheetSetup + kRule + Sheet(kThree[0], std::nullopt) +
                                   Sheet(kThree[2], std::nullopt) + Sheet(kThree[3], std::nullopt) + kBoldOn +
                                   kMargin + "Datum: 15.6.1996  Seite 1\r\n" + kMargin + std::string(77, '=') +
                                   "\r\n" + kBoldOff + "\f");
}

TEST(PrintDialogs, YearRangeQuestion) {
  struct Case {
    const char* keys;
    std::optional<std::pair<int, int>> years;
    size_t beeps;
  } cases[] = {
      // Today is in 2027: both fields propose it.
      {"Enter\n", std::pair{2027, 2027}, 0},
      {"Backspace\ntext 5\nEnter\n", std::pair{2025, 2027}, 0},
      {"Backspace*4\ntext 1989\nEnter\nBackspace*2\ntext 90\nEnter\n", std::pair{1990, 2027}, 1},  // 1989
      {"Down\nBackspace\ntext 4\nEnter\nEsc\n", std::nullopt, 1},  // the last below the first
      {"Down\nBackspace*4\ntext 2028\nEnter\nEsc\n", std::nullopt, 1},  // after today's year
      // Two digits: 90..99 the 1990s, 00..89 the 2000s; after today refused.
      {"Backspace*4\ntext 95\nEnter\n", std::pair{1995, 2027}, 0},
      {"Backspace*4\ntext 05\nDown\nBackspace*4\ntext 15\nEnter\n", std::pair{2005, 2015}, 0},
      {"Backspace*4\ntext 89\nEnter\nBackspace*2\ntext 90\nEnter\n", std::pair{1990, 2027}, 1},  // 2089
      {"Backspace*4\ntext 28\nEnter\nBackspace\ntext 7\nEnter\n", std::pair{2027, 2027}, 1},  // 2028
      {"Backspace*4\ntext 199\nEnter\nEsc\n", std::nullopt, 1},  // three digits are no year
      {"Down\nUp\nBackspace\ntext 3\nEnter\n", std::pair{2023, 2027}, 0},
      {"text 7\nEnter\n", std::pair{2027, 2027}, 1},  // four digits at most
      {"Left\nDel\ntext 5\nEnter\n", std::pair{2025, 2027}, 0},
      {"Backspace*4\nEnter\n", std::nullopt, 0},  // an empty field: no table
      {"Esc\n", std::nullopt, 0},
      {"Backspace\ntext 6\nclick 330 257\nBackspace\ntext 6\nEnter\n", std::pair{2026, 2026}, 0},  // a click picks the field
  };
  for (const Case& k : cases) {
    Bench b({});
    b.Type(k.keys);
    const std::optional<YearRange> got = YearRangeQuestion(b.ui, 2027);
    EXPECT_TRUE(b.m.script_empty()) << k.keys;
    if (!k.years) {
      EXPECT_FALSE(got) << k.keys;
    } else {
      ASSERT_TRUE(got) << k.keys;
      EXPECT_EQ(got->first, k.years->first) << k.keys;
      EXPECT_EQ(got->last, k.years->second) << k.keys;
    }
    EXPECT_EQ(b.Tones(1000, 50), k.beeps) << k.keys;
    EXPECT_EQ(b.state.ScreenMode, base::Screen::kPrinting);
  }
}

TEST(PrintFormats, PhotoIndexAsksOnlyForThePictureNoPlantIsOn) {
  const std::vector<Plant> plants = {
      {12, "Astrophytum", "asterias", 'N', 'B', 'B', "3", "3", "B 3", "7", true, 1, 4, 1, "gelb"},
      {7, "Ferocactus", "latispinus", 'N', 'A', 'A', "1", "1", "A 1", "2", false, 1, 3, 1, "nicht markiert"},
      {5, "Echinofossulocactus", "lamellosus var. fasciatus", 'S', 'C', 'D', "1", "4", "C-D 1-4", "12", true, 1,
       2, 1, "rosa"},
      {140, "Mammillaria", "bocasana", 'A', 'E', 'E', "2", "5", "E 2-5", "3", true, 1, 1, 1, "weiss"},
  };
  Bench b(plants);
  b.config.CdNames[0] = "Sammlung 1";
  // The proposed title taken as it is; the text for picture 3.
  b.Print(3, "Enter\nEnter\ntext Kaktus im Topf\nEnter\n", '1');
  const std::string title = Spaces(12) + "Sammlung 1" + Spaces(13);
  ExpectBytes(b.printer.bytes, kListSetup + Head(title, 1, 1, true) + IndexLine(1, plants[3]) +
                                   IndexLine(2, plants[2]) + kMargin + "   3" + Spaces(8) + "Kaktus im Topf\r\n" +
                                   IndexLine(4, plants[0]) + "\f");
  EXPECT_EQ(b.printer.ended, std::vector<bool>{false});
}

TEST(PrintFormats, NothingIsPrintedAfterEscAtTheFirstPromptOrWithNothingMarked) {
  struct Case {
    int format;
    const char* keys;
    bool marked;
  } cases[] = {
      {0, "Enter\nEsc\n", true},  // the title, then the prompt
      {1, "Esc\n", true},
      {2, "Esc\nEsc\n", true},  // no table, then the prompt
      {3, "Enter\nEsc\n", true},
      {0, "Enter\nEnter\n", false},
      {1, "Enter\n", false},
  };
  for (const Case& k : cases) {
    std::vector<Plant> plants = kThree;
    for (Plant& p : plants) p.marked = p.marked && k.marked;
    Bench b(plants);
    b.Print(k.format, k.keys, '1');
    EXPECT_EQ(b.printer.bytes, "") << k.format;
    EXPECT_EQ(b.printer.jobs, 0) << k.format;
    EXPECT_TRUE(b.printer.ended.empty()) << k.format;
  }
}

// ------------------------------------------------------ the printer's wait

TEST(PrinterWait, AbandonedOrMendedAndNeverWrittenTwice) {
  const std::string rows = LabelRow(kThree[0], &kThree[2]) + LabelRow(kThree[3], nullptr);
  struct Case {
    const char* what;
    int trouble_after, trouble_polls, failing_write;
    uint8_t trouble;
    const char* keys;  // the prompt's, then the wait's
    std::string bytes;
    std::vector<bool> ended;
    size_t waits;
  } cases[] = {
      {"not ready at the start, Esc", 0, 1000, 0, 0x30, "Enter\nEsc\n", "", {}, 1},
      {"not ready at the start, then ready", 0, kOneWait, 0, 0x30, "Enter\nEnter\n", kLabelSetup + rows, {false}, 1},
      {"out of paper after the first row, Esc", 2, 1000, 0, 0x28, "Enter\nEsc\n",
       kLabelSetup + LabelRow(kThree[0], &kThree[2]), {true}, 1},
      {"out of paper after the first row, mended", 2, kOneWait, 0, 0x28, "Enter\nEnter\n", kLabelSetup + rows,
       {false}, 1},
      {"the second wait left with Esc", 2, 2 * kOneWait, 0, 0x08, "Enter\nEnter\nEsc\n",
       kLabelSetup + LabelRow(kThree[0], &kThree[2]), {true}, 2},
      {"a full buffer is waited out without a word", 1, 3, 0, 0x10, "Enter\n", kLabelSetup + rows, {false}, 0},
      {"a write that fails is not repeated", 0, 0, 2, 0x30, "Enter\n", kLabelSetup + LabelRow(kThree[3], nullptr),
       {false}, 0},
  };
  for (const Case& k : cases) {
    Bench b(kThree);
    b.printer.trouble = k.trouble;
    b.printer.trouble_after = k.trouble_after;
    b.printer.trouble_polls = k.trouble_polls;
    b.printer.failing_write = k.failing_write;
    b.Print(1, k.keys);
    ExpectBytes(b.printer.bytes, k.bytes);
    EXPECT_EQ(b.printer.ended, k.ended) << k.what;
    EXPECT_EQ(b.Tones(1000, 100), k.waits) << k.what;
  }
}

TEST(PrinterWait, ARefusedJobIsWaitedFor) {
  struct Case {
    const char* keys;
    std::string bytes;
    std::vector<bool> ended;
  } cases[] = {
      {"Enter\nEnter\n", kLabelSetup + LabelRow(kThree[0], &kThree[2]) + LabelRow(kThree[3], nullptr), {false}},
      {"Enter\nEsc\n", "", {}},  // no job was begun, so none is ended
  };
  for (const Case& k : cases) {
    Bench b(kThree);
    b.printer.refused_jobs = 1;
    b.Print(1, k.keys);
    ExpectBytes(b.printer.bytes, k.bytes);
    EXPECT_EQ(b.printer.ended, k.ended) << k.keys;
    EXPECT_EQ(b.Tones(1000, 100), 1u) << k.keys;
  }
}

// True when the picture shows `text` in black at (x, y), as the font draws
// it: the reference is drawn on a grey patch of the screen now.
bool Shows(Bench& b, const decltype(WatchedMachine::pictures)::value_type& picture, int x, int y,
           const std::string& text) {
  const int x2 = x + 8 * static_cast<int>(text.size()) - 1, y2 = y + 7;
  b.g.SetFillStyle(1, colour::kLightGrey);
  b.g.Bar(x, y, x2, y2);
  b.g.SetColor(colour::kBlack);
  b.g.OutTextXY(x, y, text);
  for (int py = y; py <= y2; ++py)
    for (int px = x; px <= x2; ++px)
      if ((picture[static_cast<size_t>(py * 640 + px)] == colour::kBlack) != (b.g.GetPixel(px, py) == colour::kBlack))
        return false;
  return true;
}

TEST(PrinterWait, ShowsThePrinterAndItsState) {
  struct Case {
    uint8_t status;
    const char* state;  // S20a of its class, centred in 23
  } cases[] = {{0x30, "  nicht angeschlossen  "}, {0x28, "      kein Papier      "},
               {0x08, "     nicht online      "}};
  for (const Case& k : cases) {
    Bench b(kThree);
    b.printer.trouble = k.status;
    b.printer.trouble_polls = 1000;
    b.m.watch = true;
    b.Print(1, "Enter\nEsc\n");
    ASSERT_EQ(b.m.pictures.size(), 2u);  // the prompt, then the wait
    const auto& wait = b.m.pictures[1];
    EXPECT_TRUE(Shows(b, wait, 270, 210, "Drucker")) << k.state;
    EXPECT_TRUE(Shows(b, wait, 210, 230, k.state)) << k.state;
    EXPECT_EQ(b.printer.jobs, 0);
  }
}

TEST(PrinterWait, APrintThatDoesNotArriveIsWaitedForAndSentAgainWhole) {
  const std::string whole = kLabelSetup + LabelRow(kThree[0], &kThree[2]) + LabelRow(kThree[3], nullptr);
  struct Case {
    const char* what;
    int failures;
    const char* keys;  // the prompt's, then each wait's
    std::string bytes;  // those of the last job begun
    std::vector<bool> ended;
    int jobs;
  } cases[] = {
      {"sent again after a key", 1, "Enter\nEnter\n", whole, {false, false}, 2},
      {"twice not arrived, then sent", 2, "Enter\nEnter\nEnter\n", whole, {false, false, false}, 3},
      {"given up with Esc", 1, "Enter\nEsc\n", whole, {false}, 1},
  };
  for (const Case& k : cases) {
    Bench b(kThree);
    b.printer.failed_deliveries = k.failures;
    b.m.watch = true;
    b.Print(1, k.keys);
    ExpectBytes(b.printer.bytes, k.bytes);
    EXPECT_EQ(b.printer.ended, k.ended) << k.what;
    EXPECT_EQ(b.printer.jobs, k.jobs) << k.what;
    EXPECT_EQ(b.Tones(1000, 100), static_cast<size_t>(k.failures)) << k.what;
    // The printer says it is ready, yet the print did not arrive: the wait
    // names it off line.
    ASSERT_GE(b.m.pictures.size(), 2u) << k.what;
    EXPECT_TRUE(Shows(b, b.m.pictures[1], 270, 210, "Drucker")) << k.what;
    EXPECT_TRUE(Shows(b, b.m.pictures[1], 210, 230, "     nicht online      ")) << k.what;
  }
}

TEST(PrinterWait, WithoutMemoryForTheWaitThePrintIsGivenUp) {
  struct Case {
    const char* what;
    int trouble_after;
    std::string bytes;
    std::vector<bool> ended;
  } cases[] = {
      {"before the first byte", 0, "", {}},
      {"after the first row", 2, kLabelSetup + LabelRow(kThree[0], &kThree[2]), {true}},
  };
  for (const Case& k : cases) {
    Bench b(kThree);
    b.printer.trouble = 0x08;
    b.printer.trouble_after = k.trouble_after;
    b.printer.trouble_polls = 1 << 30;  // never ready again
    b.printer.starve = &b.m.heap;
    b.Print(1, "Enter\n");
    b.printer.eaten.clear();
    ExpectBytes(b.printer.bytes, k.bytes);
    EXPECT_EQ(b.printer.ended, k.ended) << k.what;
    EXPECT_EQ(b.Tones(1500, 100), 1u) << k.what;  // the note that memory is short
  }
}

TEST(PrintFormats, TheDateIsTheOneOfThePrintNotOfTheStart) {
  // The program started on 2 January 1999; the clock says 15 June 1996 now.
  Bench list(kThree);
  list.state.Today = platform::DateTime{1999, 1, 2, 8, 0, 0, 0, 0};
  list.Print(0, "text Kakteen\nEnter\nEnter\n");
  EXPECT_NE(list.printer.bytes.find("Datum: 15.6.1996"), std::string::npos);
  EXPECT_EQ(list.printer.bytes.find("1999"), std::string::npos);
  // The year range proposes this year too.
  Bench sheets(kThree);
  sheets.state.Today = platform::DateTime{1999, 1, 2, 8, 0, 0, 0, 0};
  sheets.Print(2, "Enter\nEnter\n");
  EXPECT_NE(sheets.printer.bytes.find(kMargin + Spaces(16) + "1996 "), std::string::npos);
  EXPECT_NE(sheets.printer.bytes.find("Datum: 15.6.1996  Seite 1"), std::string::npos);
  EXPECT_EQ(sheets.printer.bytes.find("1999"), std::string::npos);
}

}  // namespace
}  // namespace spx::print
