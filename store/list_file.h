// spinax.lst: the list screen's copy of the plants a selection took, in
// collection order, 66-byte records; bit 14 of IDENT is the mark. It lives
// while the list screen is open (the printing and the export read the
// marked entries from it) and is deleted when the screen closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "store/plant_record.h"

namespace spx::store {

class ListFile {
 public:
  static constexpr char kName[] = "spinax.lst";

  explicit ListFile(platform::DosFs& files) : fs_(files) {}
  ~ListFile();
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // Empty and open (a file a killed run left is overwritten).
  platform::IoResult Create();
  // Closes and deletes the file; nothing to do when it is not there.
  void Remove();
  bool is_open() const { return file_.is_open(); }

  int count() const { return count_; }
  platform::IoResult Read(int index, PlantRecord* r);
  // Every entry in one read, in list order.
  platform::IoResult ReadAll(std::vector<PlantRecord>* entries);
  platform::IoResult Write(int index, const PlantRecord& r);
  // Appends records in one write; io::kWriteError for a short write.
  platform::IoResult Append(const std::vector<PlantRecord>& records);

  static bool Marked(const PlantRecord& r) { return (r.IDENT & PlantRecord::kMarkBit) != 0; }
  static void SetMark(PlantRecord& r, bool on) {
    r.IDENT = static_cast<uint16_t>(on ? r.IDENT | PlantRecord::kMarkBit : r.IDENT & ~PlantRecord::kMarkBit);
  }

 private:
  platform::DosFs& fs_;
  platform::DosFile file_;
  int count_ = 0;
};

}  // namespace spx::store
