// The collection file SPINAX.DAT with its two copy sets: the backup
// (SPINAX.BAK, .ID!, .IN!) and the working copy (SPINAX.$AT, .$DX, .$NF).
// Nothing here draws: the callers show the wait window and the errors
// (ui/collection_windows.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/state.h"
#include "platform/dos_files.h"
#include "platform/io_result.h"
#include "store/info_files.h"
#include "store/plant_record.h"

namespace spx::store {

// Which copy set a backup or restore works on.
enum class CopySet { kBackup, kWorkingCopy };

class Collection {
 public:
  static constexpr const char* kFile = "SPINAX.DAT";
  static constexpr const char* kBackup = "SPINAX.BAK";
  static constexpr const char* kWorkingCopy = "SPINAX.$AT";

  Collection(platform::Machine& machine, base::State& state, InfoFiles& info)
      : machine_(machine), state_(state), info_(info) {}

  // SPINAX.DAT with a record size (1 for the size test, 66 to browse).
  platform::IoResult Open(uint16_t record_size);
  void Close();
  bool is_open() const { return file_.is_open(); }
  platform::DosFile& file() { return file_; }

  // Pulls CurrentIndex back onto the last record; true when it had to.
  bool ClampCurrentIndex();
  // Reads the plant at CurrentIndex into the shared buffer; an index before
  // the first record reads nothing.
  platform::IoResult ReadCurrentRecord();
  PlantRecord current;

  // Copies the collection file to a set, and with_info_files the info
  // store too (its bitmap and SPINAX.INF). keep_info_a and keep_info_b
  // both false with the backup set empties the info store afterwards.
  platform::IoResult BackupCollection(bool keep_info_a, CopySet set, bool keep_info_b,
                                      bool with_info_files);
  // Copies a set back over the collection (and with_info_files the info
  // store), then opens SPINAX.DAT for browsing again. Nothing is copied
  // while the collection is damaged.
  platform::IoResult RestoreCollection(CopySet set, bool with_info_files);

 private:
  platform::Machine& machine_;
  base::State& state_;
  InfoFiles& info_;
  platform::DosFile file_;
};

}  // namespace spx::store
