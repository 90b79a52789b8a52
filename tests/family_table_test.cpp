#include "store/family_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace spx::store {
namespace {

using testing::TempDir;

// One 20-byte record: length byte, the name, then `filler` up to 19.
std::string Record(const std::string& name, char filler = '\0') {
  std::string r(1, static_cast<char>(name.size()));
  r += name;
  r.resize(kFamilyRecordSize, filler);
  return r;
}

std::string Records(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& n : names) bytes += Record(n);
  return bytes;
}

// An installation directory on C: holding SPINAX.FAM with the given bytes.
struct Installation {
  TempDir dir;
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"},
                                          {"SPINAX_DRIVE_C", dir.path()}}};
  explicit Installation(const std::string& fam_bytes) {
    dir.Write("SPINAX.FAM", fam_bytes);
    EXPECT_EQ(fs.ChDir("C:\\"), platform::io::kOk);
  }
};

TEST(FamilyTable, NumbersFollowTheFileOrderAndZeroIsNoFamily) {
  Installation inst(Records({"Cactaceae", "Aizoaceae", "Crassulaceae"}));
  FamilyTable t;
  ASSERT_TRUE(t.Load(inst.fs).ok());
  EXPECT_EQ(t.count(), 3);
  const struct {
    int n;
    const char* name;
  } cases[] = {{0, ""}, {1, "Cactaceae"}, {3, "Crassulaceae"}, {4, ""}, {-1, ""}, {255, ""}};
  for (const auto& c : cases) EXPECT_EQ(t.FamilyName(c.n), c.name) << c.n;
}

TEST(FamilyTable, CountIsWholeRecordsAndAtMostOneHundred) {
  auto names = [](int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("Family" + std::to_string(i));
    return v;
  };
  const struct {
    std::string bytes;
    int count;
  } cases[] = {
      {"", 0},
      {Records(names(3)), 3},
      {Records(names(3)) + "\x05Part", 3},  // a cut-off last record is not a family
      {Records(names(100)), 100},
      {Records(names(130)), 100},  // the first 100 are taken
  };
  for (const auto& c : cases) {
    Installation inst(c.bytes);
    FamilyTable t;
    ASSERT_TRUE(t.Load(inst.fs).ok()) << c.bytes.size();
    EXPECT_EQ(t.count(), c.count) << c.bytes.size();
  }

  Installation inst(Records(names(130)));
  FamilyTable t;
  ASSERT_TRUE(t.Load(inst.fs).ok());
  EXPECT_EQ(t.FamilyName(100), "Family100");
  EXPECT_EQ(t.FamilyName(101), "");
  EXPECT_EQ(t.FindFamily("Family100"), 100);
  EXPECT_EQ(t.FindFamily("Family101"), 0);  // beyond the table
}

TEST(FamilyTable, FindFamilySearchesFromTheEndForTheExactName) {
  const std::string long_name = "Mesembryanthemaceae";  // exactly 19
  Installation inst(Records({"Cactaceae", "Aizoaceae", "Cactaceae", long_name, "Agavaceae"}));
  FamilyTable t;
  ASSERT_TRUE(t.Load(inst.fs).ok());
  const struct {
    std::string name;
    int number;
  } cases[] = {
      {"Cactaceae", 3},  // listed as 1 and 3: the higher number
      {"Aizoaceae", 2},
      {"Agavaceae", 5},
      {"cactaceae", 0},   // case matters
      {"Cactaceae ", 0},  // no trimming
      {"Cacta", 0},       // no prefix match
      {"Euphorbiaceae", 0},
      {"", 0},
      {long_name, 4},
      {long_name + "XYZ", 4},  // cut to 19 before comparing
  };
  for (const auto& c : cases) EXPECT_EQ(t.FindFamily(c.name), c.number) << c.name;
}

TEST(FamilyTable, OnlyTheCharactersWithinTheLengthCount) {
  // Records as an old editor may have left them: junk behind the name, and a
  // length byte larger than the field, which is read as the full 19.
  std::string junk_behind = Record("Cactaceae", 'x');
  std::string overlong = Record("Euphorbiaceae", 'y');
  overlong[0] = static_cast<char>(200);
  Installation inst(junk_behind + overlong);
  FamilyTable t;
  ASSERT_TRUE(t.Load(inst.fs).ok());
  EXPECT_EQ(t.FamilyName(1), "Cactaceae");
  EXPECT_EQ(t.FamilyName(2), "Euphorbiaceaeyyyyyy");
  EXPECT_EQ(t.FindFamily("Cactaceae"), 1);
}

TEST(FamilyTable, LoadFailsWithoutTheFileAndLeavesAnEmptyTable) {
  Installation inst(Records({"Cactaceae", "Aizoaceae"}));
  FamilyTable t;
  ASSERT_TRUE(t.Load(inst.fs).ok());
  ASSERT_EQ(t.count(), 2);

  EXPECT_FALSE(t.Load(inst.fs, "MISSING.FAM").ok());
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.FamilyName(1), "");
  EXPECT_EQ(t.FindFamily("Cactaceae"), 0);

  EXPECT_FALSE(t.Load(inst.fs, "C:\\NOWHERE\\SPINAX.FAM").ok());
  // The name resolves without regard to case, as on DOS.
  EXPECT_TRUE(t.Load(inst.fs, "spinax.fam").ok());
  EXPECT_EQ(t.count(), 2);
}

}  // namespace
}  // namespace spx::store
