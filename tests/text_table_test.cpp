#include "base/text_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/temp_dir.h"
#include "tools/text_source.h"

namespace spx::base {
namespace {

using testing::TempDir;

constexpr size_t kRecord = 9691;
// The record and the texts after it.
constexpr size_t kWithExtension = kRecord + 12 * 41 + 5 * 19;

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(SPINAX_SOURCE_DIR) + "/data/texts/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Build(const std::string& source) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tools::BuildTextTable(source, &bytes, &error)) << error;
  return bytes;
}

// A table whose string at `offset` is `text`, everything else zero.
std::vector<uint8_t> TableWith(size_t offset, const std::string& text) {
  std::vector<uint8_t> bytes(kRecord, 0);
  bytes[offset] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(offset) + 1);
  return bytes;
}

struct Drive {
  TempDir dir;
  platform::DosFs fs{
      platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}}};
  Drive() { EXPECT_EQ(fs.ChDir("C:\\"), platform::io::kOk); }
  void Put(const std::vector<uint8_t>& bytes) const {
    dir.Write("SPINAX.HLP", std::string(bytes.begin(), bytes.end()));
  }
};

TEST(TextTable, LoadNeedsTheWholeRecordAndUsesOnlyItsFirstBytes) {
  const std::vector<uint8_t> table = TableWith(5395 + 8 * 42, "Kein VGA");  // S41[8]
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool loads;
  } cases[] = {
      {"one byte short", std::vector<uint8_t>(table.begin(), table.end() - 1), false},
      {"exact", table, true},
      {"one byte longer",
       [&] {
         auto b = table;
         b.push_back(0xFF);
         return b;
       }(),
       true},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    Drive drive;
    drive.Put(c.file);
    TextTable texts;
    EXPECT_EQ(texts.Load(drive.fs).ok(), c.loads) << c.what;
    EXPECT_EQ(texts.S41(8), c.loads ? "Kein VGA" : "") << c.what;
  }
  Drive none;
  TextTable texts;
  EXPECT_FALSE(texts.Load(none.fs).ok()) << "missing file";
  EXPECT_FALSE(texts.LoadBytes(std::vector<uint8_t>(kRecord - 1, 0)));
}

TEST(TextTable, TextsAfterTheRecordLoadOnlyWholeAndLeaveTheRecordAsItWas) {
  const std::string source =
      "S41[8] = \"Kein VGA\"\n"
      "S40[11] = \"Nach dem Satz\"\n"
      "Help[41][4] = \"Esc: zur\xC3\xBC" "ck\"\n"
      "Help[40][4] = \"Enter\"\n";
  std::vector<uint8_t> whole;
  std::string error;
  tools::TextBuildOptions lenient;
  lenient.allow_missing = true;
  ASSERT_TRUE(tools::BuildTextTable(source, &whole, &error, lenient)) << error;
  ASSERT_EQ(whole.size(), kWithExtension);
  // The record's bytes are where the record alone has them.
  std::vector<uint8_t> record = TableWith(5395 + 8 * 42, "Kein VGA");  // S41[8]
  const size_t help = 1023 + (40 * 5 + 4) * 19;                        // Help[40][4]
  record[help] = 5;
  std::copy_n("Enter", 5, record.begin() + static_cast<long>(help) + 1);
  EXPECT_EQ(std::vector<uint8_t>(whole.begin(), whole.begin() + kRecord), record);
  struct Case {
    const char* what;
    size_t bytes;
    bool extension;
  } cases[] = {{"the record alone", kRecord, false},
               {"cut in the extension", kWithExtension - 1, false},
               {"whole", kWithExtension, true}};
  for (const Case& c : cases) {
    Drive drive;
    drive.Put(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.bytes)));
    TextTable texts;
    ASSERT_TRUE(texts.Load(drive.fs).ok()) << c.what;
    EXPECT_EQ(texts.S41(8), "Kein VGA") << c.what;
    EXPECT_EQ(texts.ContextHelp(40, 4), "Enter") << c.what;
    EXPECT_EQ(texts.S40(11), c.extension ? "Nach dem Satz" : "") << c.what;
    EXPECT_EQ(texts.ContextHelp(41, 4), c.extension ? "Esc: zur\x81" "ck" : "") << c.what;
    TextTable from_bytes;
    ASSERT_TRUE(from_bytes.LoadBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.bytes))));
    EXPECT_EQ(from_bytes.S40(11), c.extension ? "Nach dem Satz" : "") << c.what;
  }
}

