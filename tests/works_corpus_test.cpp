// Every text file of the Works fuzz corpus (fuzz/corpus/works) read the way
// the fuzz target and the import read one. Under the sanitizers this
// replays each file the fuzzer once learnt from; a few files whose
// outcome is known are checked line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/works_rows.h"

namespace spx::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WorksCorpus, EveryFileReadsLineByLine) {
  const fs::path corpus = fs::path(SPINAX_SOURCE_DIR) / "fuzz" / "corpus" / "works";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  // lines, rows read, lines or plants refused
  const std::map<std::string, std::vector<int>> known = {
      {"sample-export.txt", {62, 62, 0}}, {"three-plants.txt", {3, 3, 0}},  {"empty.txt", {0, 0, 0}},
      {"empty-line-second.txt", {3, 2, 1}}, {"line-of-92.txt", {2, 1, 1}}, {"line-of-91.txt", {1, 1, 0}},
      {"bed-x.txt", {1, 0, 1}},             {"ctrl-z-inside.txt", {1, 1, 0}}, {"no-line-end.txt", {1, 1, 0}},
  };
  int files = 0, checked = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(corpus)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const std::string name = e.path().filename().string();
    const WorksReading r = ReadWorksFile(Bytes(e.path()));
    EXPECT_EQ(r.rows + r.refused, r.lines) << name;
    if (const auto k = known.find(name); k != known.end()) {
      EXPECT_EQ((std::vector<int>{r.lines, r.rows, r.refused}), k->second) << name;
      ++checked;
    }
  }
  EXPECT_GE(files, 10);
  EXPECT_EQ(checked, static_cast<int>(known.size()));
}

}  // namespace
}  // namespace spx::fuzz
