// A string[n] field of a record: a length byte and n character bytes.
//
// The bytes behind the length are kept as they were read, so a record read
// and written back is byte-identical; assigning a longer text cuts it to n.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace spx::base {

template <size_t N>
struct PascalString {
  std::array<uint8_t, N + 1> bytes{};

  static constexpr size_t kCapacity = N;
  static constexpr size_t kSize = N + 1;

  size_t length() const { return bytes[0] > N ? N : bytes[0]; }
  std::string str() const { return std::string(reinterpret_cast<const char*>(&bytes[1]), length()); }
  void set(const std::string& text) {
    const size_t n = text.size() > N ? N : text.size();
    bytes[0] = static_cast<uint8_t>(n);
    std::memcpy(&bytes[1], text.data(), n);
  }
  PascalString& operator=(const std::string& text) {
    set(text);
    return *this;
  }
  void Decode(const uint8_t* p) { std::memcpy(bytes.data(), p, kSize); }
  void Encode(uint8_t* p) const { std::memcpy(p, bytes.data(), kSize); }
  bool operator==(const PascalString&) const = default;
};

inline uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace spx::base
