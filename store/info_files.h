// The plants' info records (SPINAX.INF), their flowering from 2010 on
// (SPINAX.BLX, see LaterBloomRecord) and the bitmap of the numbers in use
// (SPINAX.IDX), which stays in memory while the program runs and is
// written back at its end.
//
// SPINAX.BLX is made with the first flowering after 2009 that is written;
// an installation of the earlier layout has none and reads as before. A
// file without the layout's first record is damaged: it is not read, the
// collector is told (LaterBloomDamaged), and the first write after 2009
// keeps it as SPINAX.BL~ and starts a new one. Only years after 2009 are
// lost so, never the notes in SPINAX.INF.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/heap.h"
#include "store/info_record.h"

namespace spx::store {

// The result of NewInfoRecord when every number is taken.
constexpr int kNoFreeInfoNumber = 65520;
constexpr int kHighestCheckedNumber = 8184;

// What checking the info files against the collection did.
struct InfoCheck {
  bool bitmap_repaired = false;  // set from the plants' numbers, which it disagreed with
  bool copy_kept = false;        // SPINAX.INF kept as SPINAX.IN~ before a cut or a rebuild
  bool rebuild = false;          // the records are to be rebuilt from the collection
};

class InfoFiles {
 public:
  static constexpr size_t kBitmapSize = 1024;
  using Bitmap = std::array<uint8_t, kBitmapSize>;
  // Whether the bitmap has a place for plant number n (below 8192): a
  // damaged record may carry a number up to 16383, which keeps no notes.
  static constexpr bool HoldsNumber(uint16_t n) { return n < kBitmapSize * 8; }

  explicit InfoFiles(platform::DosFs& files) : files_(files) {}
  ~InfoFiles();

  // Opens or creates the two files, the bitmap first, then the records.
  // valid is cleared when one had to be created, so that the start-up
  // rebuilds them from the collection. The bitmap gives
  // io::kWriteProtected when another run holds it; either gives
  // io::kWriteError when it cannot be created.
  platform::IoResult OpenBitmap(bool* valid);
  platform::IoResult OpenRecords(bool* valid);
  // Both, the first failure returned.
  platform::IoResult Open(bool* valid);

  // Brings the files in line with the numbers the collection's plants carry
  // (used), once the collection is open: a bitmap that disagrees is set
  // from them; records past the highest plant are cut; a file shorter than
  // its plants, or one that had to be created, clears valid (the start-up
  // rebuilds). Before a cut or a rebuild the file is kept as SPINAX.IN~; if
  // that copy cannot be made, nothing is changed and valid is set again.
  platform::IoResult CheckAgainst(const Bitmap& used, platform::Heap& heap, bool* valid, InfoCheck* check);
  static constexpr const char* kKeptCopy = "SPINAX.IN~";
  // Writes the bitmap back and closes the files.
  void Close();
  static constexpr const char* kLaterBloomFile = "SPINAX.BLX";
  static constexpr const char* kLaterBloomKept = "SPINAX.BL~";
  // Its copies in the backup set and the working copy.
  static constexpr const char* kLaterBloomBackup = "SPINAX.BL!";
  static constexpr const char* kLaterBloomWorkingCopy = "SPINAX.$LX";
  // SPINAX.BLX is there but is not of the layout: its years are not read.
  bool LaterBloomDamaged() const { return later_damaged_; }
  bool is_open() const { return inf_.is_open(); }

  // The default fourth note line of a new record (from the text table).
  void SetDefaultInfo4(const std::string& text) { default_info4_ = text; }

  // The info buffer: the notes of the plant read last (ReadInfoRecord),
  // changed in place by the windows that edit them and written back with
  // WriteInfoRecord.
  const InfoFields& info() const { return info_; }
  InfoFields& edit_info() { return info_; }

  // Record n into the shared buffer, its years after 2009 with it;
  // io::kReadError for number 0 or a record that carries another number.
  platform::IoResult ReadInfoRecord(uint16_t n);
  // The shared buffer as record n: its years after 2009 to SPINAX.BLX
  // first, then the record to SPINAX.INF (see LaterBloomRecord).
  platform::IoResult WriteInfoRecord(uint16_t n);
  platform::IoResult ClearInfoRecord(uint16_t n);
  // Marks n used; the file grows with empty records up to n. A number the
  // bitmap does not hold is refused (io::kWriteError), never used, and
  // freeing it does nothing.
  platform::IoResult UseInfoSlot(uint16_t n);
  void FreeInfoSlot(uint16_t n);
  bool InfoSlotUsed(uint16_t n) const;
  // The lowest free number in *n, its record cleared; kNoFreeInfoNumber
  // when all are taken, else the I/O result of clearing it.
  platform::IoResult NewInfoRecord(uint16_t* n);
  uint16_t HighestInfoBound() const;
  void DeleteWorkingInfo();

  Bitmap& bitmap() { return bitmap_; }
  const Bitmap& bitmap() const { return bitmap_; }
  platform::IoResult WriteBitmap();  // to SPINAX.IDX at position 0
  // SPINAX.INF (and SPINAX.BLX) are closed around copies of them and
  // reopened afterwards.
  void CloseInf();
  platform::IoResult ReopenInf();
  int info_bytes_per_plant() const { return info_bytes_per_plant_; }
  // A record with its own number n and empty fields.
  InfoRecord EmptyRecord(uint16_t n) const;

 private:
  friend class InfoScan;
  platform::IoResult KeepCopy(platform::Heap& heap);
  void OpenLaterBloom();
  platform::IoResult CreateLaterBloom();
  platform::IoResult WriteRecord(uint16_t n, const InfoFields& fields);

  platform::DosFs& files_;
  platform::DosFile idx_, inf_, blx_;
  bool later_damaged_ = false;
  Bitmap bitmap_{};
  InfoFields info_;
  std::string default_info4_;
  int info_bytes_per_plant_ = 0;
};

// The info records as a scan over the whole collection reads them: the file
// is read in large blocks, each block once, so that a scan costs a few reads
// rather than one a plant, in whatever order the plants' numbers come.
// Nothing may write the info file while a scan reads it.
class InfoScan {
 public:
  explicit InfoScan(InfoFiles& info) : info_(info) {}
  // As InfoFiles::ReadInfoRecord: record n into the shared info buffer.
  platform::IoResult Read(uint16_t n);

 private:
  static constexpr uint32_t kBlockRecords = 512;
  InfoFiles& info_;
  uint32_t records_ = 0;
  bool sized_ = false;
  std::vector<uint8_t> bytes_;   // the file, block by block as read
  std::vector<bool> loaded_;     // which blocks are in bytes_
  // SPINAX.BLX the same way (its first record, the layout's, left out).
  uint32_t later_records_ = 0;
  std::vector<uint8_t> later_bytes_;
  std::vector<bool> later_loaded_;
};

}  // namespace spx::store
