// Bytes as a test failure shows them: printable ASCII as is, the rest as
// \xHH, so that two coded files can be compared by eye.
#pragma once

#include <string>

namespace spx::testing {

inline std::string Escaped(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127 && c != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

}  // namespace spx::testing
