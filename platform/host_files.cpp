#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace spx::platform {
namespace {

constexpr int kFreshFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Back to blocking I/O once the open has shown it is a regular file.
int Blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace

int CreateFreshFile(const std::string& path) {
  int fd = ::open(path.c_str(), kFreshFlags, 0666);
  if (fd >= 0 || errno != EEXIST) return fd;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  // The name is taken: removing it removes a link, never its target.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  fd = ::open(path.c_str(), kFreshFlags, 0666);
  if (fd < 0 && errno == EEXIST) errno = EACCES;  // someone keeps putting it back
  return fd;
}

int RewriteFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? CreateFreshFile(path) : -1;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) return CreateFreshFile(path);
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP || errno == ENOENT ? CreateFreshFile(path) : -1;
  // Exchanged between the look and the open: start again with a fresh one.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino ||
      opened.st_dev != st.st_dev) {
    ::close(fd);
    return CreateFreshFile(path);
  }
  // Cut only once it is known to be the file looked at.
  if (::ftruncate(fd, 0) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return Blocking(fd);
}

int OpenRegularFile(const std::string& path, int flags) {
  struct stat st {};
  // Looked at first, so that a FIFO is refused alike whichever way it is
  // opened; the open itself does not wait should one appear meanwhile.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = e;
    return -1;
  }
  return Blocking(fd);
}

std::string BesideName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "." + path.substr(name) + ".new" + std::to_string(::getpid());
}

}  // namespace spx::platform
