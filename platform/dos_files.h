// Files, directories and drives as DOS presents them, on the host's file
// system.
//
// Names are DOS names in CP437 with '\' as the separator and an optional
// drive letter. Each drive letter maps to a host directory: C: is the home
// directory unless SPINAX_DRIVE_C names another, any letter X can be set with
// SPINAX_DRIVE_X, and Z: is the host's root unless set otherwise, so that
// every host directory has a DOS name. Each component resolves without
// regard to case, as on DOS; a new file gets the name as given.
//
// Every operation returns a DOS-style I/O result: 0 success, 2 file not
// found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid
// handle, 15 invalid drive, 18 no more files, 100 disk read error (short
// read), 101 disk write error (disk full, short write), 103 file not open,
// 150 disk is write protected, 152 drive not ready.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/io_result.h"

namespace spx::platform {

namespace io {
constexpr int kOk = 0, kFileNotFound = 2, kPathNotFound = 3, kTooManyFiles = 4;
constexpr int kAccessDenied = 5, kInvalidHandle = 6, kNotEnoughMemory = 8, kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18, kReadError = 100, kWriteError = 101;
constexpr int kNotOpen = 103, kWriteProtected = 150, kDriveNotReady = 152;
}  // namespace io

// File attributes of find first/next.
namespace attr {
constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04;
constexpr uint8_t kVolumeId = 0x08, kDirectory = 0x10, kArchive = 0x20;
constexpr uint8_t kAnyFile = 0x3F;
}  // namespace attr

// DOS's packed file time stamp, unpacked.
struct FileTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

enum class OpenMode { kRead, kWrite, kReadWrite };

// One open file with the record size it was opened with (1 for byte files).
class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  uint16_t record_size() const { return record_size_; }
  const std::string& dos_name() const { return dos_name_; }

 private:
  friend class DosFs;
  int fd_ = -1;
  uint16_t record_size_ = 1;
  std::string dos_name_;
  std::string host_path_;
  std::string replace_target_;  // host path the file will replace, if any
};

struct SearchRec {
  std::string name;  // name of the entry as the host spells it, in CP437
  uint8_t attributes = 0;
  uint32_t size = 0;
  FileTime time;
  // Search state.
  std::vector<std::string> pending;
  std::string host_dir;
  uint8_t wanted = 0;
  std::string pattern;
};

class DosFs {
 public:
  using Env = std::map<std::string, std::string>;
  explicit DosFs(const Env& env);
  ~DosFs();

  // --- names ---
  // Host path of a DOS name. With for_create, the last component may be
  // missing (it is then used as given); a missing directory on the way
  // gives 3, a missing last component without for_create gives 2, an
  // unmapped drive 15.
  IoResult ToHostPath(const std::string& dos_name, bool for_create, std::string* host) const;
  // DOS name of a host path (drive with the longest matching mapping).
  std::optional<std::string> ToDosPath(const std::string& host_path) const;
  // Absolute DOS form of a name: drive, root, "." and ".." resolved.
  std::string FullDosName(const std::string& dos_name) const;

  // --- drives and directories ---
  char current_drive() const { return current_drive_; }
  // Current directory of a drive (0 current, 1 A:, 2 B:, ...) in DOS form,
  // "C:\SPINDEX"; empty for an unmapped drive.
  std::string GetDir(int drive = 0) const;
  IoResult ChDir(const std::string& dos_name);
  IoResult MkDir(const std::string& dos_name);
  IoResult RmDir(const std::string& dos_name);
  bool DriveMapped(char letter) const;
  std::string DriveRoot(char letter) const;  // host directory, "" if unmapped
  // Free and total bytes of a drive (0 current, 1 A:, ...); -1 when unmapped.
  int64_t DiskFree(int drive) const;
  int64_t DiskSize(int drive) const;

