// The dBase III table of the data exchange: one fixed layout of 27 columns,
// written by the export and read back by the import (and by any program
// that reads dBase tables).
//
// A table is a 32-byte header (0x03, the date of the last change: years
// since 1900, month, day; the record count, the header and record
// lengths, little endian), one 32-byte descriptor per column, the
// terminator 0x0D, then the records (a deletion flag byte, a space, and
// the fields one after another without separators) and the end byte 0x1A.
//
// A table is written beside its target and takes its place only when
// finished, so a failed or killed export leaves the old file as it was.
// Reading trusts nothing in the file: every length and count comes from
// the bytes, and a record the file does not hold is an error.
//
// Nothing here draws: the export and the import tell the collector.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/machine.h"

namespace spx::store {

struct DbaseColumn {
  const char* name;
  char type;  // 'C' character, 'N' numeric (no decimals)
  uint8_t length;
};
// The 27 columns in order (NAME, SPEC, KARTE, ORT1, ORT2, ORT3, ORT4,
// SCHALE, IDENT, INFO1..INFO4, BL90..BL99, BL00, CD_NR, BILD_NR, FAMILIE).
constexpr int kDbaseColumnCount = 27;
extern const std::array<DbaseColumn, kDbaseColumnCount> kDbaseColumns;
constexpr uint16_t kDbaseHeaderLength = 897, kDbaseRecordLength = 380;
// A dBase III table has at most this many fields; the descriptor table holds them.
constexpr int kDbaseMaxFields = 128;

// The flowering from 2001 on follows the 27 columns, a column a year of the
// same kind as BL90..BL00 (12 characters '0'/'1'): BL01, BL02, ... up to
// the table's last year, so that the 27 stay where they always were and a
// reader of the fixed layout still finds them.
constexpr int kDbaseFixedLastYear = 2000;
constexpr uint8_t kDbaseYearLength = 12;
// The column name of flowering year 1990..2089: "BL" and its last two digits.
std::string DbaseYearColumn(int year);
// Header and record length of a table whose years run to last_year (2000:
// the fixed layout).
uint16_t DbaseHeaderLength(int last_year);
uint16_t DbaseRecordLength(int last_year);

// Where column k (0-based) starts in a record: byte 0 is the deletion flag,
// so NAME starts at 1 and FAMILIE at 361. k outside 0..26 gives 0.
uint16_t DbaseColumnOffset(int k);
// The bytes of column k in a record, cut to what the record holds (a record
// of a damaged table may be shorter than the columns); empty for a k
// outside 0..26.
std::string DbaseColumnBytes(const std::vector<uint8_t>& record, int k);

// The error codes of opening a table for reading. A header that declares
// more than 128 fields is no dBase III table: kNotDbase.
namespace dbase_error {
constexpr int kCannotOpen = 1, kNotDbase = 2, kTooShort = 4, kNoTerminator = 5, kCutDescriptors = 6;
}  // namespace dbase_error

// The import levels CheckColumns gives: how much of the collection's data
// a table holds, from its leading columns that match the layout.
namespace dbase_level {
constexpr int kUnusable = 0;   // fewer than NAME .. INFO4
constexpr int kNames = 1;      // NAME .. INFO4
constexpr int kFlowering = 2;  // and BL90 .. BL99 (BL00 too or not)
constexpr int kPhotoCd = 3;    // and CD_NR, BILD_NR
constexpr int kFamily = 4;     // and FAMILIE: the whole layout
}  // namespace dbase_level

// One field of an opened table as its descriptor says.
struct DbaseField {
  std::string name;   // descriptor bytes 0..10 up to the first zero byte
  char type = 0;      // byte 11
  uint8_t length = 0;  // byte 16
  uint8_t decimals = 0;  // byte 17
  friend bool operator==(const DbaseField&, const DbaseField&) = default;
};
// The year a year column of that name and kind holds, 2001..2089; 0 for
// any other field.
int DbaseLaterYearOf(const DbaseField& field);

// One table at a time, written or read.
class DbaseTable {
 public:
  explicit DbaseTable(platform::DosFs& files);
  ~DbaseTable();  // an unfinished written table is abandoned (its target untouched)
  DbaseTable(const DbaseTable&) = delete;
  DbaseTable& operator=(const DbaseTable&) = delete;

