// The printer table tool: the byte notation of the source, what the reader
// refuses (and at which line), the records it lays out, the tool's runs, and
// the shipped INSTALL.DAT as setup's printer list reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/printer_source.h"

namespace spx {
namespace {

using testing::Escaped;
using tools::PrinterSourceEntry;

constexpr char kSets[] =
    "set esc-p\n"                 // line 1
    "  Reset        = ESC @\n"    // 2
    "  NlqOn        = ESC x 1\n"  // 3
    "  Pica         = ESC P\n"    // 4
    "  Elite        = ESC M\n"    // 5
    "  BoldOn       = ESC E\n"    // 6
    "  BoldOff      = ESC F\n"    // 7
    "  CondensedOn  = SI\n"       // 8
    "  CondensedOff = DC2\n"      // 9
    "  PageLength   = ESC C\n"    // 10
    "set draft = esc-p\n"         // 11
    "  NlqOn        =\n";         // 12
constexpr int kSetLines = 12;
constexpr char kDefault[] = "\"\\\"EPSON kompatibel\" = esc-p\n";

// A source setup would accept: the sets, the default printer and filler
// printers up to 314, every one in order. `extra` lines go after the sets.
std::string FullSource(const std::string& extra = "", size_t printers = tools::kPrinterCount) {
  std::string s = kSets + extra + kDefault;
  for (size_t i = 1; i < printers; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03zu", i);
    s += "\"" + std::string(name) + "\" = draft\n";
  }
  return s;
}

std::string Parsed(const std::string& text, std::vector<PrinterSourceEntry>* entries = nullptr) {
  std::vector<PrinterSourceEntry> local;
  std::string error;
  return tools::ParsePrinters("p.txt", text, entries ? entries : &local, &error) ? "" : error;
}

TEST(PrinterSource, ReadsTheByteNotation) {
  const struct {
    const char* notation;
    std::string bytes;
  } cases[] = {
      {"ESC @", "\x1b@"},
      {"27 64", "\x1b@"},
      {"SI", "\x0f"},
      {"ESC x 1", "\x1bx\x01"},         // a bare number is a byte value
      {"ESC ( s \"3\" B", "\x1b(s3B"},  // a digit character is quoted
      {"ESC \"(s10H\"", "\x1b(s10H"},
      {"ESC \"&k2S\"", "\x1b&k2S"},
      {"ESC CAN", "\x1b\x18"},
      {"NUL US SP DEL 255 0", std::string("\x00\x1f\x20\x7f\xff\x00", 6)},
      {"ESC =", "\x1b="},  // '=' after the slot's own is a byte
      {"  ESC   E  ",
       "\x1b"
       "E"},
      {"", ""},
      {"\"a b\" \"\\\"\"", "a b\""},
  };
  for (const auto& c : cases) {
    std::string bytes, what;
    EXPECT_TRUE(tools::ParsePrinterBytes(c.notation, &bytes, &what)) << c.notation << ": " << what;
    EXPECT_EQ(Escaped(bytes), Escaped(c.bytes)) << c.notation;
  }
}

TEST(PrinterSource, RefusesNotationsItCannotRead) {
  const struct {
    const char* notation;
    const char* why;
  } cases[] = {
      {"ESC xyz", "cannot read \"xyz\""},        {"esc @", "cannot read \"esc\""},
      {"ESC 256", "byte value 256 is over 255"}, {"ESC 1000", "byte value 1000 is over 255"},
      {"ESC \"(s10H", "a quote is not closed"},  {"ESC \"\"", "an empty quoted text"},
      {"ESC \"(s\"3", "a blank goes between"},   {"\"\\n\"", "a backslash in quotes"},
  };
  for (const auto& c : cases) {
    std::string bytes, what;
    EXPECT_FALSE(tools::ParsePrinterBytes(c.notation, &bytes, &what)) << c.notation;
    EXPECT_NE(what.find(c.why), std::string::npos) << c.notation << ": " << what;
  }
}

TEST(PrinterSource, WritesBytesAsTheSourceWouldAndReadsThemBack) {
  for (const std::string& bytes :
       {std::string("\x1b@"), std::string("\x1b(s10H"), std::string("\x1bx\x01"),
        std::string("\x0f"), std::string("\x1b\"\\ \xff", 5), std::string()}) {
    const std::string text = tools::PrinterBytesText(bytes);
    std::string back, what;
    if (bytes.empty()) {
      EXPECT_EQ(text, "(nothing)");
      continue;
    }
    ASSERT_TRUE(tools::ParsePrinterBytes(text, &back, &what)) << text << ": " << what;
    EXPECT_EQ(Escaped(back), Escaped(bytes)) << text;
  }
  EXPECT_EQ(tools::PrinterBytesText("\x1b(s10H"), "ESC \"(s10H\"");
  EXPECT_EQ(tools::PrinterBytesText("\x1bx\x01"), "ESC x 1");
  EXPECT_EQ(tools::PrinterBytesText("\x1b(s3B\x0f"), "ESC \"(s3B\" SI");
}

TEST(PrinterSource, ReadsSetsBasesAndPrinters) {
  std::vector<PrinterSourceEntry> entries;
  ASSERT_EQ(Parsed(FullSource(), &entries), "");
  ASSERT_EQ(entries.size(), tools::kPrinterCount);
  EXPECT_EQ(entries[0].name, "\"EPSON kompatibel");
  EXPECT_EQ(entries[0].line, kSetLines + 1);
  EXPECT_EQ(Escaped(entries[0].codes[base::kNlqOn]), Escaped("\x1bx\x01"));
  EXPECT_EQ(entries[1].name, "P001");
  EXPECT_EQ(entries[1].codes[base::kNlqOn], "");  // emptied by the set based on esc-p
  EXPECT_EQ(Escaped(entries[1].codes[base::kPageLength]), Escaped("\x1b"
                                                                  "C"));  // inherited

  // Comments and blank lines anywhere; a '#' inside quotes is a character.
  const std::string commented =
      "# the sets\n\n" + FullSource("set hash = esc-p   # a set\n  Reset = \"#\"  # one byte\n\n");
  ASSERT_EQ(Parsed(commented, &entries), "");
}

// Each refusal names its line; the line numbers count from 1.
TEST(PrinterSource, RefusesWhatTheTableCannotHoldAtItsLine) {
  const int first_printer = kSetLines + 1;
  const struct {
    const char* what;
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {"unsorted", std::string(kSets) + "\"B\" = esc-p\n\"A\" = esc-p\n", first_printer + 1,
       "not in order: \"A\" sorts before \"B\""},
      {"unsorted by bytes: a small letter after every capital",
       std::string(kSets) + "\"a\" = esc-p\n\"Z\" = esc-p\n", first_printer + 1, "not in order"},
      {"unsorted: a longer name after its own beginning only",
       std::string(kSets) + "\"AB\" = esc-p\n\"A\" = esc-p\n", first_printer + 1, "not in order"},
      {"unsorted by unsigned bytes: an umlaut after ASCII",
       std::string(kSets) + "\"\xc3\x84\" = esc-p\n\"Z\" = esc-p\n", first_printer + 1,
       "not in order"},
      {"duplicate", std::string(kSets) + "\"A\" = esc-p\n\"A\" = draft\n", first_printer + 1,
       "printer \"A\" is listed twice (first at line 13)"},
      {"name over 18", std::string(kSets) + "\"EPSON Stylus C 1520\" = esc-p\n", first_printer,
       "is 19 characters; the table holds at most 18"},
      {"empty name", std::string(kSets) + "\"\" = esc-p\n", first_printer, "a printer has a name"},
      {"control character in a name", std::string(kSets) + "\"A\x01\" = esc-p\n", first_printer,
       "holds a control character"},
      {"code over 7 bytes", std::string(kSets) + "set long = esc-p\n  Pica = ESC \"(s10.0H\"\n",
       kSetLines + 2, "Pica is 8 bytes; a code holds at most 7"},
      {"unreadable notation", std::string(kSets) + "set bad = esc-p\n  BoldOn = ESC ( s 3B\n",
       kSetLines + 2, "BoldOn: cannot read \"3B\""},
      {"byte over 255", std::string(kSets) + "set bad = esc-p\n  Elite = ESC 300\n", kSetLines + 2,
       "Elite: byte value 300 is over 255"},
      {"too few printers", std::string(kSets) + kDefault + "\"Z\" = esc-p\n", first_printer + 1,
       "the table has 2 printers; setup reads exactly 314"},
      {"too many printers", FullSource("", 315), first_printer + 314, "the table has 315 printers"},
      {"no printers at all", std::string(kSets), kSetLines, "the table has 0 printers"},
      {"unknown set", std::string(kSets) + "\"A\" = lq\n", first_printer,
       "uses set lq, which is not defined above"},
      {"set used before it is defined", "\"A\" = esc-p\n" + std::string(kSets), 1,
       "not defined above"},
      {"unknown base set", std::string(kSets) + "set x = nope\n", first_printer,
       "based on \"nope\""},
      {"set defined twice", std::string(kSets) + "set draft\n", first_printer,
       "set draft is defined twice (first at line 11)"},
      {"set without a base lacks a slot", "set half\n  Reset = ESC @\n\"A\" = half\n", 1,
       "set half gives no NlqOn (write \"NlqOn =\""},
      {"slot given twice", std::string(kSets) + "set x = esc-p\n  Pica = DC2\n  Pica = ESC P\n",
       kSetLines + 3, "Pica is given twice in set x (first at line 14)"},
      {"unknown slot", std::string(kSets) + "set x = esc-p\n  Italic = ESC 4\n", kSetLines + 2,
       "a slot line is"},
      {"slot line outside a set", std::string(kSets) + kDefault + "  Pica = DC2\n",
       first_printer + 1, "belongs to a set"},
      {"quote not closed", std::string(kSets) + "\"A = esc-p\n", first_printer,
       "a quote is not closed"},
      {"printer line without a set", std::string(kSets) + "\"A\"\n", first_printer,
       "a printer line is"},
      {"tab", std::string(kSets) + "\"A\"\t= esc-p\n", first_printer, "a tab"},
      {"a line of no kind", std::string(kSets) + "EPSON = esc-p\n", first_printer, "a line is"},
      {"not UTF-8", std::string(kSets) + "\"\xff\" = esc-p\n", first_printer,
       "outside code page 437"},
  };
  for (const auto& c : cases) {
    const std::string error = Parsed(c.text);
    const std::string at = "p.txt:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(error.rfind(at, 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// The settings' default printer must be in the table with exactly its codes.
TEST(PrinterSource, RefusesATableWithoutTheDefaultPrinter) {
  std::string missing = FullSource("", tools::kPrinterCount + 1);
  missing.erase(missing.find(kDefault), sizeof kDefault - 1);
  // It would sort first, before "P001" (now the first printer line).
  EXPECT_EQ(
      Parsed(missing).rfind(
          "p.txt:13: the default printer \"\\\"EPSON kompatibel\" of the settings is missing", 0),
      0u)
      << Parsed(missing);

  std::string other_codes = FullSource();
  other_codes.replace(other_codes.find(kDefault), sizeof kDefault - 1,
                      "\"\\\"EPSON kompatibel\" = draft\n");
  EXPECT_EQ(Parsed(other_codes),
            "p.txt:13: the default printer \"\\\"EPSON kompatibel\" has NlqOn (nothing); the "
            "settings' default is "
            "ESC x 1");
}

// Two records laid out by hand: name length and characters, then the nine
// codes at 19 + 8 * slot, zeros behind every length.
TEST(PrinterTable, LaysOutEachRecordByteForByte) {
  PrinterSourceEntry a;
  a.name = "A";
  a.codes = {"\x1b@", "", "\x1bP", "", "", "", "\x0f", "", "1234567"};
  PrinterSourceEntry b;
  b.name = "123456789012345678";  // the most a name holds
  b.codes[base::kReset] =
      "\x1b"
      "E";
  const std::vector<uint8_t> table = tools::BuildPrinterTable({a, b});

  std::vector<uint8_t> expected(2 * 91, 0);
  expected[0] = 1;
  expected[1] = 'A';
  const auto put = [&expected](size_t at, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(at));
  };
  put(19, {2, 27, '@'});  // Reset
  put(27, {0});           // NlqOn, empty
  put(35, {2, 27, 'P'});  // Pica
  put(67, {1, 15});       // CondensedOn
  put(83, {7});           // PageLength, 7 bytes
  for (int i = 0; i < 7; ++i) expected[84 + static_cast<size_t>(i)] = static_cast<uint8_t>('1' + i);
  expected[91] = 18;
  for (int i = 0; i < 18; ++i)
    expected[92 + static_cast<size_t>(i)] = static_cast<uint8_t>("123456789012345678"[i]);
  put(91 + 19, {2, 27, 'E'});
  EXPECT_EQ(Escaped(std::string(table.begin(), table.end())),
            Escaped(std::string(expected.begin(), expected.end())));
}

TEST(PrinterTableTool, BuildsTheFileAndListsTheCodes) {
  testing::TempDir dir;
  dir.Write("p.txt", FullSource());
  std::ostringstream out, err;
  ASSERT_EQ(tools::MakePrinterTable({dir / "p.txt", dir / "sub/INSTALL.DAT"}, out, err), 0)
      << err.str();
  std::vector<PrinterSourceEntry> entries;
  ASSERT_EQ(Parsed(FullSource(), &entries), "");
  const std::vector<uint8_t> table = tools::BuildPrinterTable(entries);
  EXPECT_EQ(dir.Read("sub/INSTALL.DAT"), std::string(table.begin(), table.end()));

  ASSERT_EQ(tools::MakePrinterTable({"--list", dir / "p.txt"}, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(
      first,
      "\"EPSON kompatibel | 27/64 | 27/120/1 | 27/80 | 27/77 | 27/69 | 27/70 | 15 | 18 | 27/67");
  EXPECT_EQ(second, "P001 | 27/64 | | 27/80 | 27/77 | 27/69 | 27/70 | 15 | 18 | 27/67");
}

// A refused source ends with a non-zero code and leaves the old table alone.
TEST(PrinterTableTool, RefusedSourceWritesNothing) {
  testing::TempDir dir;
  std::string unsorted = FullSource();
  unsorted.replace(unsorted.find("\"P002\""), 6, "\"P000\"");
  dir.Write("p.txt", unsorted);
  dir.Write("INSTALL.DAT", "old");
  std::ostringstream out, err;
  EXPECT_EQ(tools::MakePrinterTable({dir / "p.txt", dir / "INSTALL.DAT"}, out, err), 1);
  EXPECT_NE(err.str().find("p.txt:15: not in order"), std::string::npos) << err.str();
  EXPECT_EQ(dir.Read("INSTALL.DAT"), "old");

  EXPECT_EQ(tools::MakePrinterTable({dir / "missing.txt", dir / "INSTALL.DAT"}, out, err), 1);
  EXPECT_EQ(tools::MakePrinterTable({dir / "p.txt"}, out, err), 1);
  EXPECT_EQ(dir.Read("INSTALL.DAT"), "old");
}

// ------------------------------------------------------------ the shipped table

struct Record {
  std::string name;
  std::vector<std::string> codes;
};

std::vector<uint8_t> ShippedTable() {
  std::ifstream in(std::string(SPINAX_DIST_DIR) + "/INSTALL.DAT", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string s = bytes.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

std::string Field(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::vector<Record> Records(const std::vector<uint8_t>& table) {
  std::vector<Record> records;
  for (size_t at = 0; at + 91 <= table.size(); at += 91) {
    Record r;
    r.name = Field(&table[at]);
    for (size_t i = 0; i < 9; ++i) r.codes.push_back(Field(&table[at + 19 + 8 * i]));
    records.push_back(r);
  }
  return records;
}

const Record* Find(const std::vector<Record>& records, const std::string& name) {
  for (const Record& r : records) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

TEST(ShippedPrinterTable, HoldsExactly314SortedRecordsWithinTheirFields) {
  const std::vector<uint8_t> table = ShippedTable();
  ASSERT_EQ(table.size(), 314u * 91u);
  for (size_t at = 0; at < table.size(); at += 91) {
    ASSERT_LE(table[at], 18) << "record " << at / 91;
    ASSERT_GE(table[at], 1) << "record " << at / 91;
    for (size_t i = 1u + table[at]; i < 19; ++i)
      EXPECT_EQ(table[at + i], 0) << "record " << at / 91;
    for (size_t slot = 0; slot < 9; ++slot) {
      const size_t field = at + 19 + 8 * slot;
      ASSERT_LE(table[field], 7) << "record " << at / 91 << " slot " << slot;
      for (size_t i = 1u + table[field]; i < 8; ++i) EXPECT_EQ(table[field + i], 0);
    }
  }
  const std::vector<Record> records = Records(table);
  for (size_t i = 1; i < records.size(); ++i) {
    // Strictly ascending bytes, as setup's search for the current printer expects.
    const std::string& a = records[i - 1].name;
    const std::string& b = records[i].name;
    EXPECT_TRUE(std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); }))
        << Escaped(a) << " before " << Escaped(b);
  }
}

// Choosing the default printer in setup copies 91 bytes that are exactly
// PrinterName and PrinterCodes of the default settings.
TEST(ShippedPrinterTable, HoldsTheDefaultPrinterWithExactlyItsCodes) {
  const std::vector<uint8_t> table = ShippedTable();
  uint8_t config[base::ConfigRecord::kSize] = {};
  base::ConfigRecord::Defaults().Encode(config);
  const std::vector<uint8_t> name(config + 127, config + 146), codes(config + 54, config + 126);
  int found = 0;
  for (size_t at = 0; at + 91 <= table.size(); at += 91) {
    if (!std::equal(name.begin(), name.end(), table.begin() + static_cast<long>(at))) continue;
    ++found;
    EXPECT_TRUE(std::equal(codes.begin(), codes.end(), table.begin() + static_cast<long>(at) + 19));
  }
  EXPECT_EQ(found, 1);
}

TEST(ShippedPrinterTable, CarriesTheMakersSequences) {
  const std::vector<Record> records = Records(ShippedTable());
  const struct {
    const char* printer;
    base::PrinterCode slot;
    std::string bytes;
  } cases[] = {
      {"EPSON LQ-850", base::kReset, "\x1b@"},
      {"EPSON FX-850", base::kNlqOn, "\x1bx\x01"},
      {"EPSON FX-80", base::kNlqOn, ""},  // before NLQ
      {"EPSON Stylus 800", base::kPageLength,
       "\x1b"
       "C"},
      {"HP LaserJet III", base::kReset,
       "\x1b"
       "E"},
      {"HP LaserJet III", base::kBoldOn, "\x1b(s3B"},
      {"HP LaserJet III", base::kBoldOff, "\x1b(s0B"},
      {"HP LaserJet III", base::kElite, "\x1b(s12H"},
      {"HP LaserJet III", base::kCondensedOn, "\x1b&k2S"},
      {"HP LaserJet III", base::kPageLength, "\x1b"},  // the count byte makes an escape PCL ignores
      {"HP DeskJet 500", base::kNlqOn, "\x1b(s2Q"},
      {"IBM Proprinter II", base::kCondensedOn, "\x0f"},
      {"IBM Proprinter II", base::kCondensedOff, "\x12"},
      {"IBM Proprinter II", base::kElite, "\x1b:"},
      {"IBM Proprinter II", base::kReset, ""},  // the Proprinter has no software reset
      {"CANON BJ-10e BJ", base::kNlqOn, "\x1bI\x02"},
      {"CANON BJ-10e LQ", base::kNlqOn, "\x1bx\x01"},
      {"OKI ML 320 ML", base::kCondensedOn, "\x1d"},
      {"NEC P6", base::kReset, "\x1b@"},
  };
  for (const auto& c : cases) {
    const Record* r = Find(records, c.printer);
    ASSERT_NE(r, nullptr) << c.printer;
    EXPECT_EQ(Escaped(r->codes[c.slot]), Escaped(c.bytes)) << c.printer << " slot " << c.slot;
  }
}

}  // namespace
}  // namespace spx
