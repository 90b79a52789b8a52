// Every table of the dBase fuzz corpus (fuzz/corpus/dbase) read the way the
// fuzz target and the import read one: open, check the columns, every
// field, the records up to the count or the first error. Under the
// sanitizers this replays each file the fuzzer once learnt from; the
// reader's results are held against what the file's bytes say, and a
// file whose name tells its open result and level ("open0-level4-...")
// must give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/dbase_table.h"
#include "tests/support/temp_dir.h"

namespace spx::store {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr uint32_t kMaxRecords = 10000;  // as the fuzz target caps a run

TEST(DbaseCorpus, EveryTableReadsAsItsBytesSay) {
  const fs::path corpus = fs::path(SPINAX_SOURCE_DIR) / "fuzz" / "corpus" / "dbase";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(corpus))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u) << "the seed tables are missing";

  int with_expectations = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    TempDir dir;
    fs::copy_file(file, dir / "T.DBF");
    const std::string bytes = dir.Read("T.DBF");
    platform::DosFs drive{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}}};
    DbaseTable table(drive);

    const int open = table.Open("C:\\T.DBF");
    const int level = open == 0 ? table.CheckColumns() : -1;
    const std::string name = file.filename().string();
    const auto digit_after = [&](const std::string& prefix, size_t at) {
      return name.compare(at, prefix.size(), prefix) == 0 && name.size() > at + prefix.size() &&
                     name[at + prefix.size()] >= '0' && name[at + prefix.size()] <= '9'
                 ? name[at + prefix.size()] - '0'
                 : -1;
    };
    if (const int want_open = digit_after("open", 0); want_open >= 0) {
      ++with_expectations;
      EXPECT_EQ(open, want_open);
      if (const int want_level = digit_after("-level", 5); want_level >= 0) {
        EXPECT_EQ(level, want_level);
      }
    }
    EXPECT_TRUE(open == 0 || open == 2 || open == 4 || open == 5 || open == 6) << open;
    if (open != 0) {
      EXPECT_FALSE(table.reading());
      continue;
    }
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 4);
    const int declared = (table.header_length() - 1) / 32 - 1;
    EXPECT_EQ(table.field_count(), std::max(declared, 0));
    for (int k = 0; k < table.field_count(); ++k) {
      const DbaseField f = table.Field(k);
      EXPECT_LE(f.name.size(), 11u);
      EXPECT_EQ(bytes.substr(32 * static_cast<size_t>(k + 1), f.name.size()), f.name);
    }
    const size_t hl = table.header_length(), rl = table.record_length();
    const size_t whole = bytes.size() < hl || rl == 0 ? 0 : (bytes.size() - hl) / rl;
    const size_t want = std::min<size_t>({table.record_count(), kMaxRecords, whole});
    std::vector<uint8_t> record;
    size_t read = 0;
    while (read < table.record_count() && read < kMaxRecords && table.ReadRecord(&record).ok()) {
      ASSERT_LT(read, whole);
      ASSERT_EQ(record.size(), rl);
      EXPECT_EQ(std::string(record.begin(), record.end()), bytes.substr(hl + read * rl, rl));
      ++read;
    }
    EXPECT_EQ(read, want);
    EXPECT_EQ(table.record_counter(), read + 1);
  }
  EXPECT_GE(with_expectations, 10);
}

}  // namespace
}  // namespace spx::store
