// The plants' photos in the real program: Enter (or a click on the map) on
// the browse screen and in the list screen, F8 in the list screen with its
// delay question, and the slide script each leaves for the viewer, which
// is started on it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/settings.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace spx::testing {
namespace {

// Drive F: holds Photo-CD 1, whose label the default settings expect.
std::map<std::string, std::string> CdInDrive(const TempDir& cd) {
  return {{"SPINAX_DRIVE_F", cd.path()}, {"SPINAX_LABEL_F", "1"}};
}

int Count(const RunResult& r, unsigned hz, unsigned ms) {
  int n = 0;
  for (const auto& [h, m] : r.tones) n += h == hz && m == ms;
  return n;
}

// The sample's first plant, Mammillaria bombycina: Photo-CD 1, picture 4.
const char* const kBombycina =
    "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nD:60000\r\nT:Mammillaria bombycina\r\nIMG0004.PCD\r\n";

TEST(PicturesProgram, EnterOnAPlantWithAPhotoLeavesItsSlideScript) {
  const struct {
    const char* what;
    const char* keys;
  } cases[] = {
      {"Enter on the browse screen", "Enter\nEnter\n"},
      {"a click on the map", "Enter\nclick 100 100\n"},
      {"Enter in the list screen", "Enter\nF4\nEnter\n"},
  };
  for (const auto& c : cases) {
    Installation inst;
    TempDir cd;
    auto env = CdInDrive(cd);
    env["SPINAX_TEXT_SCREEN"] = inst.drive_c().path() + "/text.txt";
    const RunResult r = inst.Run("spinax.EXE", {}, c.keys, env);
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.SLD"), kBombycina) << c.what;
    EXPECT_EQ(Count(r, 1000, 50), 0) << c.what;  // nothing refused
    EXPECT_TRUE(inst.drive_c().Exists("text.txt")) << c.what;  // a program ran in the text screen
  }
}

TEST(PicturesProgram, EnterAfterTheViewerIsTheBrowseScreenAsBefore) {
  Installation inst;
  TempDir cd;
  const RunResult plain = inst.Run("spinax.EXE", {}, "Enter\nDown\n", CdInDrive(cd));
  const RunResult shown = inst.Run("spinax.EXE", {}, "Enter\nEnter\nDown\n", CdInDrive(cd));
  ASSERT_TRUE(plain.has_screen && shown.has_screen);
  EXPECT_EQ(shown.screen.pixels, plain.screen.pixels);
}

TEST(PicturesProgram, F8ShowsTheMarkedPlantsOfEachCdDirectory) {
  const struct {
    const char* what;
    const char* delay_key;
    const char* delay_line;
  } cases[] = {
      {"delay 3", "text 3\n", "D:30000\r\n"},
      {"delay 0", "text 0\n", ""},
      {"Enter keeps 1", "Enter\n", "D:10000\r\n"},
  };
  for (const auto& c : cases) {
    Installation inst;
    base::ConfigRecord config = base::ConfigRecord::Defaults();
    config.PictureExt = ".JPG";
    const auto bytes = config.Bytes();
    inst.drive_c().Write("SPINDEX/SPINAX.CFG", std::string(bytes.begin(), bytes.end()));
    // One directory a CD beside the program, with each CD's first picture.
    inst.drive_c().MakeDir("SPINDEX/1");
    inst.drive_c().Write("SPINDEX/1/IMG0004.JPG", "x");
    inst.drive_c().MakeDir("SPINDEX/2");
    inst.drive_c().Write("SPINDEX/2/IMG0018.JPG", "x");
    // The eight Mammillaria of the sample, four of them with a photo.
    const std::string keys = std::string("Enter\nF4\nF3\ntext Mam\nEnter\nF8\n") + c.delay_key;
    const RunResult r = inst.Run("spinax.EXE", {}, keys);
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.SLD"),
              std::string("Q:0\r\n") + c.delay_line +
                  "P:1\r\nT:Mammillaria bombycina\r\nIMG0004.JPG\r\n"
                  "T:Mammillaria hahniana\r\nIMG0007.JPG\r\n"
                  "T:Mammillaria bocasana\r\nIMG0015.JPG\r\n"
                  "P:..\r\nP:2\r\nT:Mammillaria theresae\r\nIMG0018.JPG\r\n")
        << c.what;
    EXPECT_EQ(Count(r, 1000, 100), 0) << c.what;  // no error window
  }
}

}  // namespace
}  // namespace spx::testing
