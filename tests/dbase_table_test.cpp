#include "store/dbase_table.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace spx::store {
namespace {

using testing::Escaped;
using testing::TempDir;
namespace io = platform::io;

// The layout worked out by hand: name, type, length, the descriptor's word
// at bytes 12..13 (3 plus the lengths before) and where the column starts
// in a record (after the deletion flag).
struct HandColumn {
  const char* name;
  char type;
  int length, word, offset;
};
constexpr HandColumn kHand[27] = {
    {"NAME", 'C', 25, 3, 1},       {"SPEC", 'C', 25, 28, 26},     {"KARTE", 'C', 1, 53, 51},
    {"ORT1", 'C', 1, 54, 52},      {"ORT2", 'C', 1, 55, 53},      {"ORT3", 'N', 2, 56, 54},
    {"ORT4", 'N', 2, 58, 56},      {"SCHALE", 'N', 2, 60, 58},    {"IDENT", 'N', 4, 62, 60},
    {"INFO1", 'C', 40, 66, 64},    {"INFO2", 'C', 40, 106, 104},  {"INFO3", 'C', 40, 146, 144},
    {"INFO4", 'C', 40, 186, 184},  {"BL90", 'C', 12, 226, 224},   {"BL91", 'C', 12, 238, 236},
    {"BL92", 'C', 12, 250, 248},   {"BL93", 'C', 12, 262, 260},   {"BL94", 'C', 12, 274, 272},
    {"BL95", 'C', 12, 286, 284},   {"BL96", 'C', 12, 298, 296},   {"BL97", 'C', 12, 310, 308},
    {"BL98", 'C', 12, 322, 320},   {"BL99", 'C', 12, 334, 332},   {"BL00", 'C', 12, 346, 344},
    {"CD_NR", 'N', 1, 358, 356},   {"BILD_NR", 'N', 4, 359, 357}, {"FAMILIE", 'C', 19, 363, 361},
};

std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A descriptor as a table carries it; `decimals` and a name of any bytes
// for the damaged ones.
std::string Descriptor(const std::string& name, char type, int length, int word, int decimals = 0) {
  std::string d = name.substr(0, 11);
  d.resize(11, '\0');
  d += type;
  d += Le16(word);
  d += "\x93\x51";
  d += static_cast<char>(length);
  d += static_cast<char>(decimals);
  d += std::string(2, '\0');
  d += '\x01';
  d += std::string(11, '\0');
  return d;
}
std::string HandDescriptor(int k) {
  const HandColumn& c = kHand[k];
  return Descriptor(c.name, c.type, c.length, c.word);
}

// The 32-byte header: version, date, count, header and record length.
std::string Header(uint8_t version, int yy, int mm, int dd, uint32_t count, int header_length, int record_length) {
  std::string h{static_cast<char>(version), static_cast<char>(yy), static_cast<char>(mm), static_cast<char>(dd)};
  h += Le32(count) + Le16(header_length) + Le16(record_length);
  h += std::string(20, '\0');
  return h;
}

// A table from a list of descriptors, lengths as a writer would give them.
std::string TableOf(const std::vector<std::string>& descriptors, uint8_t version = 0x03) {
  int record_length = 1;
  for (const std::string& d : descriptors) record_length += static_cast<uint8_t>(d[16]);
  std::string t = Header(version, 93, 3, 10, 0, 32 * static_cast<int>(descriptors.size() + 1) + 1, record_length);
  for (const std::string& d : descriptors) t += d;
  return t + "\x0D\x1A";
}
std::vector<std::string> HandDescriptors(int count) {
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) out.push_back(HandDescriptor(k));
  return out;
}

// A drive C: of the test's own.
struct Drive {
  TempDir dir;
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}}};
  Drive() {
    // The host's directory goes back at once: this one goes with the test,
    // and the other readers' shells start in the host's.
    char* host = ::getcwd(nullptr, 0);
    EXPECT_EQ(fs.ChDir("C:\\"), io::kOk);
    if (host != nullptr) {
      EXPECT_EQ(::chdir(host), 0);
    }
    std::free(host);
  }
  // The hidden files in the directory: a table still being written.
  std::vector<std::string> Hidden() const {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.path().c_str())) {
      while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n[0] == '.') out.push_back(n);
      }
      ::closedir(d);
    }
    return out;
  }
};

// A plant's 27 values as the export would give them.
using Values = std::array<std::string, 27>;

