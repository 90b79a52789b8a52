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

TEST(InfoFiles, OpeningCutsTheFileBackToTheHighestNumberInUse) {
  Files f;
  std::vector<uint16_t> numbers;
  for (uint16_t n = 1; n <= 20; ++n) numbers.push_back(n);
  f.WriteInf(numbers);
  f.WriteIdx({1, 5, 12});
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  EXPECT_TRUE(valid);
  EXPECT_EQ(info.info_bytes_per_plant(), 199);
  info.Close();
  EXPECT_EQ(f.dir.Read("SPINAX.INF").size(), 12u * 199);
  // Fewer records than the highest number: both are rebuilt.
  f.WriteInf({1, 2});
  InfoFiles again(f.fs);
  valid = true;
  EXPECT_EQ(again.Open(&valid), platform::io::kOk);
  EXPECT_FALSE(valid);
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
  EXPECT_EQ(info.info.INFO1.str(), std::string(40, ' '));
  EXPECT_EQ(info.info.INFO4.str(), "Neu" + std::string(37, ' '));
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
  info.info.CD_NR = 42;
  EXPECT_FALSE(info.ReadInfoRecord(5).ok());
  EXPECT_EQ(info.info.CD_NR, 42);  // the buffer is unchanged
  // Written and read back: every field.
  info.info.INFO2 = "Feldnr. WR 123";
  info.info.ToggleBloomBit(1991, 3);
  info.info.FamilyNumber = 2;
  ASSERT_TRUE(info.WriteInfoRecord(5).ok());
  info.info = InfoFields{};
  ASSERT_TRUE(info.ReadInfoRecord(5).ok());
  EXPECT_EQ(info.info.INFO2.str(), "Feldnr. WR 123");
  EXPECT_TRUE(info.info.BloomBit(1991, 3));
  EXPECT_EQ(info.info.bloom[1], 2);  // index 14: byte 1, bit value 2
  EXPECT_EQ(info.info.CD_NR, 42);
  EXPECT_EQ(info.info.FamilyNumber, 2);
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
