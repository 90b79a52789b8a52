// The editor's saves on the host: plain POSIX calls, so that every change
// to the disk is one call that can fail (or be made to fail) on its own.
#include "spinaxed/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace spx::spinaxed {

namespace {

// The hidden file a save writes first: ".NAME.spinaxed-PID" beside the
// target. The process id keeps two editors saving the same file apart.
constexpr const char* kTempTag = ".spinaxed-";

bool Fail(ReplaceError* error, bool create, int err) {
  if (error) {
    error->create = create;
    error->reason = std::strerror(err);
  }
  return false;
}

// A save killed before its rename leaves its hidden file behind. The next
// save of the same file removes those whose editor is gone (and its own,
// should the process id have come round again), so that they do not pile up.
void RemoveLeftovers(const std::string& dir, const std::string& base) {
  const std::string prefix = "." + base + kTempTag;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))
      ::unlink((dir + name).c_str());
  }
}

bool WriteAll(int fd, const std::string& bytes, int* err) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = errno;
      return false;
    }
    if (n == 0) {  // nothing taken: the disk is full
      *err = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::string& bytes, ReplaceError* error) {
  // A symbolic link keeps pointing to the file, which gets the new text.
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) target = resolved;
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(error, true, EISDIR);

  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = target.substr(dir.size());
  RemoveLeftovers(dir, base);
  const std::string temp = dir + "." + base + kTempTag + std::to_string(::getpid());

  // The file replacing an old one is private until it has the old one's
  // bits; a new file's mode is the umask's business.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
  if (fd < 0) return Fail(error, true, errno);
  int err = 0;
  bool ok = true;
  if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
    err = errno;
    ok = false;
  }
  if (ok) ok = WriteAll(fd, bytes, &err);
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(error, false, err);
  }
  // The new name must reach the disk too. A directory that cannot be read,
  // or a file system that cannot flush one, leaves nothing more to do.
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return true;
  ok = ::fsync(dfd) == 0 || errno == EINVAL;
  err = errno;
  ::close(dfd);
  return ok || Fail(error, false, err);
}

}  // namespace spx::spinaxed