// A flowering string of a plant and year: twelve months, one character each.
std::string Flowering(int plant, int year) {
  std::string s(12, '0');
  s[static_cast<size_t>((plant * 5 + year) % 12)] = '1';
  s[static_cast<size_t>((plant + year * 7) % 12)] = '1';
  return s;
}

std::vector<Values> ThreePlants() {
  const char* const fixed[3][13] = {
      {"Mammillaria", "bombycina", "N", "A", "C", "3", "12", "7", "6", "Jalisco, Mexiko", "Kauf 1991", "",
       "weisse Dornen"},
      {"Astrophytum", "asterias", "S", "B", "B", "10", "11", "42", "120", "ohne Dornen", "", "Samen", "Nuevo Leon"},
      {"Gymnocalycium", "baldianum", "A", "K", "M", "1", "99", "0", "9999", "rote Blueten", "Catamarca", "", ""},
  };
  const char* const tail[3][3] = {{"2", "1234", "Cactaceae"}, {"0", "7", "Cactaceae"}, {"9", "31", "Asclepiadaceae"}};
  std::vector<Values> out(3);
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < 13; ++k) out[static_cast<size_t>(p)][static_cast<size_t>(k)] = fixed[p][k];
    for (int y = 0; y < 11; ++y) out[static_cast<size_t>(p)][static_cast<size_t>(13 + y)] = Flowering(p, y);
    for (int k = 0; k < 3; ++k) out[static_cast<size_t>(p)][static_cast<size_t>(24 + k)] = tail[p][k];
  }
  return out;
}

// A record laid out by hand: the deletion flag, text left-aligned and
// numbers right-aligned, filled with spaces.
std::vector<uint8_t> RecordOf(const Values& v) {
  std::string r = " ";
  for (int k = 0; k < 27; ++k) {
    const HandColumn& c = kHand[k];
    const std::string& s = v[static_cast<size_t>(k)];
    const std::string pad(static_cast<size_t>(c.length) - s.size(), ' ');
    r += c.type == 'N' ? pad + s : s + pad;
  }
  return {r.begin(), r.end()};
}

// Writes a table of the plants to C:\name; the result of Finish.
platform::IoResult WriteTable(Drive& d, const std::string& name, const std::vector<Values>& plants,
                              platform::DateTime today = {2024, 12, 24}) {
  DbaseTable t(d.fs);
  if (const platform::IoResult r = t.Create(name); !r.ok()) return r;
  for (const Values& v : plants)
    if (const platform::IoResult r = t.WriteRecord(RecordOf(v)); !r.ok()) return r;
  return t.Finish(today);
}

TEST(DbaseLayout, TheColumnsAreTheOnesWorkedOutByHand) {
  int total = 1;
  for (int k = 0; k < 27; ++k) {
    const DbaseColumn& c = kDbaseColumns[static_cast<size_t>(k)];
    EXPECT_STREQ(c.name, kHand[k].name) << k;
    EXPECT_EQ(c.type, kHand[k].type) << kHand[k].name;
    EXPECT_EQ(c.length, kHand[k].length) << kHand[k].name;
    EXPECT_EQ(DbaseColumnOffset(k), kHand[k].offset) << kHand[k].name;
    total += kHand[k].length;
  }
  EXPECT_EQ(total, kDbaseRecordLength);
  EXPECT_EQ(kDbaseHeaderLength, 32 + 27 * 32 + 1);
  EXPECT_EQ(DbaseColumnOffset(-1), 0);
  EXPECT_EQ(DbaseColumnOffset(27), 0);
}

TEST(DbaseLayout, ColumnBytesAreCutToWhatARecordHolds) {
  const std::vector<uint8_t> record = RecordOf(ThreePlants()[0]);
  const struct {
    int column;
    size_t record_size;
    const char* bytes;
  } cases[] = {
      {0, 380, "Mammillaria              "},
      {26, 380, "Cactaceae          "},
      {8, 380, "   6"},
      {13, 380, "100000000000"},
      {26, 370, "Cactaceae"},  // a short record of a damaged table
      {26, 361, ""},
      {26, 0, ""},
      {27, 380, ""},
      {-1, 380, ""},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(c.record_size));
    EXPECT_EQ(DbaseColumnBytes(cut, c.column), c.bytes) << c.column << " " << c.record_size;
  }
}

