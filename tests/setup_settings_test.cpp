// setup's settings screens in one process on a headless machine: the keys
// of each screen as a table of cases, the code editor's reading of the
// codes, the printer table's loader, and the fuzz corpus replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/settings.h"
#include "fuzz/printer_table_run.h"
#include "platform/headless/headless_machine.h"
#include "platform/headless/input_script.h"
#include "setup/printer_table.h"
#include "setup/settings_codes.h"
#include "setup/settings_screens.h"
#include "tests/support/temp_dir.h"

namespace spx::setup {
namespace {

using base::ConfigRecord;
namespace fs = std::filesystem;

// A table of `entries` printers "P001".. with codes {27, i} in every slot,
// or with the given names.
std::vector<uint8_t> MakeTable(size_t entries, const std::vector<std::string>& names = {}) {
  std::vector<uint8_t> t(entries * PrinterEntry::kSize, 0);
  for (size_t i = 0; i < entries; ++i) {
    uint8_t* e = t.data() + i * PrinterEntry::kSize;
    std::string name = i < names.size() ? names[i]
                                        : "P" +
                                              std::string(i + 1 < 10    ? "00"
                                                          : i + 1 < 100 ? "0"
                                                                        : "") +
                                              std::to_string(i + 1);
    e[0] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), e + 1);
    for (size_t c = 0; c < 9; ++c) {
      e[19 + 8 * c] = 2;
      e[20 + 8 * c] = 27;
      e[21 + 8 * c] = static_cast<uint8_t>(i + 1);
    }
  }
  return t;
}

struct Outcome {
  uint8_t last = 0;
  bool keys_left_over = false;  // the script ran out while a screen waited
  std::vector<uint8_t> file;    // SPINAX.CFG afterwards
  std::vector<platform::ToneRecord> tones;
};

// One run of the screens on a fresh directory holding `settings` (none
// when empty) and the printer table `table` (none when empty).
class Desk {
 public:
  void Settings(const std::vector<uint8_t>& bytes) { Put("SPINAX.CFG", bytes); }
  void Table(const std::vector<uint8_t>& bytes) { Put("DRUCKER.DAT", bytes); }

  Outcome Run(const std::string& script) {
    platform::HeadlessMachine m({{"SPINAX_DRIVE_C", dir_.path()}, {"HOME", dir_.path()}});
    const fs::path host = fs::current_path();
    EXPECT_TRUE(m.files.ChDir("C:\\").ok());
    std::vector<platform::InputEvent> events;
    std::string error;
    EXPECT_TRUE(platform::ParseInputScript(script, &events, &error)) << error;
    m.Feed(events);
    Outcome o;
    {
      ui::Graphics g(m);
      const base::TextTable texts;
      base::ScreenState state;
      ui::MouseService mouse(m);
      ui::Ui toolkit(m, g, texts, state, mouse);
      SetupUi s(toolkit);
      EXPECT_EQ(g.RegisterDriver(), ui::gr::kOk);
      EXPECT_EQ(g.InitGraph(), ui::gr::kOk);
      try {
        o.last = EditSettings(s, "", "DRUCKER.DAT");
      } catch (const platform::Halt&) {
        o.keys_left_over = true;
      }
      EXPECT_EQ(toolkit.depth(), 0) << "every window closed";
    }
    fs::current_path(host);
    if (fs::is_regular_file(dir_ / "SPINAX.CFG")) {
      std::ifstream in(dir_ / "SPINAX.CFG", std::ios::binary);
      o.file.assign(std::istreambuf_iterator<char>(in), {});
    }
    o.tones = m.tones();
    return o;
  }

  const testing::TempDir& dir() const { return dir_; }

 private:
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  testing::TempDir dir_;
};

// A name as the table holds it: nothing behind its length.
base::PascalString<18> Fresh(const std::string& name) {
  base::PascalString<18> p;
  p.set(name);
  return p;
}

size_t ErrorBeeps(const Outcome& o) {
  size_t n = 0;
  for (const auto& t : o.tones) n += t.frequency_hz == 1000 && t.duration_ms == 50;
  return n;
}

