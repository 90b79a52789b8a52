/*
 * Keeps plant records in a scratch file addressed by zero-based index, with count_ in memory
 * deciding which entries exist. Create comes first: it opens the file and sets count_ to 0. Append
 * then lengthens the list, Read and Write work on entries below count_, and Remove or the
 * destructor closes the file.
 */
#include "store/list_file.h"

namespace spx::store {

namespace io = platform::io;
using platform::IoResult;

ListFile::~ListFile() {
  if (file_.is_open()) (void)fs_.Close(file_);  // the list is scratch: nothing to keep
}

IoResult ListFile::Create() {
  if (file_.is_open()) (void)fs_.Close(file_);  // rebuilt from the start
  count_ = 0;
  return fs_.Rewrite(file_, kName, PlantRecord::kSize);
}

void ListFile::Remove() {
  if (file_.is_open()) (void)fs_.Close(file_);  // only its removal matters now
  count_ = 0;
  if (fs_.Exists(kName)) (void)fs_.Erase(kName);  // a list left behind harms nothing: the next opening truncates it
}

IoResult ListFile::Read(int index, PlantRecord* r) {
  if (index < 0 || index >= count_) return io::kReadError;
  if (const IoResult s = fs_.Seek(file_, static_cast<uint32_t>(index)); !s.ok()) return s;
  uint8_t bytes[PlantRecord::kSize];
  if (const IoResult e = fs_.Read(file_, bytes, 1); !e.ok()) return e;
  *r = PlantRecord::Decode(bytes);
  return io::kOk;
}

IoResult ListFile::ReadAll(std::vector<PlantRecord>* entries) {
  entries->clear();
  // An empty list succeeds without touching the file, with the caller's vector already cleared.
  if (count_ == 0) return io::kOk;
  if (const IoResult s = fs_.Seek(file_, 0); !s.ok()) return s;
  std::vector<uint8_t> bytes(static_cast<size_t>(count_) * PlantRecord::kSize);
  if (const IoResult e = fs_.Read(file_, bytes.data(), static_cast<uint32_t>(count_)); !e.ok()) return e;
  entries->reserve(static_cast<size_t>(count_));
  for (size_t at = 0; at < bytes.size(); at += PlantRecord::kSize) entries->push_back(PlantRecord::Decode(&bytes[at]));
  return io::kOk;
}

IoResult ListFile::Write(int index, const PlantRecord& r) {
  // Write only replaces entries: an index equal to count_ is refused, and growth goes through
  // Append.
  if (index < 0 || index >= count_) return io::kWriteError;
  if (const IoResult s = fs_.Seek(file_, static_cast<uint32_t>(index)); !s.ok()) return s;
  const auto bytes = r.Bytes();
  return fs_.Write(file_, bytes.data(), 1);
}

IoResult ListFile::Append(const std::vector<PlantRecord>& records) {
  if (records.empty()) return io::kOk;
  // Positions by count_, not by the file's size, so anything beyond the counted records is
  // overwritten.
  if (const IoResult s = fs_.Seek(file_, static_cast<uint32_t>(count_)); !s.ok()) return s;
  std::vector<uint8_t> bytes;
  bytes.reserve(records.size() * PlantRecord::kSize);
  for (const PlantRecord& r : records) {
    const auto b = r.Bytes();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  uint32_t done = 0;
  const IoResult w = fs_.Write(file_, bytes.data(), static_cast<uint32_t>(records.size()), &done);
  // Counted before the result is checked, so records written ahead of a failure stay in the list:
  // with 10 entries, appending 3 with done = 2 leaves 12 and returns an error.
  count_ += static_cast<int>(done);
  if (!w.ok()) return w;
  return done == records.size() ? IoResult(io::kOk) : IoResult(io::kWriteError);
}

}  // namespace spx::store
