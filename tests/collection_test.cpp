// The collection file's current record and its two copy sets.
#include "store/collection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "store/copy_file.h"
#include "tests/support/desk.h"
#include "ui/collection_windows.h"
#include "ui/ui.h"

namespace spx::store {
namespace {

// An installation with four plants and their info files, opened.
struct Desk : testing::Desk {
  Desk() : info(m.files), collection(m, state, info) {
    std::string dat;
    for (uint16_t n = 1; n <= 4; ++n) {
      PlantRecord p;
      p.NAME = "Gymnocalycium";
      p.SPEC = "sp. " + std::to_string(n);
      p.IDENT = n;
      const auto b = p.Bytes();
      dat.append(b.begin(), b.end());
    }
    dir.Write("SPINAX.DAT", dat);
    std::string inf;
    for (uint16_t n = 1; n <= 4; ++n) {
      const auto b = info.EmptyRecord(n).Bytes();
      inf.append(b.begin(), b.end());
    }
    dir.Write("SPINAX.INF", inf);
    std::string idx(1024, '\0');
    idx[0] = 0x1E;  // numbers 1..4
    dir.Write("SPINAX.IDX", idx);
    bool valid = true;
    EXPECT_EQ(info.Open(&valid), platform::io::kOk);
    EXPECT_TRUE(valid);
    EXPECT_EQ(collection.Open(PlantRecord::kSize), 0);
    state.RecordCount = 4;
  }
  InfoFiles info;
  Collection collection;
};

TEST(Collection, APlantIsReadAndWrittenAtThePositionGivenWhateverTheScreenShows) {
  Desk d;
  d.state.CurrentIndex = 0;
  RecordRead third = d.collection.Read(2);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(third.plant.SPEC.str(), "sp. 3");
  third.plant.SPEC = "sp. drei";
  ASSERT_EQ(d.collection.Write(2, third.plant), 0);
  // Only that record changed, and the plant shown stays as it was.
  EXPECT_EQ(d.collection.Read(2).plant.SPEC.str(), "sp. drei");
  EXPECT_EQ(d.collection.Read(0).plant.SPEC.str(), "sp. 1");
  EXPECT_EQ(d.collection.current(), PlantRecord{});
  EXPECT_EQ(d.dir.Read("SPINAX.DAT").size(), 4u * PlantRecord::kSize);
  // Before the first and past the last nothing is read or written.
  EXPECT_FALSE(d.collection.Read(-1).ok());
  EXPECT_FALSE(d.collection.Read(4).ok());
  EXPECT_FALSE(d.collection.Write(-1, third.plant).ok());
}

TEST(Collection, ReadingPastTheEndReadsTheLastRecordWithAWarning) {
  Desk d;
  d.state.CurrentIndex = 4;
  ASSERT_TRUE(ui::ReadCurrentRecord(d.ui, d.collection, d.state).ok());
  EXPECT_EQ(d.state.CurrentIndex, 3);
  EXPECT_EQ(d.collection.current().SPEC.str(), "sp. 4");
  ASSERT_EQ(d.m.tones().size(), 1u);
  EXPECT_EQ(d.m.tones()[0].duration_ms, 100u);
  d.state.CurrentIndex = 1;
  ASSERT_TRUE(ui::ReadCurrentRecord(d.ui, d.collection, d.state).ok());
  EXPECT_EQ(d.collection.current().SPEC.str(), "sp. 2");
  EXPECT_EQ(d.m.tones().size(), 1u);
}

TEST(Collection, CopyFileCases) {
  Desk d;
  d.dir.Write("EMPTY.DAT", "");
  EXPECT_EQ(CopyFile(d.m.files, d.m.heap, "EMPTY.DAT", "EMPTY.BAK"), 0);
  EXPECT_TRUE(d.dir.Exists("EMPTY.BAK"));
  EXPECT_EQ(d.dir.Read("EMPTY.BAK"), "");
  EXPECT_EQ(CopyFile(d.m.files, d.m.heap, "NONE.DAT", "NONE.BAK"), platform::io::kFileNotFound);
  EXPECT_FALSE(d.dir.Exists("NONE.BAK"));
  EXPECT_EQ(CopyFile(d.m.files, d.m.heap, "SPINAX.DAT", "NOWHERE\\X.BAK"), platform::io::kPathNotFound);
  // More than one buffer's worth, with little memory: still whole.
  d.dir.Write("BIG.DAT", std::string(200000, 'k') + "end");
  d.m.heap.Reset(10000);
  EXPECT_EQ(CopyFile(d.m.files, d.m.heap, "BIG.DAT", "BIG.BAK"), 0);
  EXPECT_EQ(d.dir.Read("BIG.BAK"), d.dir.Read("BIG.DAT"));
}

TEST(Collection, BackupWithAllFlagsFalseEmptiesTheInfoStore) {
  Desk d;
  const std::string inf = d.dir.Read("SPINAX.INF"), idx = d.dir.Read("SPINAX.IDX");
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kBackup, false), 0);
  EXPECT_EQ(d.dir.Read("SPINAX.BAK"), d.dir.Read("SPINAX.DAT"));
  EXPECT_EQ(d.dir.Read("SPINAX.ID!"), idx);
  EXPECT_EQ(d.dir.Read("SPINAX.IN!"), inf);
  EXPECT_EQ(d.dir.Read("SPINAX.IDX"), std::string(1024, '\0'));
  EXPECT_EQ(d.dir.Read("SPINAX.INF"), "");
  // The info file is open again afterwards.
  EXPECT_EQ(d.info.UseInfoSlot(1), 0);
  EXPECT_EQ(d.ui.depth(), 0);
}