TEST(DbaseTable, CreationWritesHeaderAndDescriptorsBesideTheTarget) {
  Drive d;
  d.dir.Write("PLANTS.DBF", "last year's table");
  DbaseTable t(d.fs);
  ASSERT_EQ(t.Create("C:\\PLANTS.DBF"), io::kOk);
  EXPECT_TRUE(t.writing());
  EXPECT_EQ(t.record_counter(), 1u);
  // Until Finish the target is the old one and the bytes are in a hidden file.
  EXPECT_EQ(d.dir.Read("PLANTS.DBF"), "last year's table");
  const std::vector<std::string> hidden = d.Hidden();
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].rfind(".PLANTS.DBF", 0), 0u) << hidden[0];
  const std::string bytes = d.dir.Read(hidden[0]);
  ASSERT_EQ(bytes.size(), 898u);

  // Header: 0x03, 93-03-10, no records, 897 and 380, twenty zeros.
  EXPECT_EQ(Escaped(bytes.substr(0, 32)),
            "\\x03]\\x03\\x0A\\x00\\x00\\x00\\x00\\x81\\x03|\\x01"
            "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00");
  // The first and the last descriptor spelled out.
  EXPECT_EQ(Escaped(bytes.substr(32, 32)),
            "NAME\\x00\\x00\\x00\\x00\\x00\\x00\\x00C\\x03\\x00\\x93Q\\x19\\x00\\x00\\x00\\x01"
            "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00");
  EXPECT_EQ(Escaped(bytes.substr(27 * 32, 32)),
            "FAMILIE\\x00\\x00\\x00\\x00Ck\\x01\\x93Q\\x13\\x00\\x00\\x00\\x01"
            "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00");
  // Every descriptor as the table above gives it.
  for (int k = 0; k < 27; ++k)
    EXPECT_EQ(Escaped(bytes.substr(32 * static_cast<size_t>(k + 1), 32)), Escaped(HandDescriptor(k))) << kHand[k].name;
  EXPECT_EQ(Escaped(bytes.substr(896)), "\\x0D\\x1A");
  // The whole file, once more, as one string.
  std::string want = Header(0x03, 93, 3, 10, 0, 897, 380);
  for (int k = 0; k < 27; ++k) want += HandDescriptor(k);
  EXPECT_EQ(Escaped(bytes), Escaped(want + "\x0D\x1A"));
}

TEST(DbaseTable, FinishStampsTheCountAndTodaysDateAfterTheRecords) {
  const struct {
    size_t plants;
    platform::DateTime today;
    const char* date;  // bytes 1..3: the years since 1900, month, day
    int year;          // as the table reads back
  } cases[] = {
      {0, {2024, 12, 24}, "|\\x0C\\x18", 2024},
      {1, {1999, 1, 5}, "c\\x01\\x05", 1999},
      {3, {2000, 2, 29}, "d\\x02\\x1D", 2000},
      {3, {2027, 3, 1}, "\\x7F\\x03\\x01", 2027},
      {3, {2107, 10, 31}, "\\xCF\\x0A\\x1F", 2107},
      // Past what the byte holds: its last year.
      {0, {2160, 1, 1}, "\\xFF\\x01\\x01", 2155},
  };
  for (const auto& c : cases) {
    Drive d;
    std::vector<Values> plants = ThreePlants();
    plants.resize(c.plants);
    ASSERT_EQ(WriteTable(d, "C:\\PLANTS.DBF", plants, c.today), io::kOk);
    const std::string bytes = d.dir.Read("PLANTS.DBF");
    ASSERT_EQ(bytes.size(), 897 + 380 * c.plants + 1) << c.plants;
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(Escaped(bytes.substr(1, 3)), c.date) << c.today.year;
    EXPECT_EQ(Escaped(bytes.substr(4, 4)), Escaped(Le32(static_cast<uint32_t>(c.plants))));
    // The rest of the header as created; each record where it belongs.
    std::string head = Header(0x03, 0, 0, 0, 0, 897, 380);
    EXPECT_EQ(Escaped(bytes.substr(8, 24)), Escaped(head.substr(8)));
    EXPECT_EQ(bytes[896], '\x0D');
    for (size_t p = 0; p < c.plants; ++p) {
      const std::vector<uint8_t> want = RecordOf(plants[p]);
      EXPECT_EQ(bytes.substr(897 + 380 * p, 380), std::string(want.begin(), want.end())) << p;
    }
    EXPECT_TRUE(d.Hidden().empty());
    DbaseTable t(d.fs);
    ASSERT_EQ(t.Open("C:\\PLANTS.DBF"), 0);
    const platform::DateTime read = t.last_update();
    EXPECT_EQ((std::array<int, 3>{read.year, read.month, read.day}),
              (std::array<int, 3>{c.year, c.today.month, c.today.day}))
        << c.today.year;
  }
}

