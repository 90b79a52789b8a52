// Flowering after 2009 laid into an installation as the program keeps it
// (SPINAX.BLX beside SPINAX.INF), through the store's own writes, and read
// back the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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
  for (const auto& [year, month] : months) info.info.ToggleBloomBit(year, month);
  ASSERT_TRUE(info.WriteInfoRecord(n).ok()) << n;
  info.Close();
}

// Plant n's notes as the program reads them, every year included.
inline store::InfoFields ReadNotes(const Installation& inst, uint16_t n) {
  platform::DosFs fs = InstalledFiles(inst);
  store::InfoFiles info(fs);
  bool valid = true;
  EXPECT_TRUE(info.Open(&valid).ok());
  EXPECT_TRUE(info.ReadInfoRecord(n).ok()) << n;
  const store::InfoFields f = info.info;
  info.Close();
  return f;
}

}  // namespace spx::testing
