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
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/graphics.h"
#include "ui/mouse.h"
#include "ui/ui.h"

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
      return trouble;
    }
    return 0x90;
  }
  bool BeginJob(const platform::PrinterSequences& s) override {
    ++jobs;
    sequences = s;
    return refused_jobs-- <= 0;
  }
  bool Write(const std::string& b) override {
    if (++writes == failing_write) return false;
    bytes += b;
    return true;
  }
  bool EndJob(bool abandoned) override {
    ended.push_back(abandoned);
    return true;
  }
  std::string LastJobNotice() const override { return ""; }

  uint8_t trouble = 0x30;
  int trouble_after = 0, trouble_polls = 0, failing_write = 0, refused_jobs = 0;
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

// --------------------------------------------------------------- the list

struct Plant {
  uint16_t number;
  const char* genus;
  const char* species;
  uint8_t bed;
  uint8_t row1, row2;
  const char* col1;
  const char* col2;
  const char* where;  // the location as printed
  const char* bowl;
  bool marked = true;
  uint8_t cd = 0, picture = 0, family = 0;
  const char* note = "";
  std::vector<std::pair<int, int>> bloom = {};  // year, month
};

// Three marked plants and one that is not: a picture on CD 1 and on CD 2,
// one without, a name longer than the plant list's 44 columns, each bed,
// each form of the location.
const std::vector<Plant> kThree = {
    {12, "Astrophytum", "asterias", 'N', 'B', 'B', "3", "3", "B 3", "7", true, 1, 4, 1, "gelbe Blueten",
     {{1995, 5}, {1995, 6}, {1996, 7}}},
    {7, "Ferocactus", "latispinus", 'N', 'A', 'A', "1", "1", "A 1", "2", false},
    {5, "Echinofossulocactus", "lamellosus var. fasciatus", 'S', 'C', 'D', "1", "4", "C-D 1-4", "12", true, 0, 0,
     2, "aus Samen"},
    {140, "Mammillaria", "bocasana", 'A', 'E', 'E', "2", "5", "E 2-5", "3", true, 2, 1, 0, "", {{1996, 3}}},
};

const std::string kMargin = "   ";
const char* const kFamilies[] = {"Cactaceae", "Aizoaceae"};