// Tables exported before held the year mod 100: a year byte below 80 is
// one of the 2000s, any other the years since 1900.
TEST(DbaseTable, TheHeadersYearReadsFromEitherCount) {
  const struct {
    uint8_t stored;
    int year;
  } cases[] = {{0, 2000}, {27, 2027}, {79, 2079}, {80, 1980}, {93, 1993}, {99, 1999},
               {100, 2000}, {127, 2027}, {255, 2155}};
  for (const auto& c : cases) {
    Drive d;
    std::string t = TableOf(HandDescriptors(27));
    t[1] = static_cast<char>(c.stored);
    d.dir.Write("T.DBF", t);
    DbaseTable table(d.fs);
    ASSERT_EQ(table.Open("C:\\T.DBF"), 0) << int{c.stored};
    EXPECT_EQ(table.last_update().year, c.year) << int{c.stored};
  }
}

TEST(DbaseTable, ATableWrittenHereReadsBackWithLevelFour) {
  Drive d;
  const std::vector<Values> plants = ThreePlants();
  ASSERT_EQ(WriteTable(d, "C:\\PLANTS.DBF", plants), io::kOk);
  DbaseTable t(d.fs);
  ASSERT_EQ(t.Open("c:\\plants.dbf"), 0);
  EXPECT_TRUE(t.reading());
  EXPECT_EQ(t.CheckColumns(), dbase_level::kFamily);
  EXPECT_EQ(t.header_length(), 897);
  EXPECT_EQ(t.record_length(), 380);
  EXPECT_EQ(t.record_count(), 3u);
  ASSERT_EQ(t.field_count(), 27);
  for (int k = 0; k < 27; ++k)
    EXPECT_EQ(t.Field(k), (DbaseField{kHand[k].name, kHand[k].type, static_cast<uint8_t>(kHand[k].length), 0}));
  EXPECT_EQ(t.Field(27), DbaseField{});
  EXPECT_EQ(t.Field(-1), DbaseField{});
  std::vector<uint8_t> record;
  for (uint32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(t.record_counter(), p + 1);
    ASSERT_EQ(t.ReadRecord(&record), io::kOk) << p;
    EXPECT_EQ(record, RecordOf(plants[p])) << p;
    EXPECT_EQ(DbaseColumnBytes(record, 1), plants[p][1] + std::string(25 - plants[p][1].size(), ' '));
  }
  // Past the last record is the end byte alone: an error, no bytes.
  EXPECT_EQ(t.ReadRecord(&record), io::kReadError);
  EXPECT_TRUE(record.empty());
  EXPECT_EQ(t.record_counter(), 4u);
  t.Close();
  EXPECT_FALSE(t.reading());
  EXPECT_EQ(t.ReadRecord(&record), io::kNotOpen);
  EXPECT_EQ(t.field_count(), 0);
}

TEST(DbaseTable, TheLevelFollowsTheLeadingColumnsThatMatch) {
  const auto hand = [](int count) { return HandDescriptors(count); };
  const auto with = [](std::vector<std::string> v, size_t k, const std::string& d) {
    v[k] = d;
    return v;
  };
  const auto plus = [](std::vector<std::string> v, const std::string& d) {
    v.push_back(d);
    return v;
  };
  const struct {
    const char* what;
    std::vector<std::string> descriptors;
    int level;
  } cases[] = {
      {"NAME .. INFO3", hand(12), 0},
      {"NAME .. INFO4", hand(13), 1},
      {"and BL90 of length 10", plus(hand(13), Descriptor("BL90", 'C', 10, 226)), 1},
      {"and BL90 numeric", plus(hand(13), Descriptor("BL90", 'N', 12, 226)), 1},
      {"BL90 .. BL98", hand(22), 1},
      {"BL90 .. BL99", hand(23), 1},
      {"and BL00", hand(24), 2},
      {"and CD_NR", hand(25), 2},
      {"and BILD_NR", hand(26), 3},
      {"and FAMILIE", hand(27), 4},
      {"and one more", plus(hand(27), Descriptor("EXTRA", 'C', 5, 382)), 4},
      {"FAMILIE too short", with(hand(27), 26, Descriptor("FAMILIE", 'C', 18, 363)), 3},
      {"BILD_NR as text", with(hand(27), 25, Descriptor("BILD_NR", 'C', 4, 359)), 2},
      {"CD_NR with a decimal", with(hand(27), 24, Descriptor("CD_NR", 'N', 1, 358, 1)), 2},
      {"BL95 of another name", with(hand(27), 18, Descriptor("BL1995", 'C', 12, 286)), 1},
      {"INFO4 with decimals", with(hand(27), 12, Descriptor("INFO4", 'C', 40, 186, 2)), 0},
      {"name in lower case", with(hand(27), 0, Descriptor("name", 'C', 25, 3)), 0},
      {"type in lower case", with(hand(27), 0, Descriptor("NAME", 'c', 25, 3)), 0},
      {"IDENT with a trailing space", with(hand(27), 8, Descriptor("IDENT ", 'N', 4, 62)), 0},
      // The name ends at its first zero byte; what follows it does not count.
      {"bytes after the zero", with(hand(27), 0, Descriptor(std::string("NAME\0XYZ", 8), 'C', 25, 3)), 4},
      {"eleven bytes, no zero", with(hand(27), 0, Descriptor("NAMEXXXXXXX", 'C', 25, 3)), 0},
      // Offsets and the constant word are not compared.
      {"other offset words", with(hand(27), 5, Descriptor("ORT3", 'N', 2, 0)), 4},
  };
  for (const auto& c : cases) {
    Drive d;
    d.dir.Write("T.DBF", TableOf(c.descriptors));
    DbaseTable t(d.fs);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    EXPECT_EQ(t.field_count(), static_cast<int>(c.descriptors.size())) << c.what;
    EXPECT_EQ(t.CheckColumns(), c.level) << c.what;
  }
}

