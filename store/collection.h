// The collection file SPINAX.DAT with its two copy sets: the backup
// (SPINAX.BAK, .ID!, .IN!) and the working copy (SPINAX.$AT, .$DX, .$NF).
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"
#include "platform/dos_files.h"
#include "store/info_files.h"
#include "store/plant_record.h"

namespace spx::ui {
class Ui;
}

namespace spx::store {

class Collection {
 public:
  static constexpr const char* kFile = "SPINAX.DAT";
  static constexpr const char* kBackup = "SPINAX.BAK";
  static constexpr const char* kWorkingCopy = "SPINAX.$AT";

  Collection(platform::Machine& machine, core::State& state, InfoFiles& info)
      : machine_(machine), state_(state), info_(info) {}

  // SPINAX.DAT with a record size (1 for the size test, 66 to browse).
  int Open(uint16_t record_size);
  void Close();
  bool is_open() const { return file_.is_open(); }
  platform::DosFile& file() { return file_; }

  // Reads the plant at CurrentIndex into the shared buffer, first pulling
  // CurrentIndex back onto the last record (with a short tone).
  bool ReadCurrentRecord(ui::Ui& ui);
  // Writes the shared buffer back at CurrentIndex.
  int WriteCurrentRecord();
  PlantRecord current;

  // Copies the three data files to a set; error code in last_error.
  void BackupCollection(ui::Ui& ui, bool keep_info_a, bool to_working_copy, bool keep_info_b);
  void RestoreCollection(ui::Ui& ui, bool from_working_copy);
  int last_error = 0;

 private:
  platform::Machine& machine_;
  core::State& state_;
  InfoFiles& info_;
  platform::DosFile file_;
};

}  // namespace spx::store
