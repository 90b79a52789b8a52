#include "store/jump_index.h"

#include <gtest/gtest.h>

#include <map>

#include "store/plant_record.h"
#include "tests/support/temp_dir.h"

namespace spx::store {
namespace {

struct Plant {
  const char* genus;
  const char* species;
  const char* bowl;
  uint16_t number;
};

// Builds the index of a collection file holding these plants.
JumpIndex Built(uint8_t kind, const std::vector<Plant>& plants, uint16_t highest = 0) {
  testing::TempDir dir;
  std::string dat;
  for (const Plant& p : plants) {
    PlantRecord r;
    r.NAME = p.genus;
    r.SPEC = p.species;
    r.SCHALE = p.bowl;
    r.IDENT = p.number;
    const auto b = r.Bytes();
    dat.append(b.begin(), b.end());
  }
  dir.Write("SPINAX.DAT", dat);
  platform::DosFs fs(platform::DosFs::Env{{"SPINAX_DRIVE_C", dir.path()}});
  platform::DosFile f;
  EXPECT_EQ(fs.Reset(f, "C:\\SPINAX.DAT", PlantRecord::kSize), 0);
  JumpIndex j;
  j.sort_kind = kind;
  EXPECT_EQ(j.Build(fs, f, highest), 0);
  uint32_t pos = 99;
  EXPECT_EQ(fs.FilePos(f, &pos), platform::io::kOk);
  EXPECT_EQ(pos, 0u);  // back at the start for the caller
  return j;
}

TEST(JumpIndex, BuildForEachSortKind) {
  struct Case {
    const char* what;
    uint8_t kind;
    std::vector<Plant> plants;
    uint16_t highest;
    std::map<size_t, int16_t> entries;  // every other entry is -1
  } cases[] = {
      {"genus, sorted", sort_kind::kGenus,
       {{"Aloe", "", "", 1}, {"Astrophytum", "", "", 2}, {"Echinocactus", "", "", 3}, {"Mammillaria", "", "", 4}},
       0, {{0, 0}, {4, 2}, {12, 3}}},
      {"genus, Mammillaria first", sort_kind::kGenus,
       {{"Mammillaria", "", "", 4}, {"Aloe", "", "", 1}, {"Astrophytum", "", "", 2}, {"Echinocactus", "", "", 3}},
       0, {{12, 0}}},
      {"species", sort_kind::kSpecies,
       {{"X", "albescens", "", 1}, {"X", "bocasana", "", 2}, {"X", "bombycina", "", 3}, {"X", "zeilmanniana", "", 4}},
       0, {{0, 0}, {1, 1}, {25, 3}}},
      {"bowl", sort_kind::kBowl, {{"X", "", "0", 1}, {"X", "", "0", 2}, {"X", "", "7", 3}, {"X", "", "12", 4}},
       0, {{0, 0}, {7, 2}, {12, 3}}},
      {"number with bound 160", sort_kind::kNumber,
       {{"X", "", "", 1}, {"X", "", "", 2}, {"X", "", "", 5}, {"X", "", "", 9}}, 160,
       {{0, 0}, {1, 1}, {2, 2}, {4, 3}}},
      {"location has no table", sort_kind::kLocation, {{"Aloe", "", "", 1}}, 0, {}},
      {"an umlaut makes no entry, a small letter one above Z", sort_kind::kGenus,
       {{"\x8e" "rger", "", "", 1}, {"aloe", "", "", 2}}, 0, {{32, 1}}},
  };
  for (const Case& k : cases) {
    const JumpIndex j = Built(k.kind, k.plants, k.highest);
    EXPECT_EQ(j.valid, 1) << k.what;
    for (size_t e = 0; e < j.first.size(); ++e) {
      const auto it = k.entries.find(e);
      EXPECT_EQ(j.first[e], it == k.entries.end() ? JumpIndex::kNone : it->second) << k.what << " entry " << e;
    }
    if (k.kind == sort_kind::kNumber) {
      EXPECT_EQ(j.band_width, 2) << k.what;
    }
  }
}

TEST(JumpIndex, SavedAndLoadedByteForByte) {
  testing::TempDir dir;
  platform::DosFs fs(platform::DosFs::Env{{"SPINAX_DRIVE_C", dir.path()}});
  JumpIndex j;
  j.valid = 1;
  j.sort_kind = sort_kind::kNumber;
  j.band_width = 82;
  j.first[0] = 0;
  j.first[99] = 8183;
  ASSERT_EQ(j.Save(fs, "C:\\SPINAX.IND"), 0);
  const std::string bytes = dir.Read("SPINAX.IND");
  ASSERT_EQ(bytes.size(), 203u);
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x01\x05\x52\x00\x00", 5));
  EXPECT_EQ(bytes.substr(5, 2), "\xff\xff");  // entry 1: none
  EXPECT_EQ(bytes.substr(201, 2), "\xf7\x1f");  // 8183
  JumpIndex back;
  back.Load(fs, "C:\\SPINAX.IND");
  EXPECT_EQ(back.sort_kind, 5);
  EXPECT_EQ(back.first[99], 8183);
  // A missing or short file gives an invalid index of kind 0.
  dir.Write("SPINAX.IND", bytes.substr(0, 202));
  back.Load(fs, "C:\\SPINAX.IND");
  EXPECT_EQ(back.valid, 0);
  EXPECT_EQ(back.sort_kind, 0);
  JumpIndex missing;
  missing.valid = 1;
  missing.sort_kind = 3;
  missing.Load(fs, "C:\\NONE.IND");
  EXPECT_EQ(missing.valid, 0);
  EXPECT_EQ(missing.sort_kind, 0);
}

}  // namespace
}  // namespace spx::store

namespace spx::store {
namespace {

TEST(JumpIndex, ATableFromAnUnreadableFileIsNotValid) {
  platform::DosFs fs{platform::DosFs::Env{}};
  platform::DosFile closed;  // nothing to read
  JumpIndex j;
  j.sort_kind = sort_kind::kGenus;
  EXPECT_NE(j.Build(fs, closed, 0), platform::io::kOk);
  EXPECT_EQ(j.valid, 0);
}

}  // namespace
}  // namespace spx::store