TEST(DbaseTable, TheVersionByteMustBeThatOfADbaseThreeTable) {
  const struct {
    uint8_t version;
    int open;
  } cases[] = {{0x03, 0}, {0x83, 0}, {0x02, 2}, {0x04, 2}, {0x30, 2}, {0x8B, 2}, {0xF5, 2}, {0x00, 2}, {0x43, 2}};
  for (const auto& c : cases) {
    Drive d;
    d.dir.Write("T.DBF", TableOf(HandDescriptors(27), c.version));
    DbaseTable t(d.fs);
    EXPECT_EQ(t.Open("T.DBF"), c.open) << int{c.version};
    if (c.open == 0) {
      EXPECT_EQ(t.CheckColumns(), 4);
    }
  }
}

TEST(DbaseTable, DamagedFilesGiveTheirOpenErrors) {
  const std::string good = TableOf(HandDescriptors(27));
  const auto cut = [&](size_t n) { return good.substr(0, n); };
  const auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // 129 fields: the header and descriptors of a table too wide for dBase III.
  std::string wide = Header(0x03, 93, 3, 10, 0, 32 * 130 + 1, 1 + 129);
  for (int k = 0; k < 129; ++k) wide += Descriptor("F" + std::to_string(k), 'C', 1, 0);
  wide += "\x0D\x1A";
  std::string widest = wide;
  widest.replace(8, 2, Le16(65535));
  // 128 fields is as wide as a table is.
  std::string full = Header(0x03, 93, 3, 10, 0, 32 * 129 + 1, 1 + 128);
  for (int k = 0; k < 128; ++k) full += Descriptor("F" + std::to_string(k), 'C', 1, 0);
  full += "\x0D\x1A";
  const struct {
    const char* what;
    const char* name;  // of the file opened; "T.DBF" holds `bytes`
    std::string bytes;
    int open;
    int fields;
    int level = 0;
  } cases[] = {
      {"the table", "T.DBF", good, 0, 27, 4},
      {"no such file", "NONE.DBF", good, dbase_error::kCannotOpen, 0},
      {"no such directory", "NONE\\T.DBF", good, dbase_error::kCannotOpen, 0},
      {"a directory", "SUB", good, dbase_error::kCannotOpen, 0},
      {"empty", "T.DBF", "", dbase_error::kTooShort, 0},
      {"one byte", "T.DBF", cut(1), dbase_error::kTooShort, 0},
      {"127 bytes", "T.DBF", cut(127), dbase_error::kTooShort, 0},
      {"128 bytes", "T.DBF", cut(128), dbase_error::kTooShort, 0},
      {"short and no table", "T.DBF", std::string(100, 'x'), dbase_error::kTooShort, 0},
      {"not a table", "T.DBF", patched(0, "x"), dbase_error::kNotDbase, 0},
      {"a text file", "T.DBF", std::string(2000, 'A'), dbase_error::kNotDbase, 0},
      {"129 fields", "T.DBF", wide, dbase_error::kNotDbase, 0},
      {"header length 65535", "T.DBF", widest, dbase_error::kNotDbase, 0},
      {"128 fields", "T.DBF", full, 0, 128},
      {"129 bytes", "T.DBF", cut(129), dbase_error::kCutDescriptors, 0},
      {"inside descriptor 15", "T.DBF", cut(32 * 15 + 20), dbase_error::kCutDescriptors, 0},
      {"after descriptor 13", "T.DBF", cut(32 * 14), dbase_error::kCutDescriptors, 0},
      {"inside the last descriptor", "T.DBF", cut(895), dbase_error::kCutDescriptors, 0},
      {"after the last descriptor", "T.DBF", cut(896), dbase_error::kNoTerminator, 0},
      {"terminator a space", "T.DBF", patched(896, " "), dbase_error::kNoTerminator, 0},
      {"terminator one byte late", "T.DBF", patched(896, "\x1A\x0D"), dbase_error::kNoTerminator, 0},
      {"header length 0", "T.DBF", patched(8, Le16(0)), dbase_error::kNoTerminator, 0},
      {"header length past the end", "T.DBF", patched(8, Le16(2000)), dbase_error::kCutDescriptors, 0},
      {"terminator past the end of the file", "T.DBF", patched(8, Le16(910)), dbase_error::kNoTerminator, 0},
      // One field less declared: the terminator must be where the header says.
      {"header length 865", "T.DBF", patched(8, Le16(865)), dbase_error::kNoTerminator, 0},
      {"header length 865, terminator there", "T.DBF", patched(8, Le16(865)).replace(864, 1, "\x0D"), 0, 26, 3},
      {"header length 33", "T.DBF", patched(8, Le16(33)).replace(32, 1, "\x0D"), 0, 0},
      {"header length 1", "T.DBF", patched(8, Le16(1)).replace(0, 1, "\x83"), dbase_error::kNoTerminator, 0},
  };
  for (const auto& c : cases) {
    Drive d;
    d.dir.Write("T.DBF", c.bytes);
    d.dir.MakeDir("SUB");
    DbaseTable t(d.fs);
    EXPECT_EQ(t.Open(c.name), c.open) << c.what;
    EXPECT_EQ(t.reading(), c.open == 0) << c.what;
    EXPECT_EQ(t.field_count(), c.fields) << c.what;
    std::vector<uint8_t> record{1, 2, 3};
    if (c.open == 0) {
      EXPECT_EQ(t.CheckColumns(), c.level) << c.what;
    } else {
      EXPECT_EQ(t.ReadRecord(&record), io::kNotOpen) << c.what;
      EXPECT_TRUE(record.empty()) << c.what;
    }
  }
  Drive d;
  d.dir.Write("T.DBF", good);
  DbaseTable t(d.fs);
  // The name is cut to 65 characters: what follows is not looked at.
  const std::string long_name = std::string(62, 'T');
  d.dir.Write(long_name, good);
  EXPECT_EQ(t.Open("C:\\" + long_name + "IGNORED"), 0);
  EXPECT_EQ(t.Open("C:\\" + long_name.substr(1) + "IGNORED"), dbase_error::kCannotOpen);
}

