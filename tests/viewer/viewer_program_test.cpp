// The real SPXVIEW.EXE, run headless in a fresh installation on slide
// scripts as SPINAX writes them, on single pictures and on broken input.
#include <Magick++.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "base/settings.h"
#include "tests/support/installation.h"
#include "tests/viewer/pictures.h"
#include "tools/sample_source.h"
#include "tools/source_text.h"

namespace spx::testing {
namespace {
namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An installation with the viewer beside the programs, as the installer
// puts it there.
class ViewerInstallation {
 public:
  ViewerInstallation() {
    if (!fs::exists(inst.Path("SPXVIEW.EXE")))
      fs::copy_file(fs::path(SPINAX_DIST_DIR) / "SPXVIEW.EXE", inst.Path("SPXVIEW.EXE"));
  }
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "",
                std::map<std::string, std::string> env = {}, const std::string& cwd = "") const {
    env["SPINAX_SCREENSHOT"] = shot();
    fs::remove(shot());
    return inst.Run("SPXVIEW.EXE", args, input, env, cwd);
  }
  void Put(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(inst.Path(name)).parent_path());
    inst.drive_c().Write("SPINDEX/" + name, bytes);
  }
  std::string shot() const { return inst.drive_c() / "viewer.png"; }
  // Colour of a pixel of the last frame.
  uint32_t ShotAt(int x, int y) const {
    Magick::Image image;
    image.read(shot());
    uint8_t rgb[3] = {};
    image.write(static_cast<ssize_t>(x), static_cast<ssize_t>(y), 1, 1, "RGB", Magick::CharPixel,
                rgb);
    return static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
  }
  // Pixels of the last frame in one colour.
  int ShotCount(uint32_t colour) const {
    Magick::Image image;
    image.read(shot());
    std::vector<uint8_t> rgb(image.columns() * image.rows() * 3);
    image.write(0, 0, image.columns(), image.rows(), "RGB", Magick::CharPixel, rgb.data());
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      n += static_cast<uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]) == colour;
    return n;
  }
  Installation inst;
};

bool Reddish(uint32_t c) { return (c >> 16 & 255) > 180 && (c >> 8 & 255) < 80 && (c & 255) < 80; }
bool Bluish(uint32_t c) { return (c >> 16 & 255) < 80 && (c >> 8 & 255) < 80 && (c & 255) > 180; }

TEST(ViewerProgram, ThreePicturesOneMissingRunThroughAndEnd) {
  ViewerInstallation v;
  // CD 7: the installation has no photos of its own there.
  v.Put("7/IMG0004.JPG", MakePicture("JPEG", 600, 400));
  v.Put("7/IMG0015.JPG", MakePicture("JPEG", 400, 600));
  // A sequence with delay digit 3, as the list screen's F8 writes it.
  v.Put("SPINAX.SLD",
        "Q:0\r\nD:30000\r\nP:7\r\nT:Mammillaria bombycina\r\nIMG0004.JPG\r\n"
        "T:Gymnocalycium m\x84rz\r\nIMG0007.JPG\r\nT:Rebutia minuscula\r\nIMG0015.JPG\r\n");
  const RunResult r = v.Run({"SPINAX.SLD", "$C0112"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], "picture 1/3: Mammillaria bombycina | C:\\SPINDEX\\7\\IMG0004.JPG | 640x427");
  EXPECT_EQ(lines[1], "missing 2/3: Gymnocalycium m\xC3\xA4rz | C:\\SPINDEX\\7\\IMG0007.JPG");
  EXPECT_EQ(lines[2], "picture 3/3: Rebutia minuscula | C:\\SPINDEX\\7\\IMG0015.JPG | 299x448");
  // The last frame: the upright picture in the middle, red left, blue right.
  EXPECT_TRUE(Reddish(v.ShotAt(320 - 100, 224))) << std::hex << v.ShotAt(320 - 100, 224);
  EXPECT_TRUE(Bluish(v.ShotAt(320 + 100, 224))) << std::hex << v.ShotAt(320 + 100, 224);
  EXPECT_EQ(v.ShotAt(100, 224), 0u);  // black beside it
}