  // --- writing (the export) ---
  // A new table in the place of `name`: header, the 27 descriptors and
  // 0x0D 0x1A as creation writes them, positioned at the first record with
  // the record counter at 1. The bytes go to a hidden file beside the
  // target, which takes the target's place only in Finish. Whatever the
  // object held before is closed (an unfinished table abandoned).
  // last_year after 2000 adds its year columns (DbaseYearColumn).
  platform::IoResult Create(const std::string& name, int last_year = kDbaseFixedLastYear);
  // One record of record_length() bytes at the current position; the
  // counter goes up by one. A record of another length is refused with
  // 101. After a failed write the table can only be abandoned: every later
  // write and Finish give the same error and the target stays as it was.
  platform::IoResult WriteRecord(const std::vector<uint8_t>& record);
  // The closing: the end byte 0x1A after the last record, the date (the
  // years since 1900, as dBase readers count them, within 1980..2155;
  // month; day) and the record count (counter - 1) stamped into the
  // header; then the file takes the target's place. On any error the new
  // file is gone and the target as it was. The table is closed after.
  platform::IoResult Finish(const platform::DateTime& today);
  // Gives up an unfinished written table: the target stays as it was.
  void Abandon();

  // --- reading (the import) ---
  // 0 or a dbase_error code; positioned at the first record, counter 1.
  // The name is cut to 65 characters, as DOS names were.
  int Open(const std::string& name);
  // The import level 0..4 (dbase_level) of the opened table: descriptors
  // 1, 2, ... compared with the layout (name exactly, type, length, no
  // decimals) until the first that differs.
  int CheckColumns() const;
  int field_count() const { return field_count_; }
  // Field k (0-based) of the opened table; an empty field for k outside
  // 0 .. field_count() - 1.
  DbaseField Field(int k) const;
  uint16_t header_length() const { return header_length_; }
  uint16_t record_length() const { return record_length_; }
  uint32_t record_count() const { return record_count_; }
  // The date of the last change (year, month, day). Tables exported before
  // held the year mod 100, so a year byte below 80 is one of the 2000s.
  platform::DateTime last_update() const;
  // 1 + the records read (or written) so far.
  uint32_t record_counter() const { return counter_; }
  // The next record_length() bytes; the counter goes up by one. A record
  // the file does not hold whole (the end of the file), or a record length
  // of 0, gives 100 and an empty record, so a caller that reads up to a
  // damaged count stops at the end of the file.
  platform::IoResult ReadRecord(std::vector<uint8_t>* record);
  // Closes the read table (and abandons an unfinished written one).
  void Close();

  bool writing() const { return mode_ == Mode::kWriting; }
  bool reading() const { return mode_ == Mode::kReading; }

 private:
  enum class Mode { kClosed, kWriting, kReading };
  int ReadHeader();

  platform::DosFs& fs_;
  platform::DosFile file_;
  Mode mode_ = Mode::kClosed;
  platform::IoResult write_error_;
  // Written records not yet in the file, sent a block at a time.
  platform::IoResult WritePending();
  static constexpr size_t kWriteBlock = 65472;
  std::vector<uint8_t> pending_;
  // Block 0 the first 32 bytes of the file, blocks 1.. the descriptors.
  std::array<std::array<uint8_t, 32>, kDbaseMaxFields + 1> blocks_{};
  int field_count_ = 0;
  uint16_t header_length_ = 0;
  uint16_t record_length_ = 0;
  uint32_t record_count_ = 0;
  uint32_t counter_ = 0;
};

}  // namespace spx::store
