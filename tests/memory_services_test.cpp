#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless_machine.h"
#include "tests/support/temp_dir.h"
#include "base/memory.h"
#include "base/working_directory.h"
#include "ui/dimmer.h"
#include "ui/mouse.h"

namespace spx::ui {
namespace {

using base::ExpandedMemory;
using base::ExtendedMemory;
using base::WorkingDirectory;
using platform::HeadlessMachine;

TEST(ExpandedMemory, AbsentUnlessAskedFor) {
  HeadlessMachine m({});
  ExpandedMemory ems(m.ems);
  ems.Detect();
  EXPECT_FALSE(ems.present);
  uint16_t handle = 0;
  EXPECT_FALSE(ems.Allocate(1, &handle));
  EXPECT_NE(ems.last_error, 0);
}

TEST(ExpandedMemory, VersionPagesMappingAndErrors) {
  HeadlessMachine m(platform::Environment{{"SPINAX_EMS", "20"}, {"SPINAX_EMS_VERSION", "32"}});
  ExpandedMemory ems(m.ems);
  ems.Detect();
  ASSERT_TRUE(ems.present);
  EXPECT_EQ(ems.version, 32);  // BCD 32h
  EXPECT_EQ(ems.free_pages, 20);
  uint16_t handle = 0;
  ASSERT_TRUE(ems.Allocate(18, &handle));
  EXPECT_EQ(ems.FreePages(), 2);
  EXPECT_FALSE(ems.Allocate(3, &handle));
  EXPECT_EQ(ems.last_error, 0x88);  // not enough pages
  // What goes in through one mapping comes back through another.
  ASSERT_TRUE(ems.Map(0, 17, handle));
  std::memset(ems.FrameAddress(0), 0x5A, 16384);
  ASSERT_TRUE(ems.Map(0, 3, handle));
  EXPECT_EQ(ems.FrameAddress(0)[0], 0);
  ASSERT_TRUE(ems.Map(1, 17, handle));
  EXPECT_EQ(ems.FrameAddress(1)[16383], 0x5A);
  EXPECT_FALSE(ems.Map(0, 18, handle));
  EXPECT_EQ(ems.last_error, 0x8A);
  EXPECT_FALSE(ems.Map(4, 0, handle));
  EXPECT_EQ(ems.last_error, 0x8B);
  ASSERT_TRUE(ems.SavePageMap(handle));
  ASSERT_TRUE(ems.Map(1, 2, handle));
  ASSERT_TRUE(ems.RestorePageMap(handle));
  EXPECT_EQ(ems.FrameAddress(1)[0], 0x5A);
  ASSERT_TRUE(ems.Deallocate(handle));
  EXPECT_EQ(ems.FreePages(), 20);
  EXPECT_FALSE(ems.Deallocate(handle));
  EXPECT_EQ(ems.last_error, 0x83);
  EXPECT_EQ(ems.FrameAddress(0), nullptr);
}

TEST(ExtendedMemory, BlocksMoveBothWays) {
  HeadlessMachine m(platform::Environment{{"SPINAX_XMS", "300"}});
  ExtendedMemory xms(m.xms);
  xms.Detect();
  ASSERT_TRUE(xms.present);
  uint16_t largest = 0, total = 0;
  ASSERT_TRUE(xms.QueryFree(&largest, &total));
  EXPECT_EQ(largest, 300);
  EXPECT_EQ(total, 300);
  uint16_t handle = 0;
  ASSERT_TRUE(xms.Allocate(262, &handle));
  uint16_t second = 0;
  EXPECT_FALSE(xms.Allocate(100, &second));
  EXPECT_EQ(xms.last_error, 0xA0);
  std::vector<uint8_t> image(65286), back(65286);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
  // Lengths are given in words; an odd image size moves one byte more.
  ASSERT_TRUE(xms.MoveToExtended(image.data(), handle, 103372, 65286 / 2));
  ASSERT_TRUE(xms.MoveFromExtended(handle, 103372, back.data(), 65286 / 2));
  EXPECT_EQ(back, image);
  EXPECT_FALSE(xms.MoveFromExtended(handle, 262 * 1024 - 2, back.data(), 2));
  EXPECT_GE(xms.last_error, 128);
  EXPECT_FALSE(xms.MoveFromExtended(999, 0, back.data(), 1));
  EXPECT_EQ(xms.last_error, 0xA3);
  m.xms.FailNextCalls(0x8E);
  EXPECT_FALSE(xms.Free(handle));
  EXPECT_EQ(xms.last_error, 0x8E);
}

TEST(MouseService, MissingMouseReadsAsNothing) {
  HeadlessMachine m(platform::Environment{{"SPINAX_MOUSE", "0"}});
  MouseService mouse(m);
  mouse.Detect();
  EXPECT_FALSE(mouse.present);
  m.mouse.buttons = 1;
  m.mouse.x = 100;
  uint8_t b = 9;
  int x = 9, y = 9;
  mouse.Read(&b, &x, &y);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(MouseService, LimitsKeepThePointerOnScreen) {
  HeadlessMachine m({});
  MouseService mouse(m);
  mouse.Detect();
  ASSERT_TRUE(mouse.present);
  mouse.LimitToScreen();
  m.SetMousePosition(900, -5);
  uint8_t b = 0;
  int x = 0, y = 0;
  mouse.Read(&b, &x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
}

TEST(DacDimmer, DimsAndRestoresExactly) {
  HeadlessMachine m({});
  Graphics g(m);
  for (int i = 0; i < 64; ++i) g.SetDacRegister(i, static_cast<uint8_t>(i), 63, static_cast<uint8_t>(63 - i));
  DacDimmer dimmer(g);
  dimmer.SaveDacRegisters();
  dimmer.ScaleDacRegisters(15);
  uint8_t r = 0, gr = 0, b = 0;
  g.GetDacRegister(63, &r, &gr, &b);
  EXPECT_EQ(r, 15);  // 63 * 15 div 63
  EXPECT_EQ(gr, 15);
  EXPECT_EQ(b, 0);
  g.GetDacRegister(10, &r, &gr, &b);
  EXPECT_EQ(r, 2);  // 10 * 15 div 63
  dimmer.ScaleDacRegisters(63);
  for (int i = 0; i < 64; ++i) {
    g.GetDacRegister(i, &r, &gr, &b);
    EXPECT_EQ(r, i);
    EXPECT_EQ(gr, 63);
    EXPECT_EQ(b, 63 - i);
  }
}

TEST(WorkingDirectory, DirectoryOfAProgramPath) {
  struct Case {
    const char* path;
    const char* dir;
  } cases[] = {
      {"C:\\SPINDEX\\SPINAX.EXE", "C:\\SPINDEX"},
      {"C:\\SPINAX.EXE", "C:\\"},
      {"D:SPINAX.EXE", "D:\\"},
      {"SPINAX.EXE", "\\"},
      {"\\SPINAX.EXE", "\\"},
  };
  for (const Case& k : cases) EXPECT_EQ(WorkingDirectory::DirectoryOf(k.path), k.dir) << k.path;
}

TEST(WorkingDirectory, WorksInItsOwnDirectoryAndGivesTheOldOneBack) {
  testing::TempDir c, d;
  c.MakeDir("SPINDEX");
  d.MakeDir("WORK");
  HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", c.path()}, {"SPINAX_DRIVE_D", d.path()}});
  ASSERT_EQ(m.files.ChDir("D:\\WORK"), platform::io::kOk);
  m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
  {
    WorkingDirectory wd(m);
    wd.Setup();
    wd.Setup();  // once only
    EXPECT_EQ(m.files.GetDir(0), "C:\\SPINDEX");
    EXPECT_EQ(wd.start_directory(), "D:\\WORK");
  }
  m.RunExitChain();
  EXPECT_EQ(m.files.GetDir(0), "D:\\WORK");
}

}  // namespace
}  // namespace spx::ui
