#include "store/info_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// SPINAX.BLX's record: two slots, each tied by CRC to the SPINAX.INF record
// it goes with; the one in force is the later of those that match.
TEST(LaterBloomLayout, TheSlotInForceIsTheLatestThatMatchesTheRecord) {
  std::array<uint8_t, kLaterBloomBytes> a{}, b{};
  a[0] = 0x80;  // January 2010
  b[56] = 0x80;  // May 2027
  const uint32_t x = 0x11111111, y = 0x22222222;
  const struct {
    const char* what;
    std::function<void(LaterBloomRecord&)> change;
    uint32_t on_disk;  // CRC of the SPINAX.INF record as it is
    int slot;          // in force, -1 none
  } cases[] = {
      {"empty record", [](LaterBloomRecord&) {}, x, -1},
      {"first state", [&](LaterBloomRecord& r) { r.Put(7, 0, x, a); }, x, 1},
      {"its record not written: nothing in force", [&](LaterBloomRecord& r) { r.Put(7, 0, x, a); }, y, -1},
      {"second state, record rewritten", [&](LaterBloomRecord& r) { r.Put(7, 0, x, a); r.Put(7, x, y, b); }, y, 0},
      {"second state, record still the old", [&](LaterBloomRecord& r) { r.Put(7, 0, x, a); r.Put(7, x, y, b); }, x, 1},
      {"same record twice: the later generation", [&](LaterBloomRecord& r) { r.Put(7, 0, x, a); r.Put(7, x, x, b); },
       x, 0},
      {"three states on the same record", [&](LaterBloomRecord& r) {
         r.Put(7, 0, x, a); r.Put(7, x, x, b); r.Put(7, x, x, a); }, x, 1},
      {"another plant's number", [&](LaterBloomRecord& r) { r.Put(8, 0, x, a); }, x, -1},
  };
  for (const auto& c : cases) {
    LaterBloomRecord r;
    c.change(r);
    std::array<uint8_t, LaterBloomRecord::kSize> bytes{};
    r.Encode(bytes.data());
    const LaterBloomRecord back = LaterBloomRecord::Decode(bytes.data());
    EXPECT_EQ(back.InForce(7, c.on_disk), c.slot) << c.what;
  }
  // The bytes of a slot: number, generation, record CRC, bits, own CRC.
  LaterBloomRecord r;
  r.Put(0x0102, 0, 0xA1B2C3D4, b);
  std::array<uint8_t, LaterBloomRecord::kSize> bytes{};
  r.Encode(bytes.data());
  const uint8_t* s1 = bytes.data() + LaterBloomSlot::kSize;
  EXPECT_EQ(std::vector<uint8_t>(s1, s1 + 8), (std::vector<uint8_t>{0x02, 0x01, 1, 0, 0xD4, 0xC3, 0xB2, 0xA1}));
  EXPECT_EQ(s1[8 + 56], 0x80);
  EXPECT_EQ(Crc32(s1, 128), uint32_t{s1[128]} | uint32_t{s1[129]} << 8 | uint32_t{s1[130]} << 16 |
                                uint32_t{s1[131]} << 24);
  // A slot cut short or changed by one byte no longer counts.
  bytes[LaterBloomSlot::kSize + 20] ^= 1;
  EXPECT_EQ(LaterBloomRecord::Decode(bytes.data()).InForce(0x0102, 0xA1B2C3D4), -1);
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(sizeof(LaterBloomHeader()), 264u);
}

