#include "store/info_files.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace spx::store {
namespace {

// Info files in a fresh directory, opened as the program does.
struct Files {
  testing::TempDir dir;
  platform::DosFs fs{platform::DosFs::Env{{"SPINAX_DRIVE_C", dir.path()}}};
  Files() { EXPECT_EQ(fs.ChDir("C:\\"), 0); }
  void WriteInf(const std::vector<uint16_t>& numbers) {
    std::string bytes;
    InfoFiles blank(fs);
    for (uint16_t n : numbers) {
      const auto b = blank.EmptyRecord(n).Bytes();
      bytes.append(b.begin(), b.end());
    }
    dir.Write("SPINAX.INF", bytes);
  }
  void WriteIdx(const std::vector<uint16_t>& used) {
    std::string bitmap(1024, '\0');
    for (uint16_t n : used) bitmap[n / 8] = static_cast<char>(bitmap[n / 8] | (1 << (n % 8)));
    dir.Write("SPINAX.IDX", bitmap);
  }
};

TEST(InfoFiles, MissingFilesAreCreatedAndMarkedForTheRebuild) {
  Files f;
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  EXPECT_FALSE(valid);
  EXPECT_TRUE(f.dir.Exists("SPINAX.IDX"));
  EXPECT_TRUE(f.dir.Exists("SPINAX.INF"));
  EXPECT_EQ(info.info_bytes_per_plant(), 0);
  info.Close();
  EXPECT_EQ(f.dir.Read("SPINAX.IDX"), std::string(1024, '\0'));
}

InfoFiles::Bitmap BitmapOf(const std::vector<uint16_t>& numbers) {
  InfoFiles::Bitmap b{};
  for (uint16_t n : numbers) b[n / 8] = static_cast<uint8_t>(b[n / 8] | (1 << (n % 8)));
  return b;
}

// The info files against the numbers the collection's plants carry.
TEST(InfoFiles, CheckedAgainstThePlantsNothingAPlantUsesIsLost) {
  struct Case {
    const char* what;
    std::vector<uint16_t> idx;     // the bitmap on disk
    uint16_t inf_records;          // SPINAX.INF holds records 1..n
    std::vector<uint16_t> plants;  // the plants' numbers
    bool repaired, copy_kept, rebuild;
    uint16_t records_after;
  } cases[] = {
      {"all agree", {1, 5, 12}, 12, {1, 5, 12}, false, false, false, 12},
      {"numbers handed out after the last bitmap are cut, the file kept first", {1, 5, 12}, 20, {1, 5, 12},
       false, true, false, 12},
      {"a damaged byte far up is mended from the plants", {1, 5, 12, 4000, 4001}, 12, {1, 5, 12}, true, false,
       false, 12},
      {"a lost bit does not cut a plant's record", {1, 5}, 12, {1, 5, 12}, true, false, false, 12},
      {"a file shorter than its plants is rebuilt, the old one kept", {1, 2, 12}, 2, {1, 2, 12}, false, true, true,
       2},
  };
  for (const Case& k : cases) {
    Files f;
    std::vector<uint16_t> numbers;
    for (uint16_t n = 1; n <= k.inf_records; ++n) numbers.push_back(n);
    f.WriteInf(numbers);
    f.WriteIdx(k.idx);
    const std::string inf_before = f.dir.Read("SPINAX.INF");
    platform::Heap heap(1 << 20);
    InfoFiles info(f.fs);
    bool valid = true;
    ASSERT_EQ(info.Open(&valid), platform::io::kOk) << k.what;
    ASSERT_TRUE(valid) << k.what;
    InfoCheck check;
    ASSERT_EQ(info.CheckAgainst(BitmapOf(k.plants), heap, &valid, &check), platform::io::kOk) << k.what;
    EXPECT_EQ(check.bitmap_repaired, k.repaired) << k.what;
    EXPECT_EQ(check.copy_kept, k.copy_kept) << k.what;
    EXPECT_EQ(check.rebuild, k.rebuild) << k.what;
    EXPECT_EQ(valid, !k.rebuild) << k.what;
    info.Close();
    EXPECT_EQ(f.dir.Read("SPINAX.INF"), inf_before.substr(0, size_t{k.records_after} * 199)) << k.what;
    const auto bitmap = BitmapOf(k.plants);
    EXPECT_EQ(f.dir.Read("SPINAX.IDX"), std::string(bitmap.begin(), bitmap.end())) << k.what;
    EXPECT_EQ(f.dir.Exists("SPINAX.IN~"), k.copy_kept) << k.what;
    if (k.copy_kept) {
      EXPECT_EQ(f.dir.Read("SPINAX.IN~"), inf_before) << k.what;
    }
  }
}

TEST(InfoFiles, NewFilesNeedTheRebuildAndAnOldInfoFileIsKeptFirst) {
  Files f;
  f.WriteInf({1, 2, 3});  // notes without their bitmap
  const std::string inf = f.dir.Read("SPINAX.INF");
  platform::Heap heap(1 << 20);
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  EXPECT_FALSE(valid);
  InfoCheck check;
  ASSERT_EQ(info.CheckAgainst(BitmapOf({1, 2, 3}), heap, &valid, &check), platform::io::kOk);
  EXPECT_TRUE(check.rebuild);
  EXPECT_TRUE(check.copy_kept);
  info.Close();
  EXPECT_EQ(f.dir.Read("SPINAX.IN~"), inf);
}

TEST(InfoFiles, WithoutRoomForTheCopyNothingIsCut) {
  Files f;
  std::vector<uint16_t> numbers;
  for (uint16_t n = 1; n <= 20; ++n) numbers.push_back(n);
  f.WriteInf(numbers);
  f.WriteIdx({1, 5, 12});
  f.dir.MakeDir("SPINAX.IN~");  // the copy cannot be written
  const std::string inf = f.dir.Read("SPINAX.INF");
  platform::Heap heap(1 << 20);
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  InfoCheck check;
  EXPECT_NE(info.CheckAgainst(BitmapOf({1, 5, 12}), heap, &valid, &check), platform::io::kOk);
  EXPECT_TRUE(valid);
  EXPECT_FALSE(check.rebuild);
  info.Close();
  EXPECT_EQ(f.dir.Read("SPINAX.INF"), inf);
}

TEST(InfoFiles, NumbersAreHandedOutLowestFirst) {
  Files f;
  f.WriteInf({1, 2, 3, 4});
  f.WriteIdx({1, 2, 4});
  InfoFiles info(f.fs);
  info.SetDefaultInfo4("Neu");
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  uint16_t n = 0;
  EXPECT_EQ(info.NewInfoRecord(&n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(info.InfoSlotUsed(3));
  ASSERT_TRUE(info.ReadInfoRecord(3).ok());
  EXPECT_EQ(info.info().INFO1.str(), std::string(40, ' '));
  EXPECT_EQ(info.info().INFO4.str(), "Neu" + std::string(37, ' '));
  EXPECT_EQ(info.HighestInfoBound(), 8);
  info.FreeInfoSlot(4);
  EXPECT_FALSE(info.InfoSlotUsed(4));
  // All numbers taken: the code of "none free", n unchanged.
  info.bitmap().fill(0xFF);
  n = 77;
  EXPECT_EQ(info.NewInfoRecord(&n), kNoFreeInfoNumber);
  EXPECT_EQ(n, 77);
  EXPECT_EQ(info.HighestInfoBound(), 8192);
}

TEST(InfoFiles, RecordsWithAnotherOwnNumberCountAsMissing) {
  Files f;
  f.WriteInf({1, 2, 3, 4, 7});
  f.WriteIdx({1, 5});
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  info.edit_info().CD_NR = 42;
  EXPECT_FALSE(info.ReadInfoRecord(5).ok());
  EXPECT_EQ(info.info().CD_NR, 42);  // the buffer is unchanged
  // Written and read back: every field.
  info.edit_info().INFO2 = "Feldnr. WR 123";
  info.edit_info().ToggleBloomBit(1991, 3);
  info.edit_info().FamilyNumber = 2;
  ASSERT_TRUE(info.WriteInfoRecord(5).ok());
  info.edit_info() = InfoFields{};
  ASSERT_TRUE(info.ReadInfoRecord(5).ok());
  EXPECT_EQ(info.info().INFO2.str(), "Feldnr. WR 123");
  EXPECT_TRUE(info.info().BloomBit(1991, 3));
  EXPECT_EQ(info.info().bloom[1], 2);  // index 14: byte 1, bit value 2
  EXPECT_EQ(info.info().CD_NR, 42);
  EXPECT_EQ(info.info().FamilyNumber, 2);
}

TEST(InfoFiles, UsingASlotExtendsTheFile) {
  Files f;
  f.dir.Write("SPINAX.INF", "");
  f.WriteIdx({});
  InfoFiles info(f.fs);
  bool valid = true;
  EXPECT_EQ(info.Open(&valid), platform::io::kOk);
  ASSERT_EQ(info.UseInfoSlot(10), 0);
  info.Close();
  const std::string inf = f.dir.Read("SPINAX.INF");
  ASSERT_EQ(inf.size(), 10u * 199);
  for (int n = 1; n <= 10; ++n) {
    const InfoRecord r = InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) + (n - 1) * 199);
    EXPECT_EQ(r.number, n);
  }
  EXPECT_EQ(static_cast<uint8_t>(f.dir.Read("SPINAX.IDX")[1]), 1 << 2);  // number 10
}

}  // namespace
}  // namespace spx::store
