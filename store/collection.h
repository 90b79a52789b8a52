// The collection file SPINAX.DAT with its two copy sets: the backup
// (SPINAX.BAK, .ID!, .IN!) and the working copy (SPINAX.$AT, .$DX, .$NF).
// Nothing here draws: the callers show the wait window and the errors
// (ui/collection_windows.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/state.h"
#include "platform/dos_files.h"
#include "platform/io_result.h"
#include "store/info_files.h"
#include "store/plant_record.h"

namespace spx::store {

// Which copy set a backup or restore works on. kBackupInfo is the info
// store of the backup set alone: the import that makes a new collection
// in place of an unusable one has no collection file to keep.
enum class CopySet { kBackup, kWorkingCopy, kBackupInfo };

// A plant read from the collection file, or why it could not be.
struct [[nodiscard]] RecordRead {
  platform::IoResult result;
  PlantRecord plant;
  bool ok() const { return result.ok(); }
};

class Collection {
 public:
  static constexpr const char* kFile = "SPINAX.DAT";
  static constexpr const char* kBackup = "SPINAX.BAK";
  static constexpr const char* kWorkingCopy = "SPINAX.$AT";
  // Present while a restore of the whole set is under way; it names the
  // set, so that a start after a killed run finishes the restore.
  static constexpr const char* kRestoreMark = "SPINAX.$RS";

  Collection(platform::Machine& machine, base::State& state, InfoFiles& info)
      : machine_(machine), state_(state), info_(info) {}

  // SPINAX.DAT with a record size (1 for the size test, 66 to browse).
  platform::IoResult Open(uint16_t record_size);
  void Close();
  bool is_open() const { return file_.is_open(); }
  platform::DosFile& file() { return file_; }

  // The plant at a 0-based position; a position before the first record
  // reads nothing.
  RecordRead Read(int16_t index);
  // One plant written in place at a 0-based position, as the format has it.
  platform::IoResult Write(int16_t index, const PlantRecord& plant);

  // The plant the screen shows: read by ui::ReadCurrentRecord, changed in
  // place by the record form and the dictionary window, written with Write.
  const PlantRecord& current() const { return current_; }
  PlantRecord& edit_current() { return current_; }
  void set_current(const PlantRecord& plant) { current_ = plant; }

  // Every plant of SPINAX.DAT in file order (the file open with 66-byte
  // records).
  platform::IoResult ReadAll(std::vector<PlantRecord>* records);
  // Replaces SPINAX.DAT by these plants, crash-safe: the new file is
  // written beside the old one and renamed over it only when complete, so
  // a failure or a kill leaves the old file as it was. SPINAX.DAT is open
  // for browsing again afterwards, and RecordCount follows the new count.
  platform::IoResult ReplaceAll(const std::vector<PlantRecord>& records);
  // How often this run put a new SPINAX.DAT in place (replaced or restored):
  // a position in the file means the same plant while it stays the same.
  uint32_t rewrites() const { return rewrites_; }

  // The info numbers the plants carry, as a bitmap like SPINAX.IDX's
  // (numbers beyond it left out); the file open with 66-byte records.
  platform::IoResult UsedInfoNumbers(InfoFiles::Bitmap* used);

  // Copies the collection file to a set, and with_info_files the info
  // store too (its bitmap and SPINAX.INF). keep_info_a and keep_info_b
  // both false with the backup set empties the info store afterwards.
  platform::IoResult BackupCollection(bool keep_info_a, CopySet set, bool keep_info_b,
                                      bool with_info_files);
  // Copies a set back over the collection (and with_info_files the info
  // store), then opens SPINAX.DAT for browsing again. Nothing is copied
  // while the collection is damaged, except the info store of kBackupInfo,
  // which a failed import at start-up takes back so that no note is lost. A restore of all three files is
  // marked as under way from before the first is replaced until the last
  // one is, and a failed one stays marked.
  platform::IoResult RestoreCollection(CopySet set, bool with_info_files);
  // The set of a restore a killed or failed run left unfinished; nothing
  // when there is none (or its set is gone, when the mark is dropped).
  std::optional<CopySet> PendingRestore();
  // A mark naming no set was dropped by PendingRestore since the last call:
  // the caller tells the collector once.
  bool TakeRefusedMark() { return std::exchange(mark_refused_, false); }
  // SPINAX.DAT opens and holds a whole number of plants, at least one and
  // no more than the count can hold (the start-up's test).
  bool Usable();
  void ClearRestoreMark();

 private:
  platform::Machine& machine_;
  base::State& state_;
  InfoFiles& info_;
  platform::DosFile file_;
  PlantRecord current_;
  bool mark_refused_ = false;
  uint32_t rewrites_ = 0;
};

}  // namespace spx::store