TEST(DbaseTable, ReadingStopsAtTheEndOfTheFileWhateverTheHeaderSays) {
  const struct {
    const char* what;
    uint32_t count;
    uint16_t record_length;
    size_t body;  // bytes after the header
    int readable;
  } cases[] = {
      {"three records and the end byte", 3, 380, 3 * 380 + 1, 3},
      {"a count of four billion", 4000000000u, 380, 2 * 380 + 1, 2},
      {"a count beyond the records", 9, 380, 3 * 380 + 1, 3},
      {"a count below them", 1, 380, 3 * 380 + 1, 3},
      {"a record cut short", 2, 380, 380 + 200, 1},
      {"records of one byte", 5, 1, 7, 7},
      {"records of no bytes", 5, 0, 500, 0},
      {"records longer than the file", 1, 65535, 1000, 0},
      {"records of 65535 bytes", 2, 65535, 65535 + 1, 1},
      {"no records at all", 0, 380, 0, 0},
  };
  for (const auto& c : cases) {
    Drive d;
    std::string table = TableOf(HandDescriptors(27));
    table.pop_back();  // the end byte the first record took the place of
    table.replace(4, 4, Le32(c.count));
    table.replace(10, 2, Le16(c.record_length));
    std::string body(c.body, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    d.dir.Write("T.DBF", table + body);
    DbaseTable t(d.fs);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    EXPECT_EQ(t.record_count(), c.count) << c.what;
    EXPECT_EQ(t.record_length(), c.record_length) << c.what;
    std::vector<uint8_t> record;
    int read = 0;
    // The importer's loop: up to the count or the first error.
    for (uint32_t n = 0; n < c.count; ++n) {
      if (!t.ReadRecord(&record).ok()) break;
      ASSERT_EQ(record.size(), c.record_length) << c.what;
      ASSERT_FALSE(record.empty()) << c.what;
      EXPECT_EQ(record[0], static_cast<uint8_t>(body[static_cast<size_t>(read) * c.record_length])) << c.what;
      ++read;
    }
    EXPECT_EQ(read, std::min<int64_t>(c.readable, c.count)) << c.what;
    // And past it, always an error, never bytes (and never forever).
    for (int more = 0; more < 100000 && t.ReadRecord(&record).ok(); ++more) ++read;
    EXPECT_EQ(read, c.readable) << c.what;
    EXPECT_EQ(t.ReadRecord(&record), io::kReadError) << c.what;
    EXPECT_TRUE(record.empty()) << c.what;
  }
}

// A child that creates a table over the target and dies half way.
void KilledExport(Drive& d) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto* t = new DbaseTable(d.fs);  // never destroyed: the process just ends
    if (t->Create("C:\\PLANTS.DBF").ok()) (void)t->WriteRecord(RecordOf(ThreePlants()[0]));  // dies either way
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
}