TEST(Collection, WorkingCopyThenBackupLeavesBothSetsComplete) {
  Desk d;
  const std::string dat = d.dir.Read("SPINAX.DAT"), inf = d.dir.Read("SPINAX.INF");
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kWorkingCopy, false), 0);
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kBackup, false), 0);
  EXPECT_EQ(d.dir.Read("SPINAX.$AT"), dat);
  EXPECT_EQ(d.dir.Read("SPINAX.$NF"), inf);
  EXPECT_EQ(d.dir.Read("SPINAX.$DX").size(), 1024u);
  EXPECT_EQ(static_cast<uint8_t>(d.dir.Read("SPINAX.$DX")[0]), 0x1E);
  EXPECT_EQ(d.dir.Read("SPINAX.BAK"), dat);
  EXPECT_EQ(d.dir.Read("SPINAX.IN!"), inf);
  EXPECT_EQ(static_cast<uint8_t>(d.dir.Read("SPINAX.ID!")[0]), 0x1E);
  // And the restore brings the collection and its info back.
  d.dir.Write("SPINAX.DAT", dat.substr(0, 66));
  EXPECT_EQ(ui::RestoreCollection(d.ui, d.collection, CopySet::kBackup), 0);
  EXPECT_EQ(d.dir.Read("SPINAX.DAT"), dat);
  EXPECT_EQ(d.dir.Read("SPINAX.INF"), inf);
  EXPECT_EQ(d.info.bitmap()[0], 0x1E);
  EXPECT_TRUE(d.collection.is_open());
}

