#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/cp437.h"
#include "platform/host_files.h"

namespace spx::platform {
namespace {

int FromErrno(int e) {
  switch (e) {
    case 0: return io::kOk;
    case ENOENT: return io::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return io::kPathNotFound;
    case EMFILE:
    case ENFILE: return io::kTooManyFiles;
    case EBADF: return io::kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return io::kWriteError;
    case EROFS: return io::kWriteProtected;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return io::kDriveNotReady;
    default: return io::kAccessDenied;  // EACCES, EPERM, EISDIR, EEXIST, EBUSY, ...
  }
}

// Upper case as DOS compares names: ASCII letters and the German umlauts.
uint8_t UpperDos(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  switch (c) {
    case 132: return 142;  // ä
    case 148: return 153;  // ö
    case 129: return 154;  // ü
    default: return c;
  }
}

std::string UpperDos(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(UpperDos(static_cast<uint8_t>(c)));
  return out;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` whose name equals `cp437_name` without regard to case.
std::optional<std::string> FindEntry(const std::string& dir, const std::string& cp437_name) {
  const std::string exact = Cp437ToUtf8(cp437_name);
  struct stat st {};
  if (::lstat(JoinHost(dir, exact).c_str(), &st) == 0) return exact;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return std::nullopt;
  const std::string wanted = UpperDos(cp437_name);
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    const std::string host_name = e->d_name;
    if (host_name == "." || host_name == "..") continue;
    if (UpperDos(Utf8ToCp437(host_name)) == wanted) {
      // Several host names may fold to one DOS name; take the first in
      // sort order so the choice does not depend on directory order.
      if (!found || host_name < *found) found = host_name;
    }
  }
  ::closedir(d);
  return found;
}

std::string TrimSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

FileTime ToFileTime(time_t t) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  FileTime ft;
  ft.year = tm.tm_year + 1900;
  ft.month = tm.tm_mon + 1;
  ft.day = tm.tm_mday;
  ft.hour = tm.tm_hour;
  ft.minute = tm.tm_min;
  ft.second = tm.tm_sec & ~1;  // DOS keeps seconds in steps of two
  return ft;
}

bool GlobMatch(const char* p, const char* s) {
  for (; *p != '\0'; ++p, ++s) {
    if (*p == '*') {
      for (const char* t = s;; ++t) {
        if (GlobMatch(p + 1, t)) return true;
        if (*t == '\0') return false;
      }
    }
    if (*s == '\0') return false;
    if (*p != '?' && UpperDos(static_cast<uint8_t>(*p)) != UpperDos(static_cast<uint8_t>(*s)))
      return false;
  }
  return *s == '\0';
}

}  // namespace

bool MatchDosPattern(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (GlobMatch(pattern.c_str(), name.c_str())) return true;
  // "NAME.*" also finds NAME without an extension, as on DOS.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return GlobMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

// ---------------------------------------------------------------- DosFile

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
  // A replacement never committed leaves the old file as it was.
  if (!replace_target_.empty()) ::unlink(host_path_.c_str());
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      record_size_(other.record_size_),
      dos_name_(std::move(other.dos_name_)),
      host_path_(std::move(other.host_path_)),
      replace_target_(std::exchange(other.replace_target_, std::string())) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    record_size_ = other.record_size_;
    dos_name_ = std::move(other.dos_name_);
    host_path_ = std::move(other.host_path_);
    replace_target_ = std::exchange(other.replace_target_, std::string());
  }
  return *this;
}

// ---------------------------------------------------------------- DosFs

DosFs::DosFs(const Env& env) {
  const auto get = [&](const std::string& k) {
    auto it = env.find(k);
    return it == env.end() ? std::string() : it->second;
  };
  std::string home = get("HOME");
  if (home.empty()) home = "/";
  roots_['C'] = TrimSlash(home);
  roots_['Z'] = "/";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string v = get(std::string("SPINAX_DRIVE_") + letter);
    if (!v.empty()) roots_[letter] = TrimSlash(v);
    const std::string label = get(std::string("SPINAX_LABEL_") + letter);
    if (!label.empty()) labels_[letter] = Utf8ToCp437(label);
  }
  for (const auto& [letter, root] : roots_) cwd_[letter] = "";
  char buf[4096];
  if (::getcwd(buf, sizeof buf) != nullptr) {
    if (auto dos = ToDosPath(buf)) {
      current_drive_ = (*dos)[0];
      cwd_[current_drive_] = dos->size() > 3 ? dos->substr(3) : "";
    }
  }
}

DosFs::~DosFs() = default;

bool DosFs::DriveMapped(char letter) const {
  return roots_.count(static_cast<char>(UpperDos(static_cast<uint8_t>(letter)))) != 0;
}

std::string DosFs::DriveRoot(char letter) const {
  auto it = roots_.find(static_cast<char>(UpperDos(static_cast<uint8_t>(letter))));
  return it == roots_.end() ? std::string() : it->second;
}

std::optional<std::string> DosFs::ToDosPath(const std::string& host_path) const {
  const std::string path = TrimSlash(host_path);
  char best = 0;
  size_t best_len = 0;
  for (const auto& [letter, root] : roots_) {
    const bool inside = root == "/" || path == root ||
                        (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                         path[root.size()] == '/');
    const size_t len = root == "/" ? 0 : root.size();
    // The longest mapping wins; among equals the first letter.
    if (inside && (best == 0 || len > best_len)) {
      best = letter;
      best_len = len;
    }
  }
  if (best == 0) return std::nullopt;
  std::string rest = path.substr(best_len);
  std::string dos = std::string(1, best) + ":";
  for (const std::string& part : SplitComponents(rest)) dos += "\\" + Utf8ToCp437(part);
  if (dos.size() == 2) dos += "\\";
  return dos;
}

std::string DosFs::FullDosName(const std::string& dos_name) const {
  char drive = current_drive_;
  std::string rest = dos_name;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = static_cast<char>(UpperDos(static_cast<uint8_t>(rest[0])));
    rest = rest.substr(2);
  }
  std::vector<std::string> parts;
  if (rest.empty() || !IsSeparator(rest[0])) {
    auto it = cwd_.find(drive);
    if (it != cwd_.end()) parts = SplitComponents(it->second);
  }
  for (const std::string& part : SplitComponents(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string full = std::string(1, drive) + ":";
  for (const std::string& p : parts) full += "\\" + p;
  if (parts.empty()) full += "\\";
  return full;
}

IoResult DosFs::Resolve(const std::string& dos_name, bool for_create, std::string* host,
                   bool* exists) const {
  if (dos_name.empty()) return io::kFileNotFound;
  const std::string full = FullDosName(dos_name);
  const char drive = full[0];
  auto root = roots_.find(drive);
  if (root == roots_.end()) return io::kInvalidDrive;
  const std::vector<std::string> parts = SplitComponents(full.substr(2));
  std::string path = root->second;
  *exists = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    auto entry = FindEntry(path, parts[i]);
    if (!entry) {
      if (!last) return io::kPathNotFound;
      if (!for_create) return io::kFileNotFound;
      *exists = false;
      entry = Cp437ToUtf8(parts[i]);
    }
    path = JoinHost(path, *entry);
    if (!last && !IsDirectory(path)) return io::kPathNotFound;
  }
  *host = path;
  return io::kOk;
}

IoResult DosFs::ToHostPath(const std::string& dos_name, bool for_create, std::string* host) const {
  bool exists = false;
  return Resolve(dos_name, for_create, host, &exists);
}

bool DosFs::Exists(const std::string& name) const {
  std::string host;
  return ToHostPath(name, false, &host) == io::kOk;
}

std::string DosFs::GetDir(int drive) const {
  const char letter = drive == 0 ? current_drive_ : static_cast<char>('A' + drive - 1);
  auto it = cwd_.find(letter);
  if (it == cwd_.end()) return std::string();
  return std::string(1, letter) + ":\\" + it->second;
}

IoResult DosFs::ChDir(const std::string& dos_name) {
  std::string host;
  const IoResult r = ToHostPath(dos_name, false, &host);
  if (r != io::kOk) return r == io::kFileNotFound ? io::kPathNotFound : r;
  if (!IsDirectory(host)) return io::kPathNotFound;
  const std::string full = FullDosName(dos_name);
  // Keep the host's spelling of every component for GetDir.
  std::string below;
  {
    const std::string root = roots_.at(full[0]);
    std::string rest = host.substr(root == "/" ? 0 : root.size());
    for (const std::string& part : SplitComponents(rest))
      below += (below.empty() ? "" : "\\") + Utf8ToCp437(part);
  }
  cwd_[full[0]] = below;
  current_drive_ = full[0];
  // Programs started from here inherit the directory.
  if (::chdir(host.c_str()) != 0) return FromErrno(errno);
  return io::kOk;
}

IoResult DosFs::MkDir(const std::string& dos_name) {
  std::string host;
  bool exists = false;
  const IoResult r = Resolve(dos_name, true, &host, &exists);
  if (r != io::kOk) return r;
  if (exists) return io::kAccessDenied;
  return ::mkdir(host.c_str(), 0777) == 0 ? io::kOk : FromErrno(errno);
}

IoResult DosFs::RmDir(const std::string& dos_name) {
  std::string host;
  const IoResult r = ToHostPath(dos_name, false, &host);
  if (r != io::kOk) return r == io::kFileNotFound ? io::kPathNotFound : r;
  return ::rmdir(host.c_str()) == 0 ? io::kOk : FromErrno(errno);
}

int64_t DosFs::DiskFree(int drive) const {
  const char letter = drive == 0 ? current_drive_ : static_cast<char>('A' + drive - 1);
  const std::string root = DriveRoot(letter);
  if (root.empty()) return -1;
  struct statvfs st {};
  if (::statvfs(root.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

int64_t DosFs::DiskSize(int drive) const {
  const char letter = drive == 0 ? current_drive_ : static_cast<char>('A' + drive - 1);
  const std::string root = DriveRoot(letter);
  if (root.empty()) return -1;
  struct statvfs st {};
  if (::statvfs(root.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.f_blocks) * static_cast<int64_t>(st.f_frsize);
}

IoResult DosFs::Reset(DosFile& f, const std::string& name, uint16_t record_size, OpenMode mode) {
  if (f.is_open()) (void)Close(f);  // the file is given up for another
  std::string host;
  const IoResult r = ToHostPath(name, false, &host);
  if (r != io::kOk) return r;
  const int flags = mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  // A FIFO or a device under a file's name is refused, never waited on.
  const int fd = OpenRegularFile(host, flags);
  if (fd < 0) return FromErrno(errno);
  f.fd_ = fd;
  f.record_size_ = record_size == 0 ? 1 : record_size;
  f.dos_name_ = name;
  f.host_path_ = host;
  return io::kOk;
}

IoResult DosFs::Rewrite(DosFile& f, const std::string& name, uint16_t record_size) {
  if (f.is_open()) (void)Close(f);  // the file is given up for another
  std::string host;
  bool exists = false;
  const IoResult r = Resolve(name, true, &host, &exists);
  if (r != io::kOk) return r;
  if (IsDirectory(host)) return io::kAccessDenied;
  // Whatever was planted under the name (a link, a FIFO) is not written through.
  const int fd = RewriteFile(host);
  if (fd < 0) return FromErrno(errno);
  f.fd_ = fd;
  f.record_size_ = record_size == 0 ? 1 : record_size;
  f.dos_name_ = name;
  f.host_path_ = host;
  return io::kOk;
}

IoResult DosFs::Close(DosFile& f) {
  if (!f.is_open()) return io::kNotOpen;
  const int fd = std::exchange(f.fd_, -1);
  return ::close(fd) == 0 ? io::kOk : FromErrno(errno);
}

IoResult DosFs::Seek(DosFile& f, uint32_t record) {
  if (!f.is_open()) return io::kNotOpen;
  const off_t pos = static_cast<off_t>(record) * f.record_size_;
  return ::lseek(f.fd_, pos, SEEK_SET) == pos ? io::kOk : FromErrno(errno);
}

IoResult DosFs::FilePos(const DosFile& f, uint32_t* record) const {
  if (!f.is_open()) return io::kNotOpen;
  const off_t pos = ::lseek(f.fd_, 0, SEEK_CUR);
  if (pos < 0) return FromErrno(errno);
  *record = static_cast<uint32_t>(pos / f.record_size_);
  return io::kOk;
}

IoResult DosFs::FileSize(const DosFile& f, uint32_t* records) const {
  if (!f.is_open()) return io::kNotOpen;
  struct stat st {};
  if (::fstat(f.fd_, &st) != 0) return FromErrno(errno);
  *records = static_cast<uint32_t>(st.st_size / f.record_size_);
  return io::kOk;
}

IoResult DosFs::Read(DosFile& f, void* buffer, uint32_t count, uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (!f.is_open()) return io::kNotOpen;
  const size_t want = size_t{count} * f.record_size_;
  size_t got = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (got < want) {
    const ssize_t n = ::read(f.fd_, p + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  const auto records = static_cast<uint32_t>(got / f.record_size_);
  if (done != nullptr) {
    *done = records;
    return io::kOk;
  }
  return records == count ? io::kOk : io::kReadError;
}

IoResult DosFs::Write(DosFile& f, const void* buffer, uint32_t count, uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (!f.is_open()) return io::kNotOpen;
  const size_t want = size_t{count} * f.record_size_;
  size_t put = 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (put < want) {
    const ssize_t n = ::write(f.fd_, p + put, want - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int r = FromErrno(errno);
      // A full disk is a short write, as DOS reports it; anything else fails.
      if (r == io::kWriteError) break;
      return r;
    }
    if (n == 0) break;
    put += static_cast<size_t>(n);
  }
  const auto records = static_cast<uint32_t>(put / f.record_size_);
  if (done != nullptr) {
    *done = records;
    return io::kOk;
  }
  return put == want ? io::kOk : io::kWriteError;
}

IoResult DosFs::Truncate(DosFile& f) {
  if (!f.is_open()) return io::kNotOpen;
  const off_t pos = ::lseek(f.fd_, 0, SEEK_CUR);
  if (pos < 0) return FromErrno(errno);
  return ::ftruncate(f.fd_, pos) == 0 ? io::kOk : FromErrno(errno);
}

IoResult DosFs::Flush(DosFile& f) {
  if (!f.is_open()) return io::kNotOpen;
  return ::fsync(f.fd_) == 0 ? io::kOk : FromErrno(errno);
}

IoResult DosFs::GetFTime(const DosFile& f, FileTime* time) const {
  if (!f.is_open()) return io::kNotOpen;
  struct stat st {};
  if (::fstat(f.fd_, &st) != 0) return FromErrno(errno);
  *time = ToFileTime(st.st_mtime);
  return io::kOk;
}

IoResult DosFs::Erase(const std::string& name) {
  std::string host;
  const IoResult r = ToHostPath(name, false, &host);
  if (r != io::kOk) return r;
  if (IsDirectory(host)) return io::kAccessDenied;
  return ::unlink(host.c_str()) == 0 ? io::kOk : FromErrno(errno);
}

IoResult DosFs::Rename(const std::string& old_name, const std::string& new_name) {
  std::string from, to;
  IoResult r = ToHostPath(old_name, false, &from);
  if (r != io::kOk) return r;
  bool exists = false;
  r = Resolve(new_name, true, &to, &exists);
  if (r != io::kOk) return r;
  // DOS does not rename over an existing file; a change of case only is fine.
  if (exists && to != from) return io::kAccessDenied;
  if (exists) {
    // Same file found case-insensitively: take the new spelling.
    const size_t slash = to.rfind('/');
    to = to.substr(0, slash + 1) + Cp437ToUtf8(SplitComponents(FullDosName(new_name)).back());
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? io::kOk : FromErrno(errno);
}

IoResult DosFs::BeginReplace(DosFile& f, const std::string& target, uint16_t record_size) {
  if (f.is_open()) (void)Close(f);  // the file is given up for another
  std::string host;
  bool exists = false;
  const IoResult r = Resolve(target, true, &host, &exists);
  if (r != io::kOk) return r;
  if (IsDirectory(host)) return io::kAccessDenied;
  const std::string temp = BesideName(host);
  const int fd = CreateFreshFile(temp);
  if (fd < 0) return FromErrno(errno);
  f.fd_ = fd;
  f.record_size_ = record_size == 0 ? 1 : record_size;
  f.dos_name_ = target;
  f.host_path_ = temp;
  f.replace_target_ = host;
  return io::kOk;
}

IoResult DosFs::CommitReplace(DosFile& f) {
  if (!f.is_open() || f.replace_target_.empty()) return io::kNotOpen;
  IoResult r = ::fsync(f.fd_) == 0 ? io::kOk : FromErrno(errno);
  const int fd = std::exchange(f.fd_, -1);
  if (::close(fd) != 0 && r == io::kOk) r = FromErrno(errno);
  if (r == io::kOk && ::rename(f.host_path_.c_str(), f.replace_target_.c_str()) != 0)
    r = FromErrno(errno);
  if (r != io::kOk) {
    ::unlink(f.host_path_.c_str());
  } else {
    // The new name must reach the medium too.
    const std::string dir = f.replace_target_.substr(0, f.replace_target_.rfind('/') + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  f.replace_target_.clear();
  return r;
}

void DosFs::AbortReplace(DosFile& f) {
  if (f.is_open()) ::close(std::exchange(f.fd_, -1));
  if (!f.replace_target_.empty()) ::unlink(f.host_path_.c_str());
  f.replace_target_.clear();
}

IoResult DosFs::WriteWholeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  DosFile f;
  IoResult r = BeginReplace(f, name, 1);
  if (r != io::kOk) return r;
  r = Write(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (r != io::kOk) {
    AbortReplace(f);
    return r;
  }
  return CommitReplace(f);
}

namespace {

// Makes a directory's new and removed names reach the medium.
void SyncDirectoryOf(const std::string& host_path) {
  const std::string dir = host_path.substr(0, host_path.rfind('/') + 1);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

IoResult WriteSynced(const std::string& host, const std::vector<uint8_t>& bytes) {
  const int fd = CreateFreshFile(host);
  if (fd < 0) return FromErrno(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return FromErrno(e);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    return FromErrno(e);
  }
  return ::close(fd) == 0 ? io::kOk : FromErrno(errno);
}

// A file beside the mark is named in it by its name alone, so that a set
// left marked is still finished after the installation moved; another by
// its host path.
std::string DirectoryOf(const std::string& host) { return host.substr(0, host.rfind('/') + 1); }

std::string MarkName(const std::string& mark_dir, const std::string& host) {
  return DirectoryOf(host) == mark_dir ? host.substr(mark_dir.size()) : host;
}

std::string HostOfMarkName(const std::string& mark_dir, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : mark_dir + name;
}

// The mark names the pairs: staged, NUL, target, NUL, ...
std::vector<std::pair<std::string, std::string>> ParseMark(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> parts;
  std::string part;
  for (uint8_t b : bytes) {
    if (b == 0) {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(static_cast<char>(b));
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

}  // namespace

IoResult DosFs::ReplaceSet(const std::string& mark, const std::vector<StagedFile>& files) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<uint8_t> mark_bytes;
  std::string mark_host;
  if (const IoResult r = ToHostPath(mark, true, &mark_host); r != io::kOk) return r;
  const std::string mark_dir = DirectoryOf(mark_host);
  for (const StagedFile& f : files) {
    std::string staged, target;
    bool exists = false;
    IoResult r = Resolve(f.staged, true, &staged, &exists);
    if (r == io::kOk) r = Resolve(f.target, true, &target, &exists);
    if (r != io::kOk) return r;
    pairs.emplace_back(staged, target);
    for (const std::string* s : {&staged, &target}) {
      const std::string named = MarkName(mark_dir, *s);
      mark_bytes.insert(mark_bytes.end(), named.begin(), named.end());
      mark_bytes.push_back(0);
    }
  }
  const auto remove_staged = [&] {
    for (const auto& [staged, target] : pairs) ::unlink(staged.c_str());
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const IoResult r = WriteSynced(pairs[i].first, files[i].bytes);
    if (r != io::kOk) {
      remove_staged();
      return r;
    }
  }
  if (const IoResult r = WriteWholeFile(mark, mark_bytes); r != io::kOk) {
    remove_staged();
    return r;
  }
  // From here the change is made: what fails now the next start completes.
  std::vector<SetPair> set;
  for (const StagedFile& f : files) set.push_back({f.staged, f.target});
  return FinishReplaceSet(mark, set);
}

IoResult DosFs::FinishReplaceSet(const std::string& mark, const std::vector<SetPair>& set,
                                 MarkFound* found) {
  if (found) *found = MarkFound::kNone;
  if (!Exists(mark)) return io::kOk;
  std::vector<uint8_t> bytes;
  IoResult r = ReadWholeFile(mark, &bytes);
  std::string mark_host;
  if (r.ok()) r = ToHostPath(mark, false, &mark_host);
  if (r != io::kOk) return r;
  const std::string mark_dir = DirectoryOf(mark_host);
  // Only the set's own pairs, beside the mark, each staged file a plain file
  // of its own: a mark naming anything else was not written by a replacement
  // of this set and is not followed.
  const auto own_name = [&](const std::string& host, const std::string& dos_name) {
    return DirectoryOf(host) == mark_dir &&
           UpperDos(Utf8ToCp437(host.substr(mark_dir.size()))) == UpperDos(dos_name);
  };
  std::vector<std::pair<std::string, std::string>> moves;
  bool sound = true;
  for (const auto& [staged_name, target_name] : ParseMark(bytes)) {
    const std::string staged = HostOfMarkName(mark_dir, staged_name);
    const std::string target = HostOfMarkName(mark_dir, target_name);
    const bool listed = std::any_of(set.begin(), set.end(), [&](const SetPair& p) {
      return own_name(staged, p.staged) && own_name(target, p.target);
    });
    struct stat st {};
    const bool there = ::lstat(staged.c_str(), &st) == 0;
    if (!listed || (there && !S_ISREG(st.st_mode))) {
      sound = false;
      break;
    }
    // A staged file already moved in an earlier attempt is simply gone.
    if (there) moves.emplace_back(staged, target);
  }
  if (!sound) moves.clear();
  for (const auto& [staged, target] : moves)
    if (::rename(staged.c_str(), target.c_str()) != 0) return FromErrno(errno);
  SyncDirectoryOf(mark_host);
  if (::unlink(mark_host.c_str()) != 0) return FromErrno(errno);
  SyncDirectoryOf(mark_host);
  if (found) *found = sound ? MarkFound::kFinished : MarkFound::kRefused;
  return io::kOk;
}

IoResult DosFs::ReadWholeFile(const std::string& name, std::vector<uint8_t>* bytes) const {
  std::string host;
  const IoResult r = ToHostPath(name, false, &host);
  if (r != io::kOk) return r;
  const int fd = OpenRegularFile(host, O_RDONLY);
  if (fd < 0) return FromErrno(errno);
  bytes->clear();
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return FromErrno(e);
    }
    if (n == 0) break;
    bytes->insert(bytes->end(), buf, buf + n);
  }
  ::close(fd);
  return io::kOk;
}

std::string DosFs::VolumeLabel(char letter) const {
  letter = static_cast<char>(UpperDos(static_cast<uint8_t>(letter)));
  if (auto it = labels_.find(letter); it != labels_.end()) return it->second.substr(0, 11);
  const std::string root = DriveRoot(letter);
  if (root.empty() || root == "/") return std::string();
  return UpperDos(Utf8ToCp437(root.substr(root.rfind('/') + 1))).substr(0, 11);
}

IoResult DosFs::FindFirst(const std::string& pattern, uint8_t attributes, SearchRec* rec) const {
  *rec = SearchRec{};
  const std::string full = FullDosName(pattern);
  if (!DriveMapped(full[0])) return io::kInvalidDrive;
  // Asked for the label alone, DOS gives only the label.
  if (attributes == attr::kVolumeId) {
    const std::string label = VolumeLabel(full[0]);
    if (label.empty()) return io::kNoMoreFiles;
    // Labels come back in the 8.3 form of a directory entry.
    rec->name = label.size() > 8 ? label.substr(0, 8) + "." + label.substr(8) : label;
    rec->attributes = attr::kVolumeId;
    return io::kOk;
  }
  const size_t cut = full.find_last_of('\\');
  const std::string dir_part = full.substr(0, cut + 1);
  rec->pattern = full.substr(cut + 1);
  rec->wanted = attributes;
  std::string host_dir;
  const IoResult r = ToHostPath(dir_part, false, &host_dir);
  if (r != io::kOk) return io::kPathNotFound;
  if (!IsDirectory(host_dir)) return io::kPathNotFound;
  DIR* d = ::opendir(host_dir.c_str());
  if (d == nullptr) return FromErrno(errno);
  while (dirent* e = ::readdir(d)) {
    const std::string host_name = e->d_name;
    if (host_name == "." || host_name == "..") continue;
    if (MatchDosPattern(rec->pattern, Utf8ToCp437(host_name))) rec->pending.push_back(host_name);
  }
  ::closedir(d);
  // Listed in the order of their DOS names, the last one first on the stack.
  std::sort(rec->pending.begin(), rec->pending.end(), [](const std::string& a, const std::string& b) {
    return UpperDos(Utf8ToCp437(a)) > UpperDos(Utf8ToCp437(b));
  });
  rec->host_dir = host_dir;
  return FindNext(rec);
}

IoResult DosFs::FindNext(SearchRec* rec) const {
  while (!rec->pending.empty()) {
    const std::string host_name = rec->pending.back();
    rec->pending.pop_back();
    struct stat st {};
    if (::stat(JoinHost(rec->host_dir, host_name).c_str(), &st) != 0) continue;
    uint8_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= attr::kDirectory;
    if (host_name[0] == '.') a |= attr::kHidden;
    if ((st.st_mode & 0222) == 0) a |= attr::kReadOnly;
    // Normal files are always found; directories and hidden entries only
    // when asked for, as with DOS.
    if ((a & attr::kDirectory) && !(rec->wanted & attr::kDirectory)) continue;
    if ((a & attr::kHidden) && !(rec->wanted & attr::kHidden)) continue;
    if (!S_ISDIR(st.st_mode)) a |= attr::kArchive;
    rec->name = Utf8ToCp437(host_name);
    rec->attributes = a;
    rec->size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    rec->time = ToFileTime(st.st_mtime);
    return io::kOk;
  }
  return io::kNoMoreFiles;
}

}  // namespace spx::platform