TEST(TextTable, EmptyAndDamagedStrings) {
  TextTable texts;
  ASSERT_TRUE(texts.LoadBytes(std::vector<uint8_t>(kRecord, 0)));
  EXPECT_EQ(texts.S32b(30), "");
  EXPECT_EQ(texts.KeyBarLabel(3, 9), "");
  // A length byte beyond its field is cut to the field: S7[0] holds 7.
  std::vector<uint8_t> bytes = TableWith(4918, "Gattung");
  bytes[4918] = 200;
  ASSERT_TRUE(texts.LoadBytes(bytes));
  EXPECT_EQ(texts.S7(0), "Gattung");
}

// Offsets and lengths written out from the record layout, independent of
// the layout constants the loader uses.
struct Element {
  const char* name;
  size_t offset;
  size_t length;
  std::function<std::string(const TextTable&)> read;
};

std::vector<Element> FirstAndLastElements() {
  return {
      {"S7[0]", 4918, 7, [](const TextTable& t) { return t.S7(0); }},
      {"S7[12]", 5014, 7, [](const TextTable& t) { return t.S7(12); }},
      {"S21[0]", 5022, 21, [](const TextTable& t) { return t.S21(0); }},
      {"S21[8]", 5198, 21, [](const TextTable& t) { return t.S21(8); }},
      {"S20a[0]", 5220, 20, [](const TextTable& t) { return t.S20a(0); }},
      {"S20a[6]", 5346, 20, [](const TextTable& t) { return t.S20a(6); }},
      {"S41[0]", 5395, 41, [](const TextTable& t) { return t.S41(0); }},
      {"S41[17]", 6109, 41, [](const TextTable& t) { return t.S41(17); }},
      {"S23[0]", 6151, 23, [](const TextTable& t) { return t.S23(0); }},
      {"S23[30]", 6871, 23, [](const TextTable& t) { return t.S23(30); }},
      {"S32a[0]", 6895, 32, [](const TextTable& t) { return t.S32a(0); }},
      {"S32a[16]", 7423, 32, [](const TextTable& t) { return t.S32a(16); }},
      {"S24[0]", 7456, 24, [](const TextTable& t) { return t.S24(0); }},
      {"S24[24]", 8056, 24, [](const TextTable& t) { return t.S24(24); }},
      {"S20b[0]", 8081, 20, [](const TextTable& t) { return t.S20b(0); }},
      {"S20b[6]", 8207, 20, [](const TextTable& t) { return t.S20b(6); }},
      {"S32b[0]", 8228, 32, [](const TextTable& t) { return t.S32b(0); }},
      {"S32b[34]", 9350, 32, [](const TextTable& t) { return t.S32b(34); }},
      {"S27[0]", 9383, 27, [](const TextTable& t) { return t.S27(0); }},
      {"S27[10]", 9663, 27, [](const TextTable& t) { return t.S27(10); }},
      {"KeyBar[0][0]", 33, 8, [](const TextTable& t) { return t.KeyBarLabel(0, 0); }},
      {"KeyBar[0][9]", 114, 8, [](const TextTable& t) { return t.KeyBarLabel(0, 9); }},
      {"KeyBar[10][9]", 1014, 8, [](const TextTable& t) { return t.KeyBarLabel(10, 9); }},
      {"Help[0][0]", 1023, 18, [](const TextTable& t) { return t.ContextHelp(0, 0); }},
      {"Help[0][4]", 1099, 18, [](const TextTable& t) { return t.ContextHelp(0, 4); }},
      {"Help[40][4]", 4899, 18, [](const TextTable& t) { return t.ContextHelp(40, 4); }},
      {"Headings[0]", 5367, 6, [](const TextTable& t) { return t.StatusHeading(0); }},
      {"Headings[3]", 5388, 6, [](const TextTable& t) { return t.StatusHeading(3); }},
  };
}