// The code texts as the editor reads them on Enter.
TEST(SettingsCodes, TheCodeTextsReadAsTheEditorReadsThem) {
  struct Case {
    std::string text;
    CodeParse result;
    std::string bytes;
  } cases[] = {
      {"27/112/18", CodeParse::kOk, "\x1bp\x12"},
      {"0", CodeParse::kOk, std::string(1, '\0')},
      {"255", CodeParse::kOk, "\xff"},
      {"300", CodeParse::kInputError, ""},
      {"256", CodeParse::kInputError, ""},
      {"27/", CodeParse::kInputError, "\x1b"},
      {"27//64", CodeParse::kInputError, "\x1b"},
      {"", CodeParse::kOk, ""},  // no code: many printers lack a sequence
      {"1/2/3/4/5/6/7", CodeParse::kOk, "\x01\x02\x03\x04\x05\x06\x07"},
      {"1/2/3/4/5/6/7/8", CodeParse::kTooManyValues, "\x01\x02\x03\x04\x05\x06\x07"},
      // Leading zeros are part of a whole number, however many there are.
      {"0027", CodeParse::kOk, "\x1b"},
      {"0255", CodeParse::kOk, "\xff"},
      {"0000", CodeParse::kOk, std::string(1, '\0')},
      {"0000000000000000000000000027", CodeParse::kOk, "\x1b"},
      {"0256", CodeParse::kInputError, ""},
      {"99999999999999999999999/1", CodeParse::kInputError, ""},
  };
  for (const Case& c : cases) {
    std::array<std::string, 9> texts;
    texts.fill("12");
    texts[0] = c.text;
    ConfigRecord work = ConfigRecord::Defaults();
    int row = 0;
    EXPECT_EQ(ParseCodeTexts(texts, "3", &work, &row), c.result) << c.text;
    EXPECT_EQ(row, c.result == CodeParse::kOk ? 0 : 1) << c.text;
    EXPECT_EQ(work.PrinterCodes[0].str(), c.bytes) << c.text;
    // The margin is set only when every row was read; the other codes
    // stay cleared after an error in the first row.
    EXPECT_EQ(work.LeftMargin, c.result == CodeParse::kOk ? 3 : 7) << c.text;
    EXPECT_EQ(work.PrinterCodes[8].str(), c.result == CodeParse::kOk ? "\x0c" : "") << c.text;
  }
  ConfigRecord work = ConfigRecord::Defaults();
  std::array<std::string, 9> texts;
  texts.fill("1");
  EXPECT_EQ(ParseCodeTexts(texts, "", &work), CodeParse::kOk);
  EXPECT_EQ(work.LeftMargin, 0) << "an empty margin is 0";
  // An error names its row: the codes' rows 1..9, the margin's 10.
  struct Faulty {
    size_t at;
    std::string text;
    std::string margin;
    int row;
    std::string said;
  } faulty[] = {
      {1, "27//1", "", 2, "NLQ ein: Eingabefehler!"},
      {7, "1/2/3/4/5/6/7/8", "", 8, "Schmal aus: zu viele Werte (max.7)!"},
      {0, "1", "x", 10, "Rand links: Eingabefehler!"},
  };
  for (const Faulty& f : faulty) {
    texts.fill("1");
    texts[f.at] = f.text;
    int row = 0;
    const CodeParse why = ParseCodeTexts(texts, f.margin, &work, &row);
    EXPECT_EQ(row, f.row) << f.text;
    EXPECT_EQ(CodeErrorText(why, row), f.said) << f.text;
  }
  EXPECT_EQ(CodeText("\x1b@"), "27/64");
  EXPECT_EQ(CodeText(""), "");
}

TEST(PrinterTable, TheLoaderTakesExactly314EntriesAndNothingShort) {
  EXPECT_EQ(DecodePrinterTable(MakeTable(314)).size(), 314u);
  EXPECT_TRUE(DecodePrinterTable(MakeTable(313)).empty());
  std::vector<uint8_t> long_table = MakeTable(400);
  EXPECT_EQ(DecodePrinterTable(long_table).size(), 314u) << "further records are not read";
  std::vector<uint8_t> cut = MakeTable(314);
  cut.pop_back();
  EXPECT_TRUE(DecodePrinterTable(cut).empty());
  // Lengths past their fields read as the whole field.
  std::vector<uint8_t> damaged = MakeTable(314);
  damaged[0] = 200;
  damaged[19] = 99;
  const std::vector<PrinterEntry> t = DecodePrinterTable(damaged);
  EXPECT_EQ(t[0].name.str().size(), 18u);
  EXPECT_EQ(t[0].codes[0].str().size(), 7u);
  EXPECT_EQ(t[1].codes[0].str(), std::string("\x1b\x02"));
}

