#include "base/settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace spx::base {
namespace {

std::string Field(const std::vector<uint8_t>& b, size_t offset) {
  return std::string(reinterpret_cast<const char*>(&b[offset + 1]), b[offset]);
}

TEST(Settings, DefaultsByteByByte) {
  const std::vector<uint8_t> b = ConfigRecord::Defaults().Bytes();
  ASSERT_EQ(b.size(), 327u);
  struct Case {
    size_t offset;
    std::string text;
  } strings[] = {
      {0, " Version 6.3"},  // the literal's final period does not fit
      {14, "ORIGINAL"},     {23, "SPINAX"},    {32, "REPORT"},
      {41, ".DBF"},         {46, ".TXT"},      {127, "\"EPSON kompatibel"},
      {146, "SPXVIEW.EXE"}, {164, "$C0112"}, {171, "SPINAX.SLD"},
      {184, "F:"},          {187, "\\PHOTO_CD\\IMAGES\\"}, {205, ".PCD"},
      {54, "\x1b@"},        {62, "\x1bx\x01"}, {70, "\x1bP"}, {78, "\x1bM"},
      {86, "\x1b" "E"},     {94, "\x1b" "F"},  {102, "\x0f"}, {110, "\x12"}, {118, "\x1b" "C"},
  };
  for (const Case& k : strings) EXPECT_EQ(Field(b, k.offset), k.text) << k.offset;
  EXPECT_EQ(b[13], 0);    // ExportFormat dBase
  EXPECT_EQ(b[51], 1);    // ZoomWindows
  EXPECT_EQ(b[52], 180);  // BlankDelay, little-endian
  EXPECT_EQ(b[53], 0);
  EXPECT_EQ(b[126], 7);   // LeftMargin
  EXPECT_EQ(b[127], 17);  // PrinterName's length
  for (size_t k = 1; k <= 9; ++k) EXPECT_EQ(Field(b, 210 + 13 * (k - 1)), std::to_string(k));
  // Nothing is left in the bytes behind a string.
  EXPECT_EQ(b[0 + 1 + 12], 0);
  for (size_t at = 146 + 1 + 11; at < 164; ++at) EXPECT_EQ(b[at], 0) << at;  // ViewerPath
  EXPECT_EQ(b[326], 0);
}

TEST(Settings, ExportFileNameFollowsTheFormat) {
  ConfigRecord c = ConfigRecord::Defaults();
  EXPECT_EQ(c.ExportFileName(), "ORIGINAL.DBF");
  c.ExportFormat = 1;
  EXPECT_EQ(c.ExportFileName(), "SPINAX.TXT");
}

TEST(Settings, LoadAcceptsOnlyAWholeRecord) {
  testing::TempDir dir;
  platform::DosFs fs(platform::DosFs::Env{{"SPINAX_DRIVE_C", dir.path()}});
  ASSERT_EQ(WriteDefaultSettings(fs, "C:\\SPINAX.CFG"), 0);
  const std::string full = dir.Read("SPINAX.CFG");
  ASSERT_EQ(full.size(), 327u);
  struct Case {
    std::string bytes;
    bool ok;
  } cases[] = {{full, true}, {full + "extra", true}, {full.substr(0, 326), false}, {"", false}};
  for (const Case& k : cases) {
    dir.Write("SPINAX.CFG", k.bytes);
    ConfigRecord c;
    EXPECT_EQ(LoadSettings(fs, &c, "C:\\SPINAX.CFG").ok(), k.ok) << k.bytes.size();
    if (k.ok) {
      EXPECT_EQ(c.VersionText.str(), " Version 6.3");
    }
  }
  ConfigRecord c;
  EXPECT_FALSE(LoadSettings(fs, &c, "C:\\MISSING.CFG").ok());
  // A record read and written back is the same to the byte.
  std::vector<uint8_t> odd(full.begin(), full.end());
  odd[5] = 0x77;  // behind VersionText's length... inside it, and kept
  odd[30] = 0x55;  // behind ExportNames[1]'s length
  EXPECT_EQ(ConfigRecord::Decode(odd.data()).Bytes(), odd);
}

}  // namespace
}  // namespace spx::base