  // --- files ---
  IoResult Reset(DosFile& f, const std::string& name, uint16_t record_size,
            OpenMode mode = OpenMode::kReadWrite);
  IoResult Rewrite(DosFile& f, const std::string& name, uint16_t record_size);
  IoResult Close(DosFile& f);
  // Record positions and counts are in records of the file's record size.
  IoResult Seek(DosFile& f, uint32_t record);
  IoResult FilePos(const DosFile& f, uint32_t* record) const;
  IoResult FileSize(const DosFile& f, uint32_t* records) const;
  // Reads or writes `count` records. With `done` the number transferred is
  // stored and a short transfer is no error; without it a short read gives
  // 100 and a short write 101.
  IoResult Read(DosFile& f, void* buffer, uint32_t count, uint32_t* done = nullptr);
  IoResult Write(DosFile& f, const void* buffer, uint32_t count, uint32_t* done = nullptr);
  // Cuts the file at the current position.
  IoResult Truncate(DosFile& f);
  // Makes sure what was written is on the medium.
  IoResult Flush(DosFile& f);
  IoResult GetFTime(const DosFile& f, FileTime* time) const;

  IoResult Erase(const std::string& name);
  IoResult Rename(const std::string& old_name, const std::string& new_name);
  bool Exists(const std::string& name) const;

  // A file written in the place of another: the bytes go to a new hidden
  // file beside the target, which takes the target's place on commit (the
  // old file stays whole until then, and after an abort or a crash).
  IoResult BeginReplace(DosFile& f, const std::string& target, uint16_t record_size);
  IoResult CommitReplace(DosFile& f);
  void AbortReplace(DosFile& f);

  // Replaces a whole file safely: the bytes go to a new file beside it,
  // which then takes the old one's place. On any error the old file is
  // untouched and the new one removed.
  IoResult WriteWholeFile(const std::string& name, const std::vector<uint8_t>& bytes);
  IoResult ReadWholeFile(const std::string& name, std::vector<uint8_t>* bytes) const;

  // Several files replaced as one, for files that must stay in step: each
  // file's new bytes go to its staging name beside it and reach the medium,
  // then `mark` records the set (the moment the change counts as made), the
  // staged files take their targets' places and the mark goes. An error
  // before the mark removes the staged files and leaves every target as it
  // was; a run killed after it is completed by FinishReplaceSet. The mark
  // names the files beside it by name alone, so that holds also when the
  // installation has moved meanwhile.
  struct StagedFile {
    std::string target, staged;
    std::vector<uint8_t> bytes;
  };
  IoResult ReplaceSet(const std::string& mark, const std::vector<StagedFile>& files);
  // Completes the set a killed run left marked. The mark may name only the
  // pairs of `set` (DOS names beside the mark, staged onto target) with
  // plain files staged; a mark naming anything else is removed and nothing
  // renamed (kRefused). Without a mark there is nothing to do.
  struct SetPair {
    std::string staged, target;
  };
  enum class MarkFound { kNone, kFinished, kRefused };
  IoResult FinishReplaceSet(const std::string& mark, const std::vector<SetPair>& set,
                            MarkFound* found = nullptr);

  // --- find first/next ---
  // `pattern` is a DOS name whose last component may hold '*' and '?'.
  // With attr::kVolumeId the drive's volume label is the only result.
  IoResult FindFirst(const std::string& pattern, uint8_t attributes, SearchRec* rec) const;
  IoResult FindNext(SearchRec* rec) const;
  // Volume label of a drive: SPINAX_LABEL_X, else the name of the mapped
  // directory, upper case, at most 11 characters; "" when unmapped.
  std::string VolumeLabel(char letter) const;

 private:
  struct Split;
  IoResult Resolve(const std::string& dos_name, bool for_create, std::string* host,
              bool* exists) const;
  std::map<char, std::string> roots_;   // letter -> host directory
  std::map<char, std::string> cwd_;     // letter -> DOS path below root, "" = root
  std::map<char, std::string> labels_;  // letter -> label from the environment
  char current_drive_ = 'C';
};

// Wildcard match of a DOS name against a DOS pattern ("*.TXT", "SPINAX.?"),
// case-insensitive; "*.*" matches names without a dot too.
bool MatchDosPattern(const std::string& pattern, const std::string& name);

}  // namespace spx::platform
