/*
 * Builds and parses dBase tables byte by byte, with one object that is either closed, writing or
 * reading. Writing runs Create, WriteRecord, Finish: records gather in a buffer, go out in large
 * blocks, and the header is stamped once the last of them is in the file. Reading runs Open, then
 * CheckColumns and Field on the descriptors kept in memory, then ReadRecord until it fails. Both
 * directions share the file, the header lengths and the record counter, so Create and Open begin
 * by closing whatever the object held.
 */
#include "store/dbase_table.h"

#include <algorithm>
#include <cstring>

#include "base/pascal_string.h"

namespace spx::store {
namespace {

namespace io = platform::io;
using platform::IoResult;

constexpr size_t kBlock = 32;
constexpr uint32_t kFirstRead = 128;  // the bytes that must be there before anything is believed
constexpr size_t kMaxName = 65;
constexpr uint8_t kTerminator = 0x0D, kEndByte = 0x1A;
constexpr uint8_t kPlainTable = 0x03, kMemoTable = 0x83;
// The header's year byte counts from here.
constexpr int kFirstYear = 1900;
// The word at bytes 14..15 of every descriptor the tables have always
// carried; other readers ignore it, so it is written as it always was.
constexpr uint16_t kDescriptorWord = 0x5193;

uint32_t GetLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Header, descriptors and the closing bytes of a new table (898 bytes for
// the fixed layout), the last of which the first record overwrites.
std::vector<uint8_t> CreationBytes(int last_year) {
  // The vector is one byte longer than the header, so that the end byte of a table without records
  // fits: 897 + 1 for the fixed layout.
  const uint16_t header_length = DbaseHeaderLength(last_year);
  std::vector<uint8_t> out(header_length + 1u, 0);
  out[0] = kPlainTable;
  // The date of a table never closed; Finish stamps today's.
  out[1] = 93;
  out[2] = 3;
  out[3] = 10;
  base::PutLe16(&out[8], header_length);
  base::PutLe16(&out[10], DbaseRecordLength(last_year));
  // The word at descriptor bytes 12..13 starts at 3 and grows by each column's length: 3 for NAME,
  // 28 for SPEC, 53 for KARTE.
  uint16_t running = 3;
  const auto describe = [&](size_t k, const std::string& name, char type, uint8_t length) {
    // Block 0 is the header itself, so column 0 is described at byte 32.
    uint8_t* d = &out[kBlock * (k + 1)];
    // The buffer is zeroed beforehand, so a name shorter than 11 bytes is already followed by the
    // zero at which Field stops.
    std::memcpy(d, name.data(), std::min<size_t>(name.size(), 11));
    d[11] = static_cast<uint8_t>(type);
    base::PutLe16(d + 12, running);
    base::PutLe16(d + 14, kDescriptorWord);
    d[16] = length;
    d[20] = 1;
    running = static_cast<uint16_t>(running + length);
  };
  for (size_t k = 0; k < kDbaseColumns.size(); ++k)
    describe(k, kDbaseColumns[k].name, kDbaseColumns[k].type, kDbaseColumns[k].length);
  for (int year = kDbaseFixedLastYear + 1; year <= last_year; ++year)
    describe(static_cast<size_t>(kDbaseColumnCount + year - kDbaseFixedLastYear - 1), DbaseYearColumn(year), 'C',
             kDbaseYearLength);
  out[header_length - 1u] = kTerminator;
  out[header_length] = kEndByte;
  return out;
}

// Years past the fixed layout, held within 0..89: 1995 and 2000 give 0, 2003 gives 3, 2095 gives
// 89. The range ends at 2089 because two digits would name 2090 BL90 again.
int LaterYears(int last_year) { return std::clamp(last_year, kDbaseFixedLastYear, 2089) - kDbaseFixedLastYear; }

}  // namespace

// The order and lengths are the file format: offsets are summed from them and CheckColumns
// compares by position. The lengths add up to 379, which with the deletion flag makes the 380 of
// kDbaseRecordLength, so a change here must be matched there.
const std::array<DbaseColumn, kDbaseColumnCount> kDbaseColumns = {{
    {"NAME", 'C', 25},   {"SPEC", 'C', 25},    {"KARTE", 'C', 1},   {"ORT1", 'C', 1},   {"ORT2", 'C', 1},
    {"ORT3", 'N', 2},    {"ORT4", 'N', 2},     {"SCHALE", 'N', 2},  {"IDENT", 'N', 4},  {"INFO1", 'C', 40},
    {"INFO2", 'C', 40},  {"INFO3", 'C', 40},   {"INFO4", 'C', 40},  {"BL90", 'C', 12},  {"BL91", 'C', 12},
    {"BL92", 'C', 12},   {"BL93", 'C', 12},    {"BL94", 'C', 12},   {"BL95", 'C', 12},  {"BL96", 'C', 12},
    {"BL97", 'C', 12},   {"BL98", 'C', 12},    {"BL99", 'C', 12},   {"BL00", 'C', 12},  {"CD_NR", 'N', 1},
    {"BILD_NR", 'N', 4}, {"FAMILIE", 'C', 19},
}};

// The two digits are set one by one to keep a leading zero: 2001 gives BL01.
std::string DbaseYearColumn(int year) {
  const int yy = year % 100;
  return std::string("BL") + static_cast<char>('0' + yy / 10) + static_cast<char>('0' + yy % 10);
}

// BL01..BL89 give 2001..2089. BL90..BL99 and BL00 also have the right form but give 0, since they
// belong to the fixed columns.
int DbaseLaterYearOf(const DbaseField& field) {
  const std::string& n = field.name;
  if (n.size() != 4 || n[0] != 'B' || n[1] != 'L' || n[2] < '0' || n[2] > '9' || n[3] < '0' || n[3] > '9')
    return 0;
  if (field.type != 'C' || field.length != kDbaseYearLength || field.decimals != 0) return 0;
  const int yy = (n[2] - '0') * 10 + (n[3] - '0');
  return yy >= 1 && yy <= 89 ? kDbaseFixedLastYear + yy : 0;
}

// Each later year adds one descriptor: for 2003 that is 897 + 3 * 32 = 993.
uint16_t DbaseHeaderLength(int last_year) {
  return static_cast<uint16_t>(kDbaseHeaderLength + kBlock * static_cast<size_t>(LaterYears(last_year)));
}

// Each later year adds 12 bytes: for 2003 that is 380 + 3 * 12 = 416.
uint16_t DbaseRecordLength(int last_year) {
  return static_cast<uint16_t>(kDbaseRecordLength + kDbaseYearLength * LaterYears(last_year));
}

uint16_t DbaseColumnOffset(int k) {
  if (k < 0 || k >= kDbaseColumnCount) return 0;
  uint16_t offset = 1;
  for (int i = 0; i < k; ++i) offset = static_cast<uint16_t>(offset + kDbaseColumns[static_cast<size_t>(i)].length);
  return offset;
}

std::string DbaseColumnBytes(const std::vector<uint8_t>& record, int k) {
  if (k < 0 || k >= kDbaseColumnCount) return {};
  // Both ends are cut to the record. From a record of 30 bytes, SPEC (26..50) yields the 4 bytes
  // 26..29, and KARTE, which starts at 51, yields an empty string.
  const size_t from = std::min<size_t>(DbaseColumnOffset(k), record.size());
  const size_t to = std::min<size_t>(from + kDbaseColumns[static_cast<size_t>(k)].length, record.size());
  return std::string(record.begin() + static_cast<std::ptrdiff_t>(from),
                     record.begin() + static_cast<std::ptrdiff_t>(to));
}

DbaseTable::DbaseTable(platform::DosFs& files) : fs_(files) {}

DbaseTable::~DbaseTable() { Close(); }

// ---------------------------------------------------------------- writing

IoResult DbaseTable::Create(const std::string& name, int last_year) {
  Close();
  // Records can still be waiting here after a Finish that failed on an earlier error, because
  // WritePending then returns without clearing them. They must not get into the new table.
  pending_.clear();
  IoResult r = fs_.BeginReplace(file_, name, 1);
  if (!r.ok()) return r;
  const std::vector<uint8_t> bytes = CreationBytes(last_year);
  r = fs_.Write(file_, bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Steps back over the end byte, so the first record overwrites it. Without records, Finish
  // writes the same byte there again.
  if (r.ok()) r = fs_.Seek(file_, DbaseHeaderLength(last_year));
  if (!r.ok()) {
    // The mode is not yet kWriting, so Close would not abort this replacement; it has to be done
    // here.
    fs_.AbortReplace(file_);
    return r;
  }
  mode_ = Mode::kWriting;
  write_error_ = io::kOk;
  header_length_ = DbaseHeaderLength(last_year);
  record_length_ = DbaseRecordLength(last_year);
  record_count_ = 0;
  counter_ = 1;
  return io::kOk;
}

IoResult DbaseTable::WriteRecord(const std::vector<uint8_t>& record) {
  if (mode_ != Mode::kWriting) return io::kNotOpen;
  if (!write_error_.ok()) return write_error_;
  // A record of another length would shift every record after it.
  if (record.size() != record_length_) {
    write_error_ = io::kWriteError;
    return write_error_;
  }
  // Records go out in blocks: one write per record would cost more than
  // building them.
  pending_.insert(pending_.end(), record.begin(), record.end());
  // Counts records accepted, not records in the file: some may still be in the buffer.
  ++counter_;
  // The block size is a threshold, not a limit. With 380-byte records, 172 of them make 65360
  // bytes and stay buffered; the 173rd brings 65740 and sends them all, so no record is split
  // between two writes.
  if (pending_.size() >= kWriteBlock) return WritePending();
  return io::kOk;
}

IoResult DbaseTable::WritePending() {
  if (pending_.empty() || !write_error_.ok()) return write_error_;
  const IoResult r = fs_.Write(file_, pending_.data(), static_cast<uint32_t>(pending_.size()));
  // Cleared on failure too: the error kept below bars any retry, since how much of the block
  // arrived is not known here.
  pending_.clear();
  if (!r.ok()) write_error_ = r;
  return r;
}

IoResult DbaseTable::Finish(const platform::DateTime& today) {
  if (mode_ != Mode::kWriting) return io::kNotOpen;
  // The buffer must be emptied before the end byte, and both must succeed before the header is
  // stamped, so a count is written only for records that went out.
  IoResult r = WritePending();
  const uint8_t end = kEndByte;
  if (r.ok()) r = fs_.Write(file_, &end, 1);
  // Bytes 1..7 of the header: the date, then the record count. The year
  // byte counts from 1900 (2027 is 127); a year before 1980 would read
  // back as one of the 2000s.
  const int year = std::clamp(today.year, kFirstYear + 80, kFirstYear + 255);
  uint8_t stamp[7] = {static_cast<uint8_t>(year - kFirstYear), static_cast<uint8_t>(today.month),
                      static_cast<uint8_t>(today.day)};
  // The stamp starts at header byte 1, so its index 3 is header byte 4, the record count. After
  // five records the counter is 6 and 5 is stored.
  PutLe32(stamp + 3, counter_ - 1);
  if (r.ok()) r = fs_.Seek(file_, 1);
  if (r.ok()) r = fs_.Write(file_, stamp, sizeof stamp);
  if (r.ok()) {
    r = fs_.CommitReplace(file_);  // removes the new file itself when it fails
  } else {
    fs_.AbortReplace(file_);
  }
  // Set on success and failure alike, so that a later Close or the destructor does not abort the
  // replacement a second time.
  mode_ = Mode::kClosed;
  return r;
}

void DbaseTable::Abandon() {
  pending_.clear();
  if (mode_ != Mode::kWriting) return;
  fs_.AbortReplace(file_);
  mode_ = Mode::kClosed;
}

// ---------------------------------------------------------------- reading

int DbaseTable::Open(const std::string& name) {
  Close();
  if (!fs_.Reset(file_, name.substr(0, kMaxName), 1, platform::OpenMode::kRead).ok())
    return dbase_error::kCannotOpen;
  const int error = ReadHeader();
  if (error != 0) {
    // ReadHeader may have filled in lengths and counts before it failed. Close resets them, and
    // closes the file although the mode was never set to kReading.
    Close();
    return error;
  }
  mode_ = Mode::kReading;
  counter_ = 1;
  return 0;
}

int DbaseTable::ReadHeader() {
  uint32_t size = 0;
  std::array<uint8_t, kFirstRead> first{};
  uint32_t got = 0;
  // A file of 128 bytes or fewer is refused before its header is believed
  // (a table of the layout, empty, is 898).
  if (!fs_.FileSize(file_, &size).ok() || size <= kFirstRead) return dbase_error::kTooShort;
  if (!fs_.Read(file_, first.data(), kFirstRead, &got).ok() || got < kFirstRead) return dbase_error::kTooShort;
  if (first[0] != kPlainTable && first[0] != kMemoTable) return dbase_error::kNotDbase;
  record_count_ = GetLe32(&first[4]);
  header_length_ = base::GetLe16(&first[8]);
  record_length_ = base::GetLe16(&first[10]);
  // Kept for last_update, which takes the date from block 0.
  std::memcpy(blocks_[0].data(), first.data(), kBlock);

  // A header length below 33 declares no field at all.
  const int declared = (static_cast<int>(header_length_) - 1) / 32 - 1;
  // A header of 897 bytes declares 896 / 32 - 1 = 27 fields. This limit also keeps the loop below
  // inside blocks_, which has room for the header and 128 descriptors.
  if (declared > kDbaseMaxFields) return dbase_error::kNotDbase;
  const int fields = std::max(declared, 0);
  // The first read went 128 bytes in, so the file goes back to the first descriptor.
  if (!fs_.Seek(file_, kBlock).ok()) return dbase_error::kCutDescriptors;
  for (int k = 1; k <= fields; ++k) {
    std::array<uint8_t, kBlock>& block = blocks_[static_cast<size_t>(k)];
    if (!fs_.Read(file_, block.data(), kBlock, &got).ok() || got < kBlock) return dbase_error::kCutDescriptors;
  }
  field_count_ = fields;

  uint8_t terminator = 0;
  // The test for 0 comes first because 0 - 1u would wrap to a huge position.
  if (header_length_ == 0 || !fs_.Seek(file_, header_length_ - 1u).ok() ||
      !fs_.Read(file_, &terminator, 1, &got).ok() || got < 1 || terminator != kTerminator)
    return dbase_error::kNoTerminator;
  return 0;  // the terminator read, the file is at the first record
}

platform::DateTime DbaseTable::last_update() const {
  const std::array<uint8_t, kBlock>& header = blocks_[0];
  platform::DateTime date;
  // Byte 127 and byte 27 both give 2027; 93 gives 1993.
  date.year = kFirstYear + header[1] + (header[1] < 80 ? 100 : 0);
  date.month = header[2];
  date.day = header[3];
  return date;
}

int DbaseTable::CheckColumns() const {
  int matches = 0;
  // Only the fixed columns are compared; year columns after them do not affect the level.
  const int limit = std::min(field_count_, kDbaseColumnCount);
  while (matches < limit) {
    const DbaseColumn& want = kDbaseColumns[static_cast<size_t>(matches)];
    const DbaseField have = Field(matches);
    // The first difference ends the count, so a matching column behind a foreign one does not
    // help.
    if (have.name != want.name || have.type != want.type || have.length != want.length || have.decimals != 0) break;
    ++matches;
  }
  if (matches <= 12) return dbase_level::kUnusable;
  if (matches <= 23) return dbase_level::kNames;
  if (matches <= 25) return dbase_level::kFlowering;
  if (matches == 26) return dbase_level::kPhotoCd;
  return dbase_level::kFamily;
}

DbaseField DbaseTable::Field(int k) const {
  if (k < 0 || k >= field_count_) return {};
  const std::array<uint8_t, kBlock>& d = blocks_[static_cast<size_t>(k) + 1];
  DbaseField f;
  // A name that fills all 11 bytes has no zero after it, hence the second bound.
  for (size_t i = 0; i < 11 && d[i] != 0; ++i) f.name.push_back(static_cast<char>(d[i]));
  f.type = static_cast<char>(d[11]);
  f.length = d[16];
  f.decimals = d[17];
  return f;
}

IoResult DbaseTable::ReadRecord(std::vector<uint8_t>* record) {
  record->clear();
  if (mode_ != Mode::kReading) return io::kNotOpen;
  // Records of no bytes would never reach the end of the file.
  if (record_length_ == 0) return io::kReadError;
  record->resize(record_length_);
  uint32_t got = 0;
  IoResult r = fs_.Read(file_, record->data(), record_length_, &got);
  // After the last record of a finished table only the end byte is left, so the next read gets 1
  // byte and ends here, with the counter unchanged.
  if (r.ok() && got < record_length_) r = io::kReadError;
  if (!r.ok()) {
    record->clear();
    return r;
  }
  ++counter_;
  return io::kOk;
}

void DbaseTable::Close() {
  // Comes before the plain close, so that an unfinished table is aborted and does not replace its
  // target.
  if (mode_ == Mode::kWriting) Abandon();
  if (file_.is_open()) (void)fs_.Close(file_);  // read only: nothing to lose
  mode_ = Mode::kClosed;
  field_count_ = 0;
  header_length_ = record_length_ = 0;
  record_count_ = 0;
  counter_ = 0;
}

}  // namespace spx::store
