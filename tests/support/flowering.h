// Flowering after 2009 laid into an installation as the program keeps it
// (SPINAX.BLX beside SPINAX.INF), through the store's own writes, and read
// back the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "store/info_files.h"
#include "tests/support/installation.h"

namespace spx::testing {

inline platform::DosFs InstalledFiles(const Installation& inst) {
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  EXPECT_EQ(fs.ChDir("C:\\SPINDEX"), platform::io::kOk);
  return fs;
}

// Plant n's record gets these (year, month) flowerings toggled.
inline void AddFlowering(const Installation& inst, uint16_t n, const std::vector<std::pair<int, int>>& months) {
  platform::DosFs fs = InstalledFiles(inst);
  store::InfoFiles info(fs);
  bool valid = true;
  ASSERT_TRUE(info.Open(&valid).ok());
  ASSERT_TRUE(info.ReadInfoRecord(n).ok()) << n;
  for (const auto& [year, month] : months) info.edit_info().ToggleBloomBit(year, month);
  ASSERT_TRUE(info.WriteInfoRecord(n).ok()) << n;
  info.Close();
}

// Plants 1..count each get the flowerings months_of(n) gives, in one go.
inline void AddFlowerings(const Installation& inst, uint16_t count,
                          const std::function<std::vector<std::pair<int, int>>(uint16_t)>& months_of) {
  platform::DosFs fs = InstalledFiles(inst);
  store::InfoFiles info(fs);
  bool valid = true;
  ASSERT_TRUE(info.Open(&valid).ok());
  for (uint16_t n = 1; n <= count; ++n) {
    ASSERT_TRUE(info.ReadInfoRecord(n).ok()) << n;
    for (const auto& [year, month] : months_of(n)) info.edit_info().ToggleBloomBit(year, month);
    ASSERT_TRUE(info.WriteInfoRecord(n).ok()) << n;
  }
  info.Close();
}

// The notes of plants 1..count as the program reads them.
inline std::vector<store::InfoFields> ReadAllNotes(const Installation& inst, uint16_t count) {
  platform::DosFs fs = InstalledFiles(inst);
  store::InfoFiles info(fs);
  bool valid = true;
  EXPECT_TRUE(info.Open(&valid).ok());
  std::vector<store::InfoFields> out;
  for (uint16_t n = 1; n <= count; ++n) {
    EXPECT_TRUE(info.ReadInfoRecord(n).ok()) << n;
    out.push_back(info.info());
  }
  info.Close();
  return out;
}

// Plant n's notes as the program reads them, every year included.
inline store::InfoFields ReadNotes(const Installation& inst, uint16_t n) {
  platform::DosFs fs = InstalledFiles(inst);
  store::InfoFiles info(fs);
  bool valid = true;
  EXPECT_TRUE(info.Open(&valid).ok());
  EXPECT_TRUE(info.ReadInfoRecord(n).ok()) << n;
  const store::InfoFields f = info.info();
  info.Close();
  return f;
}

}  // namespace spx::testing