TEST(TextTable, EveryAccessorReadsItsOwnPlace) {
  const std::vector<Element> elements = FirstAndLastElements();
  // All markers in one table, each filling its field: a wrong offset or
  // length shows as a neighbour's marker or a cut one.
  std::vector<uint8_t> bytes(kRecord, 0);
  std::vector<std::string> markers;
  for (size_t i = 0; i < elements.size(); ++i) {
    std::string m = std::to_string(i) + "#" + elements[i].name;
    m.resize(elements[i].length, static_cast<char>('a' + i % 26));
    bytes[elements[i].offset] = static_cast<uint8_t>(m.size());
    std::copy(m.begin(), m.end(), bytes.begin() + static_cast<long>(elements[i].offset) + 1);
    markers.push_back(m);
  }
  bytes[32] = 'E';
  bytes[0] = 0x01;   // character 0
  bytes[31] = 0x80;  // character 255
  TextTable texts;
  ASSERT_TRUE(texts.LoadBytes(bytes));
  for (size_t i = 0; i < elements.size(); ++i)
    EXPECT_EQ(elements[i].read(texts), markers[i]) << elements[i].name;
  EXPECT_EQ(texts.DateFormatLetter(), 'E');
  const auto yes = texts.YesSet();
  EXPECT_TRUE(InSet(yes, 0));
  EXPECT_TRUE(InSet(yes, 255));
  EXPECT_FALSE(InSet(yes, 'J'));
}