// The years after 2009 (SPINAX.BLX) go with SPINAX.INF into both sets and
// back out of them; a set made before there were any brings none back.
TEST(Collection, TheCopySetsCarryTheYearsAfter2009) {
  Desk d;
  const auto flowered = [&d](int year, int month) {
    d.info.edit_info() = InfoFields{};
    return d.info.ReadInfoRecord(2).ok() && d.info.info().BloomBit(year, month);
  };
  // A set without them, then plant 2 flowers in May 2027.
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kWorkingCopy, false), 0);
  EXPECT_FALSE(d.dir.Exists("SPINAX.$LX"));
  ASSERT_TRUE(d.info.ReadInfoRecord(2).ok());
  d.info.edit_info().ToggleBloomBit(2027, 5);
  ASSERT_TRUE(d.info.WriteInfoRecord(2).ok());
  const std::string blx = d.dir.Read("SPINAX.BLX");
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kBackup, true), 0);
  EXPECT_EQ(d.dir.Read("SPINAX.BL!"), blx);
  // The flowering taken back again; the backup set restores it.
  ASSERT_TRUE(d.info.ReadInfoRecord(2).ok());
  d.info.edit_info().ToggleBloomBit(2027, 5);
  ASSERT_TRUE(d.info.WriteInfoRecord(2).ok());
  ASSERT_FALSE(flowered(2027, 5));
  EXPECT_EQ(ui::RestoreCollection(d.ui, d.collection, CopySet::kBackup), 0);
  EXPECT_EQ(d.dir.Read("SPINAX.BLX"), blx);
  EXPECT_TRUE(flowered(2027, 5));
  // The working copy was made before: it takes them away.
  EXPECT_EQ(ui::RestoreCollection(d.ui, d.collection, CopySet::kWorkingCopy), 0);
  EXPECT_FALSE(d.dir.Exists("SPINAX.BLX"));
  EXPECT_FALSE(flowered(2027, 5));
  // A backup that empties the info store empties them too.
  EXPECT_EQ(ui::RestoreCollection(d.ui, d.collection, CopySet::kBackup), 0);
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kBackup, false), 0);
  EXPECT_EQ(d.dir.Read("SPINAX.BL!"), blx);
  EXPECT_FALSE(d.dir.Exists("SPINAX.BLX"));
  d.info.DeleteWorkingInfo();
  EXPECT_FALSE(d.dir.Exists("SPINAX.$NF"));
}

TEST(Collection, RestoreWhileDamagedChangesNothing) {
  Desk d;
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kBackup, true), 0);
  d.dir.Write("SPINAX.DAT", "broken");
  d.state.Damaged = true;
  EXPECT_EQ(ui::RestoreCollection(d.ui, d.collection, CopySet::kBackup), 0);
  EXPECT_EQ(d.dir.Read("SPINAX.DAT"), "broken");
}

TEST(Collection, ACopyErrorIsShownAndReported) {
  Desk d;
  d.dir.MakeDir("SPINAX.BAK");  // a directory where the backup should go
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kBackup, true),
            platform::io::kAccessDenied);
  ASSERT_FALSE(d.m.tones().empty());  // the error window's tone
  EXPECT_EQ(d.m.tones().back().duration_ms, 100u);
}

}  // namespace
}  // namespace spx::store

namespace spx::store {
namespace {

TEST(Collection, ReplaceAllWritesTheWholeFileAndKeepsItOpen) {
  Desk d;
  std::vector<PlantRecord> plants;
  ASSERT_EQ(d.collection.ReadAll(&plants), 0);
  ASSERT_EQ(plants.size(), 4u);
  EXPECT_EQ(plants[3].SPEC.str(), "sp. 4");
  std::reverse(plants.begin(), plants.end());
  plants.pop_back();
  ASSERT_EQ(d.collection.ReplaceAll(plants), 0);
  EXPECT_EQ(d.state.RecordCount, 3);
  EXPECT_EQ(d.dir.Read("SPINAX.DAT").size(), 3u * PlantRecord::kSize);
  const store::RecordRead first = d.collection.Read(0);
  ASSERT_EQ(first.result, 0);  // open for browsing again
  EXPECT_EQ(first.plant.SPEC.str(), "sp. 4");
  std::vector<PlantRecord> back;
  ASSERT_EQ(d.collection.ReadAll(&back), 0);
  EXPECT_EQ(back, plants);
}

}  // namespace
}  // namespace spx::store

namespace spx::store {
namespace {

TEST(Collection, NoBackupWithoutMemoryForItsWindowAndTheCallerIsTold) {
  Desk d;
  d.dir.Write("SPINAX.BAK", "old backup");
  d.m.heap.Reset(100);  // not enough for the wait window
  EXPECT_EQ(ui::BackupCollection(d.ui, d.collection, false, CopySet::kBackup, true),
            platform::io::kNotEnoughMemory);
  EXPECT_EQ(d.dir.Read("SPINAX.BAK"), "old backup");
}

}  // namespace
}  // namespace spx::store