TEST(DbaseTable, AnExportNotFinishedLeavesTheOldTarget) {
  const std::string old_table = TableOf(HandDescriptors(13)) + "the records of last year";
  using Step = std::function<void(DbaseTable&, Drive&)>;
  // Whatever ended the table, a closing afterwards has nothing to commit.
  const Step finish = [](DbaseTable& t, Drive&) { EXPECT_EQ(t.Finish({2024, 12, 24}), io::kNotOpen); };
  const struct {
    const char* what;
    Step after_one_record;  // what the export does after its first record
    bool hidden_left;       // a killed run cannot tidy up after itself
  } cases[] = {
      {"abandoned",
       [&](DbaseTable& t, Drive& d) {
         t.Abandon();
         EXPECT_FALSE(t.writing());
         finish(t, d);
       },
       false},
      {"destroyed", [](DbaseTable&, Drive&) {}, false},
      {"a record of the wrong length",
       [&](DbaseTable& t, Drive& d) {
         std::vector<uint8_t> long_record = RecordOf(ThreePlants()[1]);
         long_record.push_back(' ');
         EXPECT_EQ(t.WriteRecord(long_record), io::kWriteError);
         // Every later record is refused too, and the closing: the table is given up.
         EXPECT_EQ(t.WriteRecord(RecordOf(ThreePlants()[2])), io::kWriteError);
         EXPECT_EQ(t.Finish({2024, 12, 24}), io::kWriteError);
         finish(t, d);
       },
       false},
      {"an empty record",
       [&](DbaseTable& t, Drive& d) {
         EXPECT_EQ(t.WriteRecord({}), io::kWriteError);
         EXPECT_EQ(t.Finish({2024, 12, 24}), io::kWriteError);
         finish(t, d);
       },
       false},
      {"opened for reading instead",
       [&](DbaseTable& t, Drive& d) {
         EXPECT_EQ(t.Open("C:\\PLANTS.DBF"), 0);
         finish(t, d);
       },
       false},
      {"another table created",
       [](DbaseTable& t, Drive& d) {
         ASSERT_EQ(t.Create("C:\\OTHER.DBF"), io::kOk);
         ASSERT_EQ(t.Finish({2024, 12, 24}), io::kOk);
         EXPECT_EQ(d.dir.Read("OTHER.DBF").size(), 898u);
       },
       false},
      {"killed", [](DbaseTable&, Drive& d) { KilledExport(d); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drive d;
    d.dir.Write("PLANTS.DBF", old_table);
    {
      DbaseTable t(d.fs);
      ASSERT_EQ(t.Create("C:\\PLANTS.DBF"), io::kOk);
      ASSERT_EQ(t.WriteRecord(RecordOf(ThreePlants()[0])), io::kOk);
      c.after_one_record(t, d);
    }
    EXPECT_EQ(d.dir.Read("PLANTS.DBF"), old_table);
    EXPECT_EQ(d.Hidden().empty(), !c.hidden_left);
  }
}

TEST(DbaseTable, WhatCannotBeWrittenIsRefused) {
  Drive d;
  DbaseTable t(d.fs);
  EXPECT_EQ(t.WriteRecord(RecordOf(ThreePlants()[0])), io::kNotOpen);
  EXPECT_EQ(t.Finish({2024, 1, 1}), io::kNotOpen);
  EXPECT_EQ(t.Create("C:\\NONE\\PLANTS.DBF"), io::kPathNotFound);
  EXPECT_FALSE(t.writing());
  d.dir.MakeDir("SUB");
  EXPECT_EQ(t.Create("C:\\SUB"), io::kAccessDenied);
  EXPECT_TRUE(d.Hidden().empty());
  // A table finished is closed: nothing more goes into it.
  ASSERT_EQ(t.Create("C:\\PLANTS.DBF"), io::kOk);
  ASSERT_EQ(t.Finish({2024, 1, 1}), io::kOk);
  EXPECT_EQ(t.WriteRecord(RecordOf(ThreePlants()[0])), io::kNotOpen);
  EXPECT_EQ(t.Finish({2024, 1, 1}), io::kNotOpen);
  EXPECT_EQ(d.dir.Read("PLANTS.DBF").size(), 898u);
}

// ---- other readers ----

using testing::Shell;

// What a reader should show of a value: text without its trailing spaces,
// numbers as numbers.
std::string Shown(int k, const std::string& value) {
  if (kHand[k].type == 'N') return std::to_string(std::stoi(value));
  return value.substr(0, value.find_last_not_of(' ') + 1);
}

TEST(DbaseReaders, PythonsDbfreadSeesTheFieldsAndValues) {
  int status = 0;
  (void)Shell("/usr/bin/python3 -c 'import dbfread' 2>/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "python3-dbfread is not installed (scripts/setup installs it)";
  Drive d;
  const std::vector<Values> plants = ThreePlants();
  ASSERT_EQ(WriteTable(d, "C:\\PLANTS.DBF", plants), io::kOk);
  const std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict')\n"
      "print(len(t.fields), len(t), t.date.isoformat())\n"
      "print('|'.join(f.name + ':' + f.type + str(f.length) for f in t.fields))\n"
      "for row in t: print('|'.join(str(v) for v in row.values()))\n";
  const std::string out = Shell("/usr/bin/python3 -c \"" + script + "\" " + (d.dir / "PLANTS.DBF") + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  std::string want = "27 3 2024-12-24\n";
  for (int k = 0; k < 27; ++k)
    want += std::string(k ? "|" : "") + kHand[k].name + ":" + kHand[k].type + std::to_string(kHand[k].length);
  want += "\n";
  for (const Values& v : plants) {
    for (int k = 0; k < 27; ++k) want += std::string(k ? "|" : "") + Shown(k, v[static_cast<size_t>(k)]);
    want += "\n";
  }
  EXPECT_EQ(out, want);
}

TEST(DbaseReaders, GdalsOgrinfoSeesTheFieldsAndValues) {
  int status = 0;
  (void)Shell("ogrinfo --version >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed (scripts/setup installs it)";
  Drive d;
  const std::vector<Values> plants = ThreePlants();
  ASSERT_EQ(WriteTable(d, "C:\\PLANTS.DBF", plants), io::kOk);
  const std::string out = Shell("ogrinfo -al -q " + (d.dir / "PLANTS.DBF") + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  // Its lines "  FIELD (Type) = value", one block a row.
  std::vector<std::vector<std::pair<std::string, std::string>>> rows;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("OGRFeature", 0) == 0) rows.emplace_back();
    const size_t open = line.find(" ("), equals = line.find(") = ");
    if (rows.empty() || line.rfind("  ", 0) != 0 || open == std::string::npos || equals == std::string::npos) continue;
    rows.back().push_back({line.substr(2, open - 2), line.substr(equals + 4)});
  }
  ASSERT_EQ(rows.size(), 3u) << out;
  for (size_t p = 0; p < 3; ++p) {
    ASSERT_EQ(rows[p].size(), 27u) << out;
    for (int k = 0; k < 27; ++k) {
      const std::string& value = plants[p][static_cast<size_t>(k)];
      EXPECT_EQ(rows[p][static_cast<size_t>(k)].first, kHand[k].name);
      // An empty text is no value to it.
      const std::string shown = value.empty() ? "(null)" : Shown(k, value);
      EXPECT_EQ(rows[p][static_cast<size_t>(k)].second, shown) << kHand[k].name << " of row " << p;
    }
  }
}

}  // namespace
}  // namespace spx::store
