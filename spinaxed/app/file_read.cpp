// The editor's reads on the host: a look at the name before anything is
// opened, so that a device is never opened at all, and a look at what was
// opened, should the name have changed hands meanwhile.
#include "spinaxed/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace spx::spinaxed {

namespace {

constexpr const char* kNotRegular = "Not a regular file";

ReadResult Fail(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return ReadResult::kError;
}

// Why a file of this kind is not read, or nullptr when it is read.
const char* Refusal(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return nullptr;
  return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotRegular;
}

}  // namespace

ReadResult ReadRegularFile(const std::string& path, size_t limit, std::string* bytes,
                           std::string* reason) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(reason, std::strerror(errno));
  if (const char* why = Refusal(st)) return Fail(reason, why);
  // Without O_NONBLOCK, a FIFO put in the file's place since the look would
  // hold the open until a writer came.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(reason, std::strerror(errno));
  ReadResult result = ReadResult::kOk;
  const char* why = nullptr;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if ((why = Refusal(st)) == nullptr) {
    if (static_cast<unsigned long long>(st.st_size) > limit) {
      result = ReadResult::kTooLarge;
    } else {
      // Read to the end, not to the size seen: a file may grow meanwhile.
      std::string out(static_cast<size_t>(st.st_size), '\0');
      size_t got = 0;
      for (;;) {
        if (got == out.size()) {
          if (out.size() > limit) {
            result = ReadResult::kTooLarge;
            break;
          }
          out.resize(out.size() + 4096);
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          why = std::strerror(errno);
          break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
      }
      if (got > limit) result = ReadResult::kTooLarge;
      out.resize(got);
      if (result == ReadResult::kOk && !why) *bytes = std::move(out);
    }
  }
  ::close(fd);
  if (why) return Fail(reason, why);
  return result;
}

}  // namespace spx::spinaxed
