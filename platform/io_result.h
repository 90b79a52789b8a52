// The result of a file or store operation: a DOS I/O result code, 0 for
// success. Every operation that touches a file returns one, and dropping it
// unread is a compile warning.
#pragma once

#include <iosfwd>

namespace spx::platform {

class [[nodiscard]] IoResult {
 public:
  constexpr IoResult() = default;
  // From the io:: codes (implicit, so that `return io::kOk;` reads as DOS did).
  constexpr IoResult(int code) : code_(code) {}  // NOLINT(google-explicit-constructor)

  constexpr bool ok() const { return code_ == 0; }
  constexpr int code() const { return code_; }
  friend constexpr bool operator==(IoResult, IoResult) = default;

 private:
  int code_ = 0;
};

// How test failures print a result.
void PrintTo(const IoResult& r, std::ostream* out);

}  // namespace spx::platform