// An installation where every year up to 2027 is written and read back,
// through SPINAX.INF's bits and SPINAX.BLX.
TEST(InfoFiles, EveryYearFrom1990IsKeptAndSpinaxInfKeepsItsLayout) {
  Files f;
  f.WriteInf({1, 2, 3});
  f.WriteIdx({1, 2, 3});
  const std::string inf_before = f.dir.Read("SPINAX.INF");
  {
    InfoFiles info(f.fs);
    bool valid = true;
    ASSERT_EQ(info.Open(&valid), platform::io::kOk);
    EXPECT_FALSE(f.dir.Exists("SPINAX.BLX"));  // the earlier layout: nothing made on opening
    ASSERT_TRUE(info.ReadInfoRecord(2).ok());
    info.edit_info().ToggleBloomBit(2009, 12);  // the record's own last bit
    ASSERT_TRUE(info.WriteInfoRecord(2).ok());
    EXPECT_FALSE(f.dir.Exists("SPINAX.BLX"));  // none needed yet
    for (int year = 1990; year <= 2027; ++year) info.edit_info().ToggleBloomBit(year, 1 + year % 12);
    ASSERT_TRUE(info.WriteInfoRecord(2).ok());
    info.Close();
  }
  // SPINAX.INF: its size and the other records as they were, record 2's
  // bits those of 1990..2009 alone.
  const std::string inf = f.dir.Read("SPINAX.INF");
  ASSERT_EQ(inf.size(), inf_before.size());
  EXPECT_EQ(inf.substr(0, 199), inf_before.substr(0, 199));
  EXPECT_EQ(inf.substr(398), inf_before.substr(398));
  const InfoRecord two = InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) + 199);
  for (int year = 1990; year <= 2009; ++year)
    for (int m = 1; m <= 12; ++m)
      EXPECT_EQ(two.fields.BloomBit(year, m), m == 1 + year % 12 || (year == 2009 && m == 12)) << year << "/" << m;
  EXPECT_EQ(two.fields.later_bloom, (std::array<uint8_t, kLaterBloomBytes>{}));
  // SPINAX.BLX: the layout's record, then records 1 and 2 (nothing past).
  EXPECT_EQ(f.dir.Read("SPINAX.BLX").size(), 3u * 264);
  for (const bool scan : {false, true}) {
    InfoFiles info(f.fs);
    bool valid = true;
    ASSERT_EQ(info.Open(&valid), platform::io::kOk);
    InfoScan blocks(info);
    for (uint16_t n = 1; n <= 3; ++n) {
      ASSERT_TRUE((scan ? blocks.Read(n) : info.ReadInfoRecord(n)).ok());
      for (int year = 1990; year <= 2089; ++year)
        for (int m = 1; m <= 12; ++m)
          EXPECT_EQ(info.info().BloomBit(year, m), n == 2 && ((year <= 2027 && m == 1 + year % 12) || (year == 2009 && m == 12)))
              << n << " " << year << "/" << m << (scan ? " scanned" : "");
    }
    EXPECT_FALSE(info.LaterBloomDamaged());
    info.Close();
  }
}

// A number handed out again starts without the years after 2009 of the
// plant that had it before.
TEST(InfoFiles, ANumberHandedOutAgainHasNoYearsOfItsFormerPlant) {
  Files f;
  f.WriteInf({1, 2});
  f.WriteIdx({1, 2});
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  ASSERT_TRUE(info.ReadInfoRecord(2).ok());
  info.edit_info().ToggleBloomBit(2027, 5);
  ASSERT_TRUE(info.WriteInfoRecord(2).ok());
  info.FreeInfoSlot(2);  // the plant deleted
  uint16_t n = 0;
  ASSERT_TRUE(info.NewInfoRecord(&n).ok());
  ASSERT_EQ(n, 2);
  ASSERT_TRUE(info.ReadInfoRecord(2).ok());
  EXPECT_FALSE(info.info().BloomBit(2027, 5));
}

