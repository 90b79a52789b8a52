// The collection's files as bytes, for the tests that check them after a
// killed or failed run: SPINAX.DAT cut into records, the plant numbers and
// the bitmap they make, and one plant's record of SPINAX.INF (with its
// flowering after 2009 from SPINAX.BLX).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/info_record.h"
#include "store/plant_record.h"

namespace spx::testing {

inline std::vector<std::string> Records(const std::string& bytes, size_t size) {
  std::vector<std::string> out;
  for (size_t at = 0; at + size <= bytes.size(); at += size) out.push_back(bytes.substr(at, size));
  return out;
}

inline uint16_t NumberOf(const std::string& plant) {
  return store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(plant.data())).InfoNumber();
}

// The bitmap the plants of SPINAX.DAT call for: their numbers' bits.
inline std::string PlantsBitmap(const std::string& dat) {
  std::string bitmap(1024, '\0');
  for (const std::string& p : Records(dat, store::PlantRecord::kSize)) {
    const uint16_t n = NumberOf(p);
    if (n != 0) bitmap[n / 8] = static_cast<char>(bitmap[n / 8] | (1 << (n % 8)));
  }
  return bitmap;
}

// Info record n of SPINAX.INF; "" when the file does not hold it.
inline std::string InfoOf(const std::string& inf, uint16_t n) {
  return n >= 1 && size_t{n} * store::InfoRecord::kSize <= inf.size()
             ? inf.substr((n - 1u) * store::InfoRecord::kSize, store::InfoRecord::kSize)
             : "";
}

// A plant's notes whole: its SPINAX.INF record and the years after 2009
// that SPINAX.BLX holds in force beside it ("" without the record).
inline std::string NotesOf(const std::string& inf, const std::string& blx, uint16_t n) {
  const std::string record = InfoOf(inf, n);
  if (record.empty()) return record;
  std::array<uint8_t, store::kLaterBloomBytes> later{};
  constexpr size_t kLater = store::LaterBloomRecord::kSize;
  if (blx.size() >= (n + 1u) * kLater) {
    const auto r = store::LaterBloomRecord::Decode(reinterpret_cast<const uint8_t*>(blx.data()) + n * kLater);
    const int slot = r.InForce(n, store::Crc32(reinterpret_cast<const uint8_t*>(record.data()), record.size()));
    if (slot >= 0) later = r.slots[static_cast<size_t>(slot)].bits;
  }
  return record + std::string(later.begin(), later.end());
}

}  // namespace spx::testing