std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The toolkit with the German texts on a fresh drive C:, the list and the
// info records of `plants`, the family table, the default printer codes,
// and the print on the test's printer. Today is 15 June 1996.
struct Bench {
  explicit Bench(const std::vector<Plant>& plants, Grouping grouping = Grouping::kNone)
      : m(platform::Environment{{"SPINAX_DRIVE_C", dir.path()}}),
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
    EXPECT_TRUE(texts.LoadBytes(ReadHostFile(std::string(SPINAX_DIST_DIR) + "/spinax.7")));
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
      store::PlantRecord r;
      r.NAME = p.genus;
      r.SPEC = p.species;
      r.KARTE = p.bed;
      r.ORT1 = p.row1;
      r.ORT2 = p.row2;
      r.ORT3 = p.col1;
      r.ORT4 = p.col2;
      r.SCHALE = p.bowl;
      r.IDENT = p.number;
      store::ListFile::SetMark(r, p.marked);
      records.push_back(r);
      if (p.cd == 0 && p.picture == 0 && p.family == 0 && std::string(p.note).empty()) continue;
      EXPECT_TRUE(info.UseInfoSlot(p.number).ok());
      info.info = store::InfoFields{};
      info.info.INFO1 = p.note;
      info.info.INFO2 = "Notiz 2";
      info.info.INFO4 = "Herkunft";
      info.info.CD_NR = p.cd;
      info.info.BILD_NR = p.picture;
      info.info.FamilyNumber = p.family;
      for (const auto& [year, month] : p.bloom) info.info.ToggleBloomBit(year, month);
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
    EXPECT_EQ(state.LastKey, 0);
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

// ------------------------------------------- the bytes, from the rules

// The default codes: an Epson-compatible printer.
const std::string kReset = "\x1b@", kNlqOn = "\x1bx\x01", kPica = "\x1bP", kElite = "\x1bM";
const std::string kBoldOn = "\x1b" "E", kBoldOff = "\x1b" "F", kCondensedOn = "\x0f", kCondensedOff = "\x12";
const std::string kPageLength = "\x1b" "C";
const std::string kListSetup = kReset + kNlqOn + kPageLength + ";" + kCondensedOff + kElite;
const std::string kLabelSetup = kReset + kNlqOn + kPica + kCondensedOn;
const std::string kSheetSetup = kReset + kNlqOn + kPageLength + "<" + kCondensedOff + kElite;
const std::string kRule = kMargin + std::string(77, '-') + "\r\n";

std::string Spaces(size_t n) { return std::string(n, ' '); }

// The bed centred in six columns, and in words.
std::string Bed6(uint8_t bed) {
  return bed == 'N' ? " Nord " : bed == 'S' ? " S\x81" "d  " : bed == 'A' ? "Anbau " : Spaces(6);
}
std::string BedWords(uint8_t bed) {
  return bed == 'N' ? "Nordbeet" : bed == 'S' ? "S\x81" "dbeet" : bed == 'A' ? "Anbau" : "";
}
std::string NameIn(const Plant& p, size_t width) {
  std::string name = std::string(p.genus) + " " + p.species;
  name.resize(width, ' ');
  return name;
}
std::string Picture(const Plant& p) {
  return std::to_string(p.cd) + "/" + PadLeft(std::to_string(p.picture), 3, '0');
}

// The head of a plant list (or a Photo-CD index) page, the title centred
// by the caller.
std::string Head(const std::string& centred_title, int page, int pages, bool photo = false) {
  const std::string name = " Nr.  Name        " + Spaces(32);
  const std::string heads = photo ? "Bild  " + name + " Beet   Platz   Sch." : name + "Bild  " + " Beet   Platz   Sch.";
  return kBoldOn + kMargin + "Datum: 15.6.1996" + centred_title + "Seite " + std::to_string(page) + " von " +
         std::to_string(pages) + "\r\n\r\n" + kMargin + heads + "\r\n" + kMargin + std::string(77, '-') +
         "\r\n\r\n" + kBoldOff;
}
const std::string kKakteen = Spaces(14) + "Kakteen" + Spaces(14);

std::string ListLine(const Plant& p) {
  const std::string cd = p.cd != 0 ? " " + Picture(p) + " " : Spaces(7);
  const std::string body =
      PadLeft(std::to_string(p.number), 4) + "  " + NameIn(p, 44) + cd + Bed6(p.bed) + " " + p.where;
  return kMargin + PadRight(body, 73) + " " + p.bowl + "\r\n";
}

std::string IndexLine(int picture, const Plant& p) {
  const std::string body = PadLeft(std::to_string(picture), 4) + "  " + PadLeft(std::to_string(p.number), 4) +
                           "  " + NameIn(p, 46) + Bed6(p.bed) + " " + p.where;
  return kMargin + PadRight(body, 73) + p.bowl + "\r\n";
}

std::string LabelRow(const Plant& a, const Plant* b) {
  const auto row = [](const std::string& left, const std::string& right) {
    return PadRight(left, 29) + right + "\r\n";
  };
  return "\r\n" + row(std::to_string(a.number), b ? std::to_string(b->number) : "") +
         row(a.genus, b ? b->genus : "") + row(a.species, b ? b->species : "");
}
const std::string kTestPattern = "\r\n" + std::string("0000") + Spaces(25) + "0000\r\n" +
                                 std::string(25, 'x') + Spaces(4) + std::string(25, 'x') + "\r\n" +
                                 std::string(25, 'x') + Spaces(4) + std::string(25, 'x') + "\r\n";

std::string Sheet(const Plant& p, std::optional<std::pair<int, int>> years) {
  const std::string family = p.family != 0 ? kFamilies[p.family - 1] : "";
  const bool has_info = p.cd != 0 || p.picture != 0 || p.family != 0 || !std::string(p.note).empty();
  const std::string note2 = has_info ? "Notiz 2" : "", note4 = has_info ? "Herkunft" : "";
  std::string s = kMargin + PadRight("  " + std::string(p.genus) + " " + p.species, 56) + "Bild:  " +
                  (p.cd != 0 ? Picture(p) : Spaces(5)) + PadLeft(std::to_string(p.number), 7) + "\r\n";
  s += kMargin + PadRight("  Standort:  " + BedWords(p.bed), 28) + p.note + "\r\n";
  s += kMargin + PadRight(Spaces(13) + p.where, 28) + note2 + "\r\n";
  s += kMargin + PadRight("  Familie: ", 13) + PadRight(family, 15) + "\r\n";
  s += kMargin + PadRight("  Schale: " + std::string(p.bowl), 28) + note4 + "\r\n";
  if (years) {
    s += kMargin + "  Bl\x81hkalender:  Jahr  Jan Feb M\x84r Apr Mai Jun Jul Aug Sep Okt Nov Dez\r\n";
    for (int y = years->first; y <= years->second; ++y) {
      s += kMargin + Spaces(16) + std::to_string(y) + " ";
      for (int month = 1; month <= 12; ++month) {
        bool flowered = false;
        for (const auto& b : p.bloom) flowered = flowered || (b.first == y && b.second == month);
        s += flowered ? "  x " : Spaces(4);
      }
      s += "\r\n";
    }
  }
  return s + kRule;
}

void ExpectBytes(const std::string& got, const std::string& want) {
  EXPECT_EQ(Escaped(got), Escaped(want));
}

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
      {"Enter\n", std::pair{1996, 1996}, 0},
      {"Backspace\ntext 5\nEnter\n", std::pair{1995, 1996}, 0},
      {"Backspace*2\ntext 89\nEnter\nBackspace*2\ntext 90\nEnter\n", std::pair{1990, 1996}, 1},  // 1989 refused
      {"Down\nBackspace\ntext 4\nEnter\nEsc\n", std::nullopt, 1},  // the last below the first
      {"Down\nBackspace*4\ntext 2001\nEnter\nBackspace\ntext 0\nEnter\n", std::pair{1996, 2000}, 1},  // 2001
      {"Down\nUp\nBackspace\ntext 3\nEnter\n", std::pair{1993, 1996}, 0},
      {"text 7\nEnter\n", std::pair{1996, 1996}, 1},  // four digits at most
      {"Left\nDel\ntext 5\nEnter\n", std::pair{1995, 1996}, 0},
      {"Backspace*4\nEnter\n", std::nullopt, 0},  // an empty field: no table
      {"Esc\n", std::nullopt, 0},
      {"click 330 257\nBackspace\ntext 7\nEnter\n", std::pair{1996, 1997}, 0},  // a click picks the field
  };
  for (const Case& k : cases) {
    Bench b({});
    b.Type(k.keys);
    const std::optional<YearRange> got = YearRangeQuestion(b.ui, 1996);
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

}  // namespace
}  // namespace spx::print
