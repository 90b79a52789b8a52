// Any file, however damaged, must be opened as a dBase table, its columns
// checked and its records read up to its count without reading outside a
// buffer, hanging, or giving a record the file does not hold.
//
// An input is the table file itself. The steps are the import's: open,
// check the columns, look at every field, read records until the count or
// the first error (at most 10,000, to stay fast). What the header says is
// held against what the reader did, and a difference ends the run.
//
// With SPINAX_DBASE_SEEDS set to a directory, the target writes its seed
// tables there and ends: some written by DbaseTable itself, some damaged on
// purpose. Each name tells the open result and the level it should give
// ("open0-level4-...", "open6-..."), which tests/dbase_corpus_test.cpp
// checks when it replays them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_drive.h"
#include "platform/dos_files.h"
#include "store/dbase_table.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;
using store::DbaseTable;

constexpr uint32_t kMaxRecords = 10000;

using fuzz::Drive;

Drive& TheDrive() {
  static Drive drive("spinax-dbase-fuzz-");
  return drive;
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "dbase_fuzz: %s\n", what);
  std::abort();
}

void Run(const uint8_t* data, size_t size) {
  Drive& drive = TheDrive();
  drive.Write("T.DBF", data, size);
  DbaseTable table(drive.files);
  const int open = table.Open("C:\\T.DBF");
  Check(open == 0 || open == 2 || open == 4 || open == 5 || open == 6, "an open result outside the list");
  if (open != 0) {
    Check(!table.reading() && table.field_count() == 0, "a table that failed to open is still open");
    return;
  }
  const int level = table.CheckColumns();
  Check(level >= 0 && level <= 4, "a level outside 0..4");
  const int declared = (table.header_length() - 1) / 32 - 1;
  Check(table.field_count() == std::max(declared, 0) && table.field_count() <= store::kDbaseMaxFields,
        "a field count the header does not give");
  for (int k = 0; k < table.field_count(); ++k) {
    const store::DbaseField f = table.Field(k);
    Check(f.name.size() <= 11 && f.name.find('\0') == std::string::npos, "a field name past its descriptor");
  }
  const uint32_t hl = table.header_length(), rl = table.record_length();
  const uint32_t whole = size < hl || rl == 0 ? 0 : static_cast<uint32_t>((size - hl) / rl);
  const uint32_t want = std::min({table.record_count(), kMaxRecords, whole});
  std::vector<uint8_t> record;
  uint32_t read = 0;
  while (read < table.record_count() && read < kMaxRecords && table.ReadRecord(&record).ok()) {
    Check(record.size() == rl, "a record of another length");
    Check(read < whole, "a record the file does not hold");
    Check(std::memcmp(record.data(), data + hl + size_t{read} * rl, rl) == 0, "a record of other bytes");
    ++read;
  }
  Check(read == want, "records read other than the file holds");
  Check(table.record_counter() == read + 1, "a counter out of step");
}

// ---- seeds ----

std::vector<uint8_t> Le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
void Patch(std::vector<uint8_t>& t, size_t at, const std::vector<uint8_t>& bytes) {
  if (t.size() < at + bytes.size()) t.resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), t.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<uint8_t> PlantRecord(int n) {
  std::vector<uint8_t> r(store::kDbaseRecordLength, ' ');
  const auto put = [&](int column, const std::string& text) {
    const size_t length = store::kDbaseColumns[static_cast<size_t>(column)].length;
    const std::string s = store::kDbaseColumns[static_cast<size_t>(column)].type == 'N'
                              ? std::string(length - std::min(length, text.size()), ' ') + text
                              : text;
    std::copy_n(s.begin(), std::min(length, s.size()), r.begin() + store::DbaseColumnOffset(column));
  };
  static const char* const kNames[][2] = {{"Mammillaria", "bombycina"}, {"Astrophytum", "asterias"},
                                          {"Gymnocalycium", "baldianum"}};
  put(0, kNames[n % 3][0]);
  put(1, kNames[n % 3][1]);
  put(2, "N");
  put(3, "A");
  put(4, "C");
  put(5, std::to_string(n + 1));
  put(6, "12");
  put(7, "7");
  put(8, std::to_string(100 + n));
  put(9, "Jalisco, Mexiko");
  for (int y = 0; y < 11; ++y) put(13 + y, y % 3 == n % 3 ? "001100000000" : "000000000000");
  put(24, "2");
  put(25, "1234");
  put(26, "Cactaceae");
  return r;
}

// A table written by DbaseTable itself.
std::vector<uint8_t> Written(int plants) {
  Drive& drive = TheDrive();
  DbaseTable table(drive.files);
  if (!table.Create("C:\\SEED.DBF").ok()) std::abort();
  for (int n = 0; n < plants; ++n)
    if (!table.WriteRecord(PlantRecord(n)).ok()) std::abort();
  if (!table.Finish({2024, 12, 24}).ok()) std::abort();
  return drive.Read("SEED.DBF");
}