TEST(ViewerProgram, PhotoCdScriptReadsFromTheCdDrive) {
  ViewerInstallation v;
  TempDir cd;
  // The CD's own spelling; DOS names find it without regard to case.
  fs::create_directories(cd.path() + "/photo_cd/images");
  cd.Write("photo_cd/images/img0042.pcd", MakePicture("PCD", 768, 512));
  v.Put("SPINAX.SLD",
        "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nD:60000\r\nT:Lobivia jajoiana\r\nIMG0042.PCD\r\n");
  const RunResult r = v.Run({"SPINAX.SLD", "$C0112"}, "", {{"SPINAX_DRIVE_F", cd.path()}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "picture 1/1: Lobivia jajoiana | F:\\PHOTO_CD\\IMAGES\\IMG0042.PCD | 640x427\n");
  EXPECT_TRUE(Reddish(v.ShotAt(160, 224)));
  EXPECT_TRUE(Bluish(v.ShotAt(480, 224)));
  // Without the CD drive the picture is named as missing.
  const RunResult no_cd = v.Run({"SPINAX.SLD"}, "", {{"SPINAX_DRIVE_F", ""}});
  EXPECT_EQ(no_cd.exit_code, 0) << no_cd.err;
  EXPECT_EQ(no_cd.out, "missing 1/1: Lobivia jajoiana | F:\\PHOTO_CD\\IMAGES\\IMG0042.PCD\n");
}

TEST(ViewerProgram, KeysStepForwardAndBackAndQuit) {
  ViewerInstallation v;
  for (const char* name : {"IMG0001.PNG", "IMG0002.PNG", "IMG0003.PNG"})
    v.Put(name, MakePicture("PNG", 30, 20));
  v.Put("SHOW.SLD", "D:5000\r\nIMG0001.PNG\r\nIMG0002.PNG\r\nIMG0003.PNG\r\n");
  struct Case {
    const char* input;
    std::vector<int> shown;  // picture numbers in order
  } cases[] = {
      // Nothing pressed: each for its time; the last (outside a sequence)
      // waits for a key, and with none left the show is over.
      {"", {1, 2, 3}},
      {"Right\nLeft\nEnd\nHome\nEsc\n", {1, 2, 1, 3, 1}},
      {"Space\nBackspace\nPgDn\nDown\nUp\ntext q\n", {1, 2, 1, 2, 3, 2}},
      {"Left\ntext x\nF1\nEnter\nEnter\nEnter\nRight\n", {1, 1, 2, 3}},
      // A wait shorter than the display time leaves the picture up.
      {"wait 4000\nLeft\nwait 6000\nwait 6000\nEsc\n", {1, 1, 2, 3}},
  };
  for (const Case& k : cases) {
    const RunResult r = v.Run({"SHOW.SLD"}, k.input);
    EXPECT_EQ(r.exit_code, 0) << k.input << r.err;
    std::vector<int> shown;
    for (const std::string& line : Lines(r.out)) {
      const size_t at = line.find("IMG000");
      if (at != std::string::npos) shown.push_back(line[at + 6] - '0');
    }
    EXPECT_EQ(shown, k.shown) << k.input << r.out;
  }
}

TEST(ViewerProgram, WindowRunsATimedSequenceToItsEnd) {
  ViewerInstallation v;
  v.Put("IMG0001.JPG", MakePicture("JPEG", 300, 200));
  v.Put("IMG0002.PNG", "broken");
  v.Put("SHOW.SLD", "Q:0\r\nD:50\r\nIMG0001.JPG\r\nIMG0002.PNG\r\nIMG0003.JPG\r\n");
  // SDL's drivers keep memory until the process ends; leaks are checked
  // in the headless runs.
  const RunResult r = v.Run({"SHOW.SLD"}, "",
                            {{"SPINAX_VIDEO", ""},
                             {"SDL_VIDEODRIVER", "offscreen"},
                             {"ASAN_OPTIONS", "detect_leaks=0"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");  // the window's title tells what is shown
}

TEST(ViewerProgram, CellPhotoStartedAsOnePicture) {
  ViewerInstallation v;
  // The shipped cell photo of map N at (130, 95), started as a click on
  // the map does: in the directory "0", with the settings' parameter.
  fs::create_directories(v.inst.Path("0"));
  if (!fs::exists(v.inst.Path("0/N43.JPG")))
    fs::copy_file(fs::path(SPINAX_DIST_DIR) / "PHOTOS" / "0" / "N43.JPG", v.inst.Path("0/N43.JPG"));
  const RunResult r = v.Run({"N43.JPG", "$C0112"}, "", {}, v.inst.Path("0"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "picture 1/1: N43.JPG | C:\\SPINDEX\\0\\N43.JPG | 597x448\n");
  // A host path works as well.
  const RunResult host = v.Run({v.inst.Path("0/N43.JPG")});
  EXPECT_EQ(host.exit_code, 0) << host.err;
  EXPECT_EQ(host.out, r.out);
}

TEST(ViewerProgram, MissingStartFileOrNoneAtAll) {
  ViewerInstallation v;
  const RunResult missing = v.Run({"N99.JPG", "$C0112"});
  EXPECT_EQ(missing.exit_code, 1) << missing.err;
  EXPECT_EQ(missing.out, "missing 1/1: N99.JPG | C:\\SPINDEX\\N99.JPG\n");
  EXPECT_GT(v.ShotCount(0xFF5555), 300);  // the notice's letters
  const RunResult script = v.Run({"SPINAX.SLD"});
  EXPECT_EQ(script.exit_code, 1);
  EXPECT_EQ(script.out, "missing 1/1: SPINAX.SLD | C:\\SPINDEX\\SPINAX.SLD\n");
  const RunResult none = v.Run({});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("usage"), std::string::npos);
  v.Put("EMPTY.SLD", "D:5000\r\nT:nothing\r\n");
  const RunResult empty = v.Run({"EMPTY.SLD"});
  EXPECT_EQ(empty.exit_code, 0) << empty.err;
  EXPECT_EQ(empty.out, "empty: EMPTY.SLD\n");
}

TEST(ViewerProgram, BrokenPicturesAndHostileScriptsNeverCrash) {
  ViewerInstallation v;
  const std::string jpeg = MakePicture("JPEG", 300, 200);
  v.Put("IMG0001.JPG", jpeg.substr(0, jpeg.size() / 3));  // cut short
  v.Put("IMG0002.JPG", std::string(4000, '\xFF'));        // junk
  v.Put("IMG0003.JPG", "");                               // empty
  fs::create_directories(v.inst.Path("IMG0004.JPG"));     // a directory
  v.Put("IMG0005.JPG", MakePicture("PNG", 30, 20));       // the wrong name, still a picture
  std::string junk(3000, '\0');
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 7919 % 251);
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> starts;  // of the lines written
  } cases[] = {
      {"broken pictures",
       "Q:0\r\nD:1000\r\nIMG0001.JPG\r\nIMG0002.JPG\r\nIMG0003.JPG\r\nIMG0004.JPG\r\nIMG0005."
       "JPG\r\n",
       {"picture 1/5", "unreadable 2/5", "unreadable 3/5", "unreadable 4/5", "picture 5/5"}},
      {"binary junk", junk, {}},
      {"junk around a picture", junk + "\r\nIMG0005.JPG\r\n" + junk, {"picture 1/1"}},
      {"a very long line",
       "T:" + std::string(200000, 'T') + "\r\nIMG" + std::string(100000, '9') + "\r\n",
       {"missing 1/1: " + std::string(253, 'T') + " | C:\\SPINDEX\\IMG"}},
      {"names that climb out",
       "IMG\\..\\..\\..\\etc\\passwd\r\nP:..\\..\\..\\..\r\nIMG0005.JPG\r\n",
       // The drive's root is as far as names climb.
       {"missing 1/2:  | C:\\etc\\passwd", "missing 2/2:  | C:\\IMG0005.JPG"}},
      {"many pictures",
       [] {
         std::string s = "Q:0\r\nD:1\r\n";
         for (int i = 0; i < 2000; ++i) s += "IMG0009.JPG\r\n";
         return s;
       }(),
       {}},
  };
  for (const Case& k : cases) {
    v.Put("TEST.SLD", k.script);
    const RunResult r = v.Run({"TEST.SLD"});
    EXPECT_EQ(r.exit_code, 0) << k.name << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    for (size_t i = 0; i < k.starts.size() && i < lines.size(); ++i)
      EXPECT_EQ(lines[i].substr(0, k.starts[i].size()), k.starts[i]) << k.name;
    if (!k.starts.empty()) {
      EXPECT_EQ(lines.size(), k.starts.size()) << k.name << r.out;
    }
  }
}

// A FIFO nobody writes to, named in a script or as the script itself, is
// named on the screen and passed by at once, never opened.
TEST(ViewerProgram, FifoIsNamedAndPassedByNotWaitedOn) {
  ViewerInstallation v;
  v.Put("7/IMG0001.JPG", MakePicture("JPEG", 300, 200));
  ASSERT_EQ(::mkfifo(v.inst.Path("7/IMG0002.JPG").c_str(), 0600), 0);
  v.Put("7/IMG0003.PNG", MakePicture("PNG", 30, 20));
  v.Put("SPINAX.SLD", "Q:0\r\nD:1000\r\nP:7\r\nIMG0001.JPG\r\nT:Rohr\r\nIMG0002.JPG\r\n"
                      "IMG0003.PNG\r\n");
  ASSERT_EQ(::mkfifo(v.inst.Path("FIFO.SLD").c_str(), 0600), 0);
  struct Case {
    const char* start;
    int exit_code;
    std::vector<std::string> lines;
  } cases[] = {
      {"SPINAX.SLD", 0,
       {"picture 1/3:  | C:\\SPINDEX\\7\\IMG0001.JPG | 640x427",
        "unreadable 2/3: Rohr | C:\\SPINDEX\\7\\IMG0002.JPG",
        "picture 3/3:  | C:\\SPINDEX\\7\\IMG0003.PNG | 640x427"}},
      {"FIFO.SLD", 1, {"unreadable 1/1: FIFO.SLD | C:\\SPINDEX\\FIFO.SLD"}},
  };
  for (const Case& k : cases) {
    const auto started = std::chrono::steady_clock::now();
    const RunResult r = v.Run({k.start});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << k.start;
    EXPECT_EQ(r.exit_code, k.exit_code) << k.start << r.err;
    EXPECT_EQ(Lines(r.out), k.lines) << k.start;
  }
  EXPECT_GT(v.ShotCount(0xFF5555), 300);  // the notice that names it
}

TEST(ViewerProgram, ShippedPhotosAreThoseOfTheSamplePlants) {
  std::string families_text, collection_text, error;
  ASSERT_TRUE(tools::ReadText(SPINAX_SOURCE_DIR "/data/families.txt", &families_text));
  ASSERT_TRUE(tools::ReadText(SPINAX_SOURCE_DIR "/data/sample/collection.txt", &collection_text));
  std::vector<std::string> families;
  std::vector<tools::SamplePlant> plants;
  ASSERT_TRUE(tools::ParseFamilies("families.txt", families_text, &families, &error)) << error;
  ASSERT_TRUE(tools::ParseCollection("collection.txt", collection_text, families, &plants, &error))
      << error;
  const fs::path photos = fs::path(SPINAX_DIST_DIR) / "PHOTOS";
  size_t with_photo = 0;
  uintmax_t bytes = 0;
  for (const auto& p : plants) {
    if (p.info.CD_NR == 0) continue;
    ++with_photo;
    char name[16];
    std::snprintf(name, sizeof name, "IMG%04d.JPG", p.info.BILD_NR);
    const fs::path file = photos / std::to_string(p.info.CD_NR) / name;
    ASSERT_TRUE(fs::exists(file)) << file;
    Magick::Image image;
    image.ping(file.string());
    EXPECT_EQ(image.magick(), "JPEG") << file;
    EXPECT_EQ(image.columns(), 640u) << file;
    EXPECT_EQ(image.rows(), 480u) << file;
    bytes += fs::file_size(file);
  }
  EXPECT_EQ(with_photo, 26u);
  EXPECT_LT(bytes / with_photo, 60u * 1024);  // the distribution stays small
  // Cell photos of all three maps, the cell at (130, 95) of map N among them.
  for (const char* cell : {"N43.JPG", "S22.JPG", "A32.JPG"})
    EXPECT_TRUE(fs::exists(photos / "0" / cell)) << cell;
}

TEST(ViewerProgram, DemoInstallationShowsThePlantsPhotos) {
  Installation inst;
  const std::string demo = inst.drive_c() / "DEMO";
  const std::string lay_out = std::string("sh ") + SPINAX_SOURCE_DIR + "/scripts/lay-out-demo " +
                              SPINAX_DIST_DIR + " " + demo;
  ASSERT_EQ(std::system(lay_out.c_str()), 0);
  for (const char* name :
       {"SPXVIEW.EXE", "0/N43.JPG", "0/S22.JPG", "0/A32.JPG", "1/IMG0004.JPG", "3/IMG0020.JPG"})
    EXPECT_TRUE(fs::exists(fs::path(demo) / name)) << name;
  platform::DosFs files(platform::DosFs::Env{{"SPINAX_DRIVE_C", inst.drive_c().path()}});
  base::ConfigRecord config;
  ASSERT_TRUE(base::LoadSettings(files, &config, "C:\\DEMO\\SPINAX.CFG").ok());
  EXPECT_EQ(config.PictureExt.str(), ".JPG");
  EXPECT_EQ(config.ViewerPath.str(), "SPXVIEW.EXE");
  // The script SPINAX writes for Mammillaria bombycina (CD 1, picture 4)
  // when the pictures are not on Photo-CDs, run where SPINAX runs it.
  inst.drive_c().Write("DEMO/SPINAX.SLD",
                       "D:60000\r\nP:1\r\nT:Mammillaria bombycina\r\nIMG0004.JPG\r\n");
  const RunResult r = inst.Run("../DEMO/SPXVIEW.EXE", {"SPINAX.SLD", "$C0112"}, "", {}, demo);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "picture 1/1: Mammillaria bombycina | C:\\DEMO\\1\\IMG0004.JPG | 597x448\n");
  // Laid out again, the demo keeps its settings.
  inst.drive_c().Write("DEMO/SPINAX.CFG", std::string(327, 'x'));
  ASSERT_EQ(std::system(lay_out.c_str()), 0);
  EXPECT_EQ(inst.drive_c().Read("DEMO/SPINAX.CFG"), std::string(327, 'x'));
}

TEST(ViewerProgram, DemoSettingsSelectJpegPictures) {
  const fs::path demo = fs::path(SPINAX_DIST_DIR).parent_path() / "DEMO.CFG";
  std::vector<uint8_t> bytes;
  platform::DosFs files(platform::DosFs::Env{{"SPINAX_DRIVE_C", demo.parent_path().string()}});
  ASSERT_TRUE(files.ReadWholeFile("C:\\DEMO.CFG", &bytes).ok());
  ASSERT_EQ(bytes.size(), base::ConfigRecord::kSize);
  const base::ConfigRecord c = base::ConfigRecord::Decode(bytes.data());
  EXPECT_EQ(c.PictureExt.str(), ".JPG");
  EXPECT_EQ(c.ViewerPath.str(), "SPXVIEW.EXE");
  // Everything else as setup writes it.
  base::ConfigRecord expected = base::ConfigRecord::Defaults();
  expected.PictureExt = std::string(".JPG");
  EXPECT_EQ(bytes, expected.Bytes());
}

}  // namespace
}  // namespace spx::testing
