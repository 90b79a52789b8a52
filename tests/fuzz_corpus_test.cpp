// The seeds of the fuzz targets that run whole programs (fuzz/corpus/<case>)
// replayed the way the targets run them: SPINAX on an installation one of
// whose files is the seed, the installer on a distribution, ROSTER on a
// settings file, SPINAXED's text on a file. None may fail with a fault or
// end in SPINAX's run-time error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/editor_runs.h"
#include "fuzz/program_runs.h"
#include "fuzz/tool_runs.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> Seeds(const std::string& name) {
  const fs::path corpus = fs::path(SPINAX_SOURCE_DIR) / "fuzz" / "corpus" / name;
  std::vector<std::pair<std::string, std::string>> seeds;
  for (const fs::directory_entry& e : fs::directory_iterator(corpus)) {
    std::ifstream in(e.path(), std::ios::binary);
    seeds.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return seeds;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class ProgramSeeds : public ::testing::TestWithParam<fuzz::ProgramCase> {};

TEST_P(ProgramSeeds, RunWithoutARunTimeError) {
  const fuzz::ProgramCase& c = GetParam();
  const auto seeds = Seeds(c.name);
  ASSERT_GE(seeds.size(), 3u) << c.name;
  for (const auto& [name, bytes] : seeds) {
    Installation inst;
    fuzz::LayOutInput(c, inst.dir(), Bytes(bytes), bytes.size());
    const int code = fuzz::RunSpinaxOn(c, inst.drive_c().path());
    EXPECT_NE(code, 255) << c.name << "/" << name;
    EXPECT_NE(code, -1) << c.name << ": the keys do not read";
    // The installation's own file: the keys go all the way to the quit question.
    if (name == "sample") {
      EXPECT_EQ(code, 0) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FuzzCorpus, ProgramSeeds, ::testing::ValuesIn(fuzz::ProgramCases()),
                         [](const ::testing::TestParamInfo<fuzz::ProgramCase>& p) { return std::string(p.param.name); });

TEST(FuzzCorpus, TheInstallerTakesEverySeed) {
  const auto seeds = Seeds("install");
  ASSERT_GE(seeds.size(), 3u);
  std::ifstream in(std::string(SPINAX_DIST_DIR) + "/spinax.2", std::ios::binary);
  const std::string picture(std::istreambuf_iterator<char>(in), {});
  for (const auto& [name, bytes] : seeds) {
    TempDir drive;
    const int code = fuzz::RunInstallerOnBytes(drive.path(), picture, Bytes(bytes), bytes.size());
    // The shipped table and every file there: the installation is made.
    if (name == "shipped") {
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(fs::is_regular_file(drive / "SPINDEX/spinax.EXE")) << drive.path();
    }
  }
}

TEST(FuzzCorpus, RosterTakesEverySeed) {
  const auto seeds = Seeds("roster_settings");
  ASSERT_GE(seeds.size(), 3u);
  for (const auto& [name, bytes] : seeds) {
    Installation inst;
    const int code = fuzz::RunRosterOnBytes(inst.drive_c().path(), inst.dir(), Bytes(bytes), bytes.size());
    // The installation's settings: the list is written.
    if (name == "list-to-file") {
      EXPECT_EQ(code, 0);
      EXPECT_FALSE(inst.drive_c().Read("SPINDEX/SPINAX.ALL").empty());
    }
  }
}

TEST(FuzzCorpus, TheEditorGivesBackEverySeedItTakes) {
  const auto seeds = Seeds("spinaxed");
  ASSERT_GE(seeds.size(), 3u);
  TempDir dir;
  for (const auto& [name, bytes] : seeds)
    EXPECT_TRUE(fuzz::RunEditorOnBytes(dir / "PFLANZE.TXT", Bytes(bytes), bytes.size())) << name;
}

}  // namespace
}  // namespace spx::testing