// A table of the first `columns` columns, its descriptors as DbaseTable
// writes them and one record; column `at` (0-based), if given, declares
// `length` instead of its own.
std::vector<uint8_t> Columns(int columns, int at = -1, int length = -1) {
  std::vector<uint8_t> t = Written(1);
  const std::vector<uint8_t> record(t.begin() + store::kDbaseHeaderLength,
                                    t.begin() + store::kDbaseHeaderLength + store::kDbaseRecordLength);
  const uint16_t hl = static_cast<uint16_t>(32 * (columns + 1) + 1);
  uint16_t rl = 1;
  for (int k = 0; k < columns; ++k) rl = static_cast<uint16_t>(rl + store::kDbaseColumns[static_cast<size_t>(k)].length);
  t.resize(hl - 1u);
  if (at >= 0) t[32 * static_cast<size_t>(at + 1) + 16] = static_cast<uint8_t>(length);
  t.push_back(0x0D);
  t.insert(t.end(), record.begin(), record.begin() + rl);
  t.push_back(0x1A);
  Patch(t, 8, Le16(hl));
  Patch(t, 10, Le16(rl));
  return t;
}

// A table of no fields: records of the deletion flag alone, enough of them
// that the file is longer than its first 128 bytes.
std::vector<uint8_t> NoFields() {
  std::vector<uint8_t> t(32, 0);
  t[0] = 0x03;
  t[4] = 100;
  Patch(t, 8, Le16(33));
  Patch(t, 10, Le16(1));
  t.push_back(0x0D);
  t.insert(t.end(), 100, ' ');
  t.push_back(0x1A);
  return t;
}

// A table of n one-byte fields named F0, F1, ...
std::vector<uint8_t> Wide(int n) {
  std::vector<uint8_t> t(32, 0);
  t[0] = 0x03;
  t[4] = 1;
  Patch(t, 8, Le16(static_cast<uint16_t>(32 * (n + 1) + 1)));
  Patch(t, 10, Le16(static_cast<uint16_t>(n + 1)));
  for (int k = 0; k < n; ++k) {
    std::vector<uint8_t> d(32, 0);
    const std::string name = "F" + std::to_string(k);
    std::copy(name.begin(), name.end(), d.begin());
    d[11] = 'C';
    d[16] = 1;
    t.insert(t.end(), d.begin(), d.end());
  }
  t.push_back(0x0D);
  t.push_back(' ');
  for (int k = 0; k < n; ++k) t.push_back(static_cast<uint8_t>('a' + k % 26));
  t.push_back(0x1A);
  return t;
}

void WriteSeeds(const fs::path& dir) {
  const std::vector<uint8_t> three = Written(3);
  const auto cut = [](std::vector<uint8_t> v, size_t n) {
    v.resize(std::min(v.size(), n));
    return v;
  };
  const auto patched = [](std::vector<uint8_t> v, size_t at, const std::vector<uint8_t>& bytes) {
    Patch(v, at, bytes);
    return v;
  };
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"open0-level4-empty", Written(0)},
      {"open0-level4-one-plant", Written(1)},
      {"open0-level4-three-plants", three},
      {"open0-level4-memo-byte", patched(three, 0, {0x83})},
      {"open0-level4-count-4-billion", patched(three, 4, {0x00, 0x28, 0x6B, 0xEE})},
      {"open0-level4-count-beyond-records", patched(three, 4, {9})},
      {"open0-level4-record-length-0", patched(three, 10, Le16(0))},
      {"open0-level4-record-length-1", patched(three, 10, Le16(1))},
      {"open0-level4-record-length-65535", patched(three, 10, Le16(65535))},
      {"open0-level4-record-cut-short", cut(three, 897 + 380 + 200)},
      {"open0-level4-no-end-byte", cut(three, three.size() - 1)},
      {"open0-level1-thirteen-columns", Columns(13)},
      {"open0-level1-bl90-length-10", Columns(14, 13, 10)},
      {"open0-level2-twenty-four-columns", Columns(24)},
      {"open0-level2-twenty-five-columns", Columns(25)},
      {"open0-level3-twenty-six-columns", Columns(26)},
      {"open0-level0-twelve-columns", Columns(12)},
      {"open0-level0-no-fields", NoFields()},
      {"open0-level0-128-fields", Wide(128)},
      {"open2-129-fields", Wide(129)},
      {"open2-header-length-65535", patched(three, 8, Le16(65535))},
      {"open2-not-dbase", patched(three, 0, {'x'})},
      {"open4-empty-file", {}},
      {"open4-128-bytes", cut(three, 128)},
      {"open6-cut-in-descriptor", cut(three, 32 * 15 + 20)},
      {"open6-cut-after-descriptor", cut(three, 32 * 14)},
      {"open5-cut-after-last-descriptor", cut(three, 896)},
      {"open5-terminator-a-space", patched(three, 896, {' '})},
      {"open5-header-length-0", patched(three, 8, Le16(0))},
  };
  fs::create_directories(dir);
  for (const auto& [name, bytes] : seeds)
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("SPINAX_DBASE_SEEDS"); seeds != nullptr && *seeds != '\0') {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(data, size);
  return 0;
}