TEST(TextTable, IndexOutsideItsArrayStopsWithRangeError) {
  TextTable texts;
  const std::function<void()> calls[] = {
      [&] { texts.S7(13); },
      [&] { texts.S21(-1); },
      [&] { texts.S20a(7); },
      [&] { texts.S41(18); },
      [&] { texts.S23(31); },
      [&] { texts.S32a(17); },
      [&] { texts.S24(25); },
      [&] { texts.S20b(7); },
      [&] { texts.S32b(35); },
      [&] { texts.S27(11); },
      [&] { texts.S40(12); },
      [&] { texts.KeyBarLabel(11, 0); },
      [&] { texts.KeyBarLabel(0, 10); },
      [&] { texts.ContextHelp(42, 0); },
      [&] { texts.ContextHelp(0, -1); },
      [&] { texts.StatusHeading(4); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    try {
      calls[i]();
      ADD_FAILURE() << "call " << i << " returned";
    } catch (const platform::Halt& h) {
      EXPECT_EQ(h.code, 201) << "call " << i;
    }
  }
}

TEST(TextSets, GermanAndEnglishBuildCompleteWithTheirLetters) {
  struct Case {
    const char* file;
    char date_format;
    const char* f2_label;  // browse screen, in code page 437
  } cases[] = {
      {"spinax_de.txt", 'G',
       "\x8E"
       "ndern"},  // Ändern
      {"spinax_en.txt", 'E', "Edit"},
  };
  for (const Case& c : cases) {
    TextTable texts;
    ASSERT_TRUE(texts.LoadBytes(Build(ReadSource(c.file)))) << c.file;
    EXPECT_EQ(texts.DateFormatLetter(), c.date_format) << c.file;
    const auto yes = texts.YesSet();
    for (uint8_t letter : std::initializer_list<uint8_t>{'J', 'j', 'Y', 'y'})
      EXPECT_TRUE(InSet(yes, letter)) << c.file << " " << letter;
    for (uint8_t letter : std::initializer_list<uint8_t>{'N', 'n', 'E', '\0'})
      EXPECT_FALSE(InSet(yes, letter)) << c.file << " " << letter;
    EXPECT_EQ(texts.KeyBarLabel(0, 1), c.f2_label) << c.file;
  }
}

TEST(TextSets, GermanFileLoadsThroughTheDrive) {
  Drive drive;
  drive.Put(Build(ReadSource("spinax_de.txt")));
  TextTable texts;
  ASSERT_TRUE(texts.Load(drive.fs).ok());
  EXPECT_EQ(texts.DateFormatLetter(), 'G');
  EXPECT_EQ(texts.S41(2), "Bitte warten ...");
}

// --- the tool's source format ---

TEST(TextSource, LaysOutTextsSetAndLetter) {
  const std::string source =
      "# a comment\n"
      "DateFormat = G\r\n"
      "Yes = JY\xC3\xA4\n"                                   // J, Y and ä
      "S41[17] = \"Quit \\\"now\\\"? \\\\ \\xDB\"  # end\n"  // escapes
      "KeyBar[10][9] = \"\xC3\x84nderung\"\n"                // Änderung, 8
      "Help[40][4] = \"\"\n";
  std::vector<uint8_t> bytes;
  std::string error;
  tools::TextBuildOptions lenient;
  lenient.allow_missing = true;
  tools::TextBuildReport report;
  ASSERT_TRUE(tools::BuildTextTable(source, &bytes, &error, lenient, &report)) << error;
  ASSERT_EQ(bytes.size(), kWithExtension);
  TextTable texts;
  ASSERT_TRUE(texts.LoadBytes(bytes));
  EXPECT_EQ(texts.S41(17), "Quit \"now\"? \\ \xDB");
  EXPECT_EQ(texts.KeyBarLabel(10, 9),
            "\x8E"
            "nderung");
  EXPECT_EQ(texts.DateFormatLetter(), 'G');
  EXPECT_EQ(bytes[74 / 8], 1 << (74 % 8));      // 'J'
  EXPECT_EQ(bytes[89 / 8], 1 << (89 % 8));      // 'Y'
  EXPECT_EQ(bytes[0x84 / 8], 1 << (0x84 % 8));  // 'ä' in code page 437
  EXPECT_EQ(report.texts, 2);
  EXPECT_FALSE(report.missing.empty());
  // Unused bytes stay zero: the table is the texts and nothing else.
  int set_bytes = 0;
  for (uint8_t b : bytes) set_bytes += b != 0;
  EXPECT_EQ(set_bytes, 3 + 1 + (1 + 15) + (1 + 8));  // yes bits, letter, S41[17], KeyBar[10][9]
}

TEST(TextSource, RefusesWhatTheTableCannotHold) {
  struct Case {
    const char* what;
    std::string source;
    const char* message;  // part of the error
  } cases[] = {
      {"text too long", "S7[0] = \"Gattungen\"\n",
       "line 1: S7[0] is 9 characters; string[7] holds at most 7"},
      {"help line too long", "\n# x\nHelp[3][0] = \"nineteen characters\"\n",
       "line 3: Help[3][0] is 19"},
      {"room where drawn", "S41[3] = \"Kein Speicher\"\n", "the key bar column has room for 8"},
      {"exact column", "S23[18] = \"Nr.\"\n", "needs exactly 9"},
      {"index out of range", "S41[18] = \"x\"\n",
       "index 18 is out of range: S41 has 18 entries (0..17)"},
      {"second index out of range", "Help[0][5] = \"x\"\n", "index 5 is out of range"},
      {"huge index", "S7[99999999999] = \"x\"\n", "index 99999999999 is out of range"},
      {"given twice", "S7[1] = \"Art\"\n\nS7[1] = \"Spezies\"\n",
       "line 3: S7[1] is given twice (first on line 1)"},
      {"unknown array", "S42[0] = \"x\"\n", "unknown array 'S42'"},
      {"one index too few", "KeyBar[0] = \"x\"\n", "KeyBar takes two indices"},
      {"not in code page 437", "S7[0] = \"\xE2\x82\xAC\"\n",
       "U+20AC has no place in code page 437"},
      {"not UTF-8", "S7[0] = \"\xFF\"\n", "not valid UTF-8"},
      {"no closing quote", "S7[0] = \"Gattung\n", "no closing quote"},
      {"text after the value", "S7[0] = \"Art\" x\n", "unexpected text"},
      {"unquoted text", "S7[0] = Art\n", "expected a quoted text"},
      {"date letter", "DateFormat = GE\n", "DateFormat is one letter"},
      {"captions", "S24[9] = \"Liste      Etikettendr\"\nS24[18] = \"\"\n",
       "caption 2 has room for 9"},
      {"yes without Y", "Yes = Jj\n", "Yes must hold Y"},
      {"missing cited texts", "DateFormat = G\nYes = JjYy\n",
       "texts the programs show are missing: S7[0], S7[1]"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(tools::BuildTextTable(c.source, &bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << c.what << ": output touched";
  }
}

}  // namespace
}  // namespace spx::base
