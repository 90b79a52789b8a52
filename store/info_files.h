// The plants' info records (SPINAX.INF) and the bitmap of the numbers in
// use (SPINAX.IDX), which stays in memory while the program runs and is
// written back at its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos_files.h"
#include "store/info_record.h"

namespace spx::store {

constexpr uint16_t kNoFreeInfoNumber = 65520;
constexpr int kHighestCheckedNumber = 8184;

class InfoFiles {
 public:
  static constexpr size_t kBitmapSize = 1024;
  using Bitmap = std::array<uint8_t, kBitmapSize>;

  explicit InfoFiles(platform::DosFs& files) : files_(files) {}
  ~InfoFiles();

  enum class OpenResult { kOk, kDoubleAccess, kCannotCreateIdx, kCannotCreateInf };
  // Opens or creates both files and checks them against each other.
  // valid is cleared when they had to be created or do not agree, so that
  // the start-up rebuilds them from the collection.
  OpenResult Open(bool* valid);
  // Writes the bitmap back and closes both files.
  void Close();
  bool is_open() const { return inf_.is_open(); }

  // The default fourth note line of a new record (from the text table).
  void SetDefaultInfo4(const std::string& text) { default_info4_ = text; }

  // The shared info buffer.
  InfoFields info;

  bool ReadInfoRecord(uint16_t n);
  bool WriteInfoRecord(uint16_t n);
  int ClearInfoRecord(uint16_t n);
  int UseInfoSlot(uint16_t n);
  void FreeInfoSlot(uint16_t n);
  bool InfoSlotUsed(uint16_t n) const;
  // The lowest free number in *n, its record cleared; kNoFreeInfoNumber
  // when all are taken, else the I/O result of clearing it.
  uint16_t NewInfoRecord(uint16_t* n);
  uint16_t HighestInfoBound() const;
  void DeleteWorkingInfo();

  Bitmap& bitmap() { return bitmap_; }
  const Bitmap& bitmap() const { return bitmap_; }
  int WriteBitmap();  // to SPINAX.IDX at position 0
  // SPINAX.INF is closed around copies of it and reopened afterwards.
  void CloseInf();
  int ReopenInf();
  int info_bytes_per_plant() const { return info_bytes_per_plant_; }
  // A record with its own number n and empty fields.
  InfoRecord EmptyRecord(uint16_t n) const;

 private:
  platform::DosFs& files_;
  platform::DosFile idx_, inf_;
  Bitmap bitmap_{};
  std::string default_info4_;
  int info_bytes_per_plant_ = 0;
};

}  // namespace spx::store