// Before SPINAX.INF is cut or rebuilt, SPINAX.BLX is kept beside its copy;
// a cut takes the records past the highest plant from both.
TEST(InfoFiles, TheCheckKeepsAndCutsTheYearsAfter2009WithTheNotes) {
  Files f;
  f.WriteInf({1, 2, 3, 4});
  f.WriteIdx({1, 2, 3, 4});
  {
    InfoFiles info(f.fs);
    bool valid = true;
    ASSERT_EQ(info.Open(&valid), platform::io::kOk);
    for (uint16_t n = 1; n <= 4; ++n) {
      ASSERT_TRUE(info.ReadInfoRecord(n).ok());
      info.edit_info().ToggleBloomBit(2020 + n, n);
      ASSERT_TRUE(info.WriteInfoRecord(n).ok());
    }
    info.Close();
  }
  const std::string blx = f.dir.Read("SPINAX.BLX");
  ASSERT_EQ(blx.size(), 5u * 264);
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  InfoCheck check;
  platform::Heap heap(1 << 20);
  ASSERT_EQ(info.CheckAgainst(BitmapOf({1, 2}), heap, &valid, &check), platform::io::kOk);
  EXPECT_TRUE(check.copy_kept);
  EXPECT_EQ(f.dir.Read("SPINAX.BL~"), blx);
  EXPECT_EQ(f.dir.Read("SPINAX.BLX"), blx.substr(0, 3 * 264));
  ASSERT_TRUE(info.ReadInfoRecord(2).ok());
  EXPECT_TRUE(info.info().BloomBit(2022, 2));
}

// A damaged SPINAX.BLX loses the years after 2009 alone, says so, and is
// kept as SPINAX.BL~ at the first write after 2009; a SPINAX.BLX record
// whose SPINAX.INF record another program changed is not believed.
TEST(InfoFiles, ADamagedExtensionLosesOnlyTheYearsAfter2009) {
  Files f;
  f.WriteInf({1, 2});
  f.WriteIdx({1, 2});
  {
    InfoFiles info(f.fs);
    bool valid = true;
    ASSERT_EQ(info.Open(&valid), platform::io::kOk);
    for (uint16_t n : {uint16_t{1}, uint16_t{2}}) {
      ASSERT_TRUE(info.ReadInfoRecord(n).ok());
      info.edit_info().INFO1 = std::string(40, static_cast<char>('a' + n));
      info.edit_info().ToggleBloomBit(1995, 5);
      info.edit_info().ToggleBloomBit(2026, 6);
      ASSERT_TRUE(info.WriteInfoRecord(n).ok());
    }
    info.Close();
  }
  // Another program's change to record 1: its years after 2009 are gone.
  std::string inf = f.dir.Read("SPINAX.INF");
  inf[2 + 5] = 'z';
  f.dir.Write("SPINAX.INF", inf);
  {
    InfoFiles info(f.fs);
    bool valid = true;
    ASSERT_EQ(info.Open(&valid), platform::io::kOk);
    ASSERT_TRUE(info.ReadInfoRecord(1).ok());
    EXPECT_TRUE(info.info().BloomBit(1995, 5));
    EXPECT_FALSE(info.info().BloomBit(2026, 6));
    ASSERT_TRUE(info.ReadInfoRecord(2).ok());
    EXPECT_TRUE(info.info().BloomBit(2026, 6));
    info.Close();
  }
  std::string blx = f.dir.Read("SPINAX.BLX");
  blx[3] = 'X';  // the layout's first record
  f.dir.Write("SPINAX.BLX", blx);
  InfoFiles info(f.fs);
  bool valid = true;
  ASSERT_EQ(info.Open(&valid), platform::io::kOk);
  EXPECT_TRUE(info.LaterBloomDamaged());
  ASSERT_TRUE(info.ReadInfoRecord(2).ok());
  EXPECT_EQ(info.info().INFO1.str(), std::string(40, 'c'));
  EXPECT_TRUE(info.info().BloomBit(1995, 5));
  EXPECT_FALSE(info.info().BloomBit(2026, 6));
  // A write without years after 2009 leaves the damaged file alone.
  ASSERT_TRUE(info.WriteInfoRecord(2).ok());
  EXPECT_EQ(f.dir.Read("SPINAX.BLX"), blx);
  info.edit_info().ToggleBloomBit(2027, 1);
  ASSERT_TRUE(info.WriteInfoRecord(2).ok());
  EXPECT_FALSE(info.LaterBloomDamaged());
  EXPECT_EQ(f.dir.Read("SPINAX.BL~"), blx);
  info.edit_info() = InfoFields{};
  ASSERT_TRUE(info.ReadInfoRecord(2).ok());
  EXPECT_TRUE(info.info().BloomBit(2027, 1));
  EXPECT_FALSE(info.info().BloomBit(2026, 6));
}

}  // namespace
}  // namespace spx::store