TEST(PrinterTable, TheListStartsOnTheFirstNameNotBeforeTheSettings) {
  const std::vector<PrinterEntry> t = DecodePrinterTable(
      MakeTable(314, {"EPSON", "EPSON FX", "HP", "HP LaserJet", "NEC", "\x8eRA"}));
  struct Case {
    std::string name;
    size_t slot;
  } cases[] = {
      {"", 1},       {"EPSON", 1}, {"EPSO", 1}, {"EPSON ", 2}, {"F", 3}, {"HP", 3},
      {"HP L", 4},   {"NEC", 5},   {"O", 6},    {"\x8e", 6},  // bytes above 127 sort after the
                                                              // letters
      {"\xff", 314},                                          // after every entry: the last slot
  };
  for (const Case& c : cases) EXPECT_EQ(FirstSlotFrom(t, c.name), c.slot) << c.name;
}

// The screens, key by key. Rows of the main screen: 1 format, 2-4 export
// names, 5 zoom, 6 screen time, 7 printer, 8 Photo-CD.
TEST(SettingsScreens, EachKeyDoesWhatItsRowSays) {
  struct Case {
    const char* name;
    std::string keys;
    size_t tables;        // entries of DRUCKER.DAT, 0 for none
    std::string printer;  // PrinterName in the settings before, "" for the defaults
    std::function<void(ConfigRecord&)> expect;  // the defaults changed as the keys should
    size_t beeps;
  };
  auto codes_of = [](int slot) {
    std::array<base::PascalString<7>, 9> c;
    for (auto& code : c) code.set(std::string("\x1b") + static_cast<char>(slot));
    return c;
  };
  const Case cases[] = {
      {"format toggles", "Space\nEnter\n", 0, "", [](ConfigRecord& c) { c.ExportFormat = 1; }, 0},
      {"format toggles back", "Space\nSpace\nEnter\n", 0, "", [](ConfigRecord&) {}, 0},
      {"export names take letters and digits up to 8",
       "Down\nDel\ntext ab12cd34ef\nDown\nBackspace*2\nDown\nBackspace*6\nBackspace\nEnter\n", 0,
       "",
       [](ConfigRecord& c) {
         c.ExportNames[0].set("AB12CD34");
         c.ExportNames[1].set("SPIN");
         c.ExportNames[2].set("");
       },
       3},  // two letters past the limit, one Backspace on the empty name
      {"zoom toggles", "Down*4\nSpace\nEnter\n", 0, "", [](ConfigRecord& c) { c.ZoomWindows = 0; },
       0},
      {"0 on the screen-time row never darkens", "Down*5\ntext 0\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.BlankDelay = 0; }, 0},
      {"9 on the screen-time row is 540 seconds", "Down*5\ntext 9\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.BlankDelay = 540; }, 0},
      {"a letter on the screen-time row and Space and Del there are refused",
       "Down*5\ntext X\nSpace\nDel\nEnter\n", 0, "", [](ConfigRecord&) {}, 3},
      {"Up from the first row wraps to the last", "Up\nSpace\nEsc\nUp*3\nSpace\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.ZoomWindows = 0; }, 0},
      {"Esc on the main screen writes nothing", "Space\nDown*5\ntext 0\nEsc\n", 0, "", nullptr, 0},
      {"27/112/18 in the code editor gives three bytes",
       "Down*6\nSpace\nDel\ntext 27/112/18\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.PrinterCodes[0].set("\x1bp\x12"); }, 1},  // the missing table's beep
      {"300 gives Eingabefehler! and the editor stays open",
       "Down*6\nSpace\nDel\ntext 300\nEnter\nDel\ntext 12\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.PrinterCodes[0].set("\x0c"); }, 2},
      {"a text ending in / gives Eingabefehler!",
       "Down*6\nSpace\ntext /\nEnter\nBackspace\nEnter\nEnter\n", 0, "", [](ConfigRecord&) {}, 2},
      {"eight values give zu viele Werte",
       "Down*6\nSpace\nDel\ntext 1/2/3/4/5/6/7/8\nEnter\nBackspace*2\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.PrinterCodes[0].set("\x01\x02\x03\x04\x05\x06\x07"); }, 2},
      {"an empty line is no code, leading zeros are read",
       "Down*6\nSpace\nDel\nDown\nDel\ntext 0027\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) {
         c.PrinterCodes[0].set("");
         c.PrinterCodes[1].set("\x1b");
       },
       1},
      {"after an error the selection is on the faulty row",
       "Down*6\nSpace\nDown*3\ntext /\nUp*3\nEnter\nBackspace\nEnter\nEnter\n", 0, "",
       [](ConfigRecord&) {}, 2},
      {"the margin cleared with Del is 0", "Down*6\nSpace\nUp\nDel\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.LeftMargin = 0; }, 1},
      {"the margin takes two digits, no slash",
       "Down*6\nSpace\nUp\nDel\ntext 1/234\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.LeftMargin = 12; },
       4},  // the table, "/", and two digits past the limit
      {"Esc in the code editor puts the file's codes back",
       "Down*6\nSpace\nDel\ntext 1\nEsc\nEnter\n", 0, "", [](ConfigRecord&) {}, 1},
      {"Space then Esc in the printer list keeps name and codes",
       "Down*6\nSpace\nDown\nSpace\nEsc\nEnter\n", 314, "",
       [&](ConfigRecord& c) {
         c.PrinterName = Fresh("P002");
         c.PrinterCodes = codes_of(2);
       },
       0},
      {"Enter in the list then Esc in the editor keeps the printer with its own codes",
       "Down*6\nSpace\nDown\nEnter\nDel\ntext 1\nEsc\nEnter\n", 314, "",
       [&](ConfigRecord& c) {
         c.PrinterName = Fresh("P002");
         c.PrinterCodes = codes_of(2);
       },
       0},
      {"Enter in the list and Enter in the editor take both",
       "Down*6\nSpace\nDown\nEnter\nEnter\nEnter\n", 314, "",
       [&](ConfigRecord& c) {
         c.PrinterName = Fresh("P002");
         c.PrinterCodes = codes_of(2);
       },
       0},
      {"a name after every entry opens on slot 314, row 10 of top 305",
       "Down*6\nSpace\nSpace\nUp\nUp\nSpace\nDown*2\nDown\nEsc\nEnter\n", 314, "ZZZ",
       [&](ConfigRecord& c) {
         c.PrinterName = Fresh("P312");
         c.PrinterCodes = codes_of(312);
       },
       0},
      {"the list opens on the name itself", "Down*6\nSpace\nSpace\nEsc\nEnter\n", 314, "P100",
       [&](ConfigRecord& c) {
         c.PrinterName = Fresh("P100");
         c.PrinterCodes = codes_of(100);
       },
       0},
      {"PgDn and PgUp scroll by ten", "Down*6\nSpace\nPgDn*2\nPgUp\nSpace\nEsc\nEnter\n", 314, "",
       [&](ConfigRecord& c) {
         c.PrinterName = Fresh("P011");
         c.PrinterCodes = codes_of(11);
       },
       0},
      {"a table of 313 entries is none: straight to the code editor",
       "Down*6\nSpace\nEnter\nEnter\n", 313, "", [](ConfigRecord&) {}, 1},
      {"Photo-CD: format, drive, path and a CD name",
       "Down*7\nSpace\nDel\ntext tif\\\nDown\ntext d\nBackspace\nDown\nDel\ntext "
       "\\BILDER\\\nDown*3\nDel\ntext CD\\1\nEsc\nEnter\n",
       0, "",
       [](ConfigRecord& c) {
         c.PictureExt.set(".TIF");
         c.CdDrive.set("D:");
         c.PicturePath.set("\\BILDER\\");
         c.CdNames[0].set("CD1");
       },
       3},  // "\" on the format row and on a CD name, Backspace on the drive row
      {"Photo-CD: Backspace keeps the format's first character",
       "Down*7\nSpace\nBackspace*4\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.PictureExt.set("."); }, 1},
      {"Photo-CD: Up from the format row wraps to CD 6",
       "Down*7\nSpace\nUp\ntext X\nEnter\nEnter\n", 0, "",
       [](ConfigRecord& c) { c.CdNames[5].set("6X"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    ConfigRecord before = ConfigRecord::Defaults();
    if (!c.printer.empty()) before.PrinterName.set(c.printer);
    desk.Settings(before.Bytes());
    if (c.tables > 0) desk.Table(MakeTable(c.tables));
    const Outcome o = desk.Run(c.keys);
    EXPECT_FALSE(o.keys_left_over);
    EXPECT_EQ(ErrorBeeps(o), c.beeps);
    if (!c.expect) {
      EXPECT_EQ(o.last, base::key::kEsc);
      EXPECT_EQ(o.file, before.Bytes());
      continue;
    }
    EXPECT_EQ(o.last, base::key::kEnter);
    ConfigRecord want = before;
    c.expect(want);
    EXPECT_EQ(o.file, want.Bytes());
  }
}

// Each printer of the shipped table, chosen in the list and accepted in the
// code editor as it is shown, is stored with exactly its own codes.
TEST(SettingsScreens, EveryShippedPrinterPassesTheCodeEditorUnchanged) {
  std::ifstream in(SPINAX_DIST_DIR "/INSTALL.DAT", std::ios::binary);
  const std::vector<uint8_t> shipped{std::istreambuf_iterator<char>(in), {}};
  const std::vector<PrinterEntry> printers = DecodePrinterTable(shipped);
  ASSERT_EQ(printers.size(), kPrinterEntries);
  for (const PrinterEntry& p : printers) {
    SCOPED_TRACE(p.name.str());
    Desk desk;
    // The settings name the printer, so the list opens on it, and still
    // hold the default printer's codes.
    ConfigRecord before = ConfigRecord::Defaults();
    before.PrinterName = p.name;
    desk.Settings(before.Bytes());
    desk.Table(shipped);
    const Outcome o = desk.Run("Down*6\nSpace\nEnter\nEnter\nEnter\n");
    ASSERT_FALSE(o.keys_left_over) << "the code editor refused the codes";
    EXPECT_EQ(ErrorBeeps(o), 0u);
    ConfigRecord want = before;
    want.PrinterCodes = p.codes;
    EXPECT_EQ(o.file, want.Bytes());
  }
}

TEST(SettingsScreens, AMissingOrShortFileIsReplacedByTheDefaults) {
  for (const std::vector<uint8_t>& start :
       {std::vector<uint8_t>{}, std::vector<uint8_t>(326, 'x')}) {
    Desk desk;
    if (!start.empty()) desk.Settings(start);
    const Outcome o = desk.Run("Esc\n");
    EXPECT_EQ(o.last, base::key::kEsc);
    EXPECT_EQ(o.file, ConfigRecord::Defaults().Bytes()) << start.size();
  }
}

TEST(SettingsScreens, ALongerOrDamagedFileIsReadAndItsOtherBytesKept) {
  std::vector<uint8_t> bytes(400, 0xA5);
  bytes[13] = 7;  // no export format at all
  Desk desk;
  desk.Settings(bytes);
  const Outcome o = desk.Run("Down*4\nSpace\nEnter\n");
  std::vector<uint8_t> want(bytes.begin(), bytes.begin() + ConfigRecord::kSize);
  want[51] = 0;  // zoom was on (non-zero) and is off now
  EXPECT_EQ(o.file, want) << "one record, every other byte as it was";
}

TEST(SettingsScreens, NoWritableSettingsFileShowsTheErrorAndNoScreen) {
  Desk desk;
  // A directory in the file's place can be neither read nor replaced.
  desk.dir().MakeDir("SPINAX.CFG");
  const Outcome o = desk.Run("");
  EXPECT_FALSE(o.keys_left_over) << "no screen waited for a key";
  EXPECT_EQ(o.last, base::key::kEsc);
  EXPECT_EQ(ErrorBeeps(o), 1u);
}

// The fuzz corpus, and the seeds the target writes, go through the screens.
TEST(PrinterTableCorpus, EveryFileGoesThroughTheScreensAndLeavesOneRecord) {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(SPINAX_SOURCE_DIR "/fuzz/corpus/printer"))
    inputs.push_back(entry.path());
  ASSERT_GE(inputs.size(), 4u);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    std::ifstream in(input, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    testing::TempDir dir;
    fuzz::RunSettingsOnBytes(dir.path(), bytes.data(), bytes.size());
    EXPECT_EQ(fs::file_size(dir / "SPINAX.CFG"), ConfigRecord::kSize);
  }
}

}  // namespace
}  // namespace spx::setup
