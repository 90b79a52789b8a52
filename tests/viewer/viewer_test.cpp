// The viewer's parts on small fixtures: the slide script, the keys, fitting,
// decoding of every format it reads and of broken files, and its frames.
#include <Magick++.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/slide_script_run.h"
#include "platform/font.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/pictures.h"
#include "viewer/frame.h"
#include "viewer/picture.h"
#include "viewer/show.h"
#include "viewer/slide_script.h"

namespace spx::viewer {
namespace {

using spx::testing::MakePicture;

struct Drives {
  testing::TempDir c, f;
  platform::DosFs files{
      platform::DosFs::Env{{"SPINAX_DRIVE_C", c.path()}, {"SPINAX_DRIVE_F", f.path()}}};
};

TEST(SlideScript, PhotoCdFormLeadsToTheCdsPictureDirectory) {
  Drives d;
  // As SPINAX writes it for CD 2, picture 42.
  const SlideShow show = ParseSlideScript(
      "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nD:60000\r\nT:Mammillaria bombycina\r\nIMG0042.PCD\r\n",
      d.files, "C:\\SPINDEX");
  ASSERT_EQ(show.slides.size(), 1u);
  EXPECT_FALSE(show.sequence);
  EXPECT_EQ(show.slides[0].dos_path, "F:\\PHOTO_CD\\IMAGES\\IMG0042.PCD");
  EXPECT_EQ(show.slides[0].file, "IMG0042.PCD");
  EXPECT_EQ(show.slides[0].title, "Mammillaria bombycina");
  EXPECT_EQ(show.slides[0].display_ms, 60000u);
}

TEST(SlideScript, SequenceThroughTheCdDirectories) {
  Drives d;
  const SlideShow show = ParseSlideScript(
      "Q:0\r\nD:30000\r\nP:1\r\nT:Lobivia famatimensis\r\nIMG0004.JPG\r\nT:Rebutia "
      "\x84\r\nIMG0007.JPG\r\n"
      "P:..\r\nP:2\r\nIMG0018.JPG\r\n",
      d.files, "C:\\SPINDEX");
  ASSERT_EQ(show.slides.size(), 3u);
  EXPECT_TRUE(show.sequence);
  EXPECT_EQ(show.slides[0].dos_path, "C:\\SPINDEX\\1\\IMG0004.JPG");
  EXPECT_EQ(show.slides[1].dos_path, "C:\\SPINDEX\\1\\IMG0007.JPG");
  EXPECT_EQ(show.slides[1].title, "Rebutia \x84");  // CP437 as written
  EXPECT_EQ(show.slides[2].dos_path, "C:\\SPINDEX\\2\\IMG0018.JPG");
  EXPECT_EQ(show.slides[2].title, "");  // a title is for the next picture only
  for (const Slide& s : show.slides) EXPECT_EQ(s.display_ms, 30000u);
}

TEST(SlideScript, OddAndHostileLines) {
  Drives d;
  struct Case {
    const char* name;
    std::string text;
    size_t pictures;
    uint32_t display_ms;  // of the last picture
  } cases[] = {
      {"lower case, LF only", "d:5000\nt:x\nimg0001.jpg\n", 1, 5000},
      {"CR only, no end", "D:5000\rIMG0001.JPG\rIMG0002.JPG", 2, 5000},
      {"no display time", "IMG0001.JPG\r\n", 1, kUntilKey},
      {"display time not a number", "D:12x\r\nD:\r\nIMG0001.JPG\r\n", 1, kUntilKey},
      {"display time beyond an hour", "D:99999999999999999999\r\nIMG1.JPG\r\n", 1,
       kLongestDisplayMs},
      {"binary junk", std::string("\x00\xFF\x1A\x01IMG\r\n\x89PNG", 12) + "\r\nIMG0001.JPG", 1,
       kUntilKey},
      {"a very long line", "T:" + std::string(100000, 'x') + "\r\nIMG0001.JPG\r\n", 1, kUntilKey},
      {"unknown commands", "X:1\r\nHELLO\r\n\r\nIMG0001.JPG\r\n", 1, kUntilKey},
      {"nothing", "", 0, 0},
      {"past the size of a script", std::string(kMaxScriptBytes, '\n') + "IMG0001.JPG\r\n", 0, 0},
  };
  for (const Case& k : cases) {
    const SlideShow show = ParseSlideScript(k.text, d.files, "C:\\SPINDEX");
    ASSERT_EQ(show.slides.size(), k.pictures) << k.name;
    if (k.pictures > 0) {
      EXPECT_EQ(show.slides.back().display_ms, k.display_ms) << k.name;
    }
    for (const Slide& s : show.slides) EXPECT_LE(s.title.size(), 255u) << k.name;
  }
}

TEST(SlideScript, DirectoriesFollowByNameAndStopAtTheRoot) {
  Drives d;
  const SlideShow show = ParseSlideScript(
      "P:..\r\nP:..\r\nP:..\r\nIMG1.JPG\r\nP:\\A\\B\r\nIMG2.JPG\r\nP:F:\r\nIMG3.JPG\r\nP:Q:"
      "\\\r\nIMG4.JPG\r\n",
      d.files, "C:\\SPINDEX");
  ASSERT_EQ(show.slides.size(), 4u);
  EXPECT_EQ(show.slides[0].dos_path, "C:\\IMG1.JPG");
  EXPECT_EQ(show.slides[1].dos_path, "C:\\A\\B\\IMG2.JPG");
  EXPECT_EQ(show.slides[2].dos_path, "F:\\IMG3.JPG");
  EXPECT_EQ(show.slides[3].dos_path,
            "Q:\\IMG4.JPG");  // an unmapped drive: its pictures are missing
}

TEST(SlideScript, TellsAScriptFromAPicture) {
  struct Case {
    const char* name;
    std::string file, head;
    bool script;
  } cases[] = {
      {"script by its name", "SPINAX.SLD", "", true},
      {"lower-case name", "c:\\x\\spinax.sld", "garbage", true},
      {"Photo-CD form", "SHOW.TXT", "P:F:\\\r\nP:PHOTO_CD\r\n", true},
      {"sequence", "SHOW", "Q:0\r\n", true},
      {"a picture line first", "LIST", "IMG0001.PCD\r\n", true},
      {"a JPEG", "N43.JPG", MakePicture("JPEG", 8, 8), false},
      {"a PNG", "X.PNG", MakePicture("PNG", 8, 8), false},
      {"text", "README", "Hello\r\nP:1\r\n", false},
      {"empty", "EMPTY", "", false},
      {"control bytes", "BIN", std::string("P:\x01\x02", 4), false},
  };
  for (const Case& k : cases) EXPECT_EQ(IsSlideScript(k.file, k.head), k.script) << k.name;
}

// The fuzz target's seeds (fuzz/corpus/slide_script) hold as it checks them.
TEST(SlideScript, TheFuzzSeedsHold) {
  const Drives d;
  size_t seeds = 0;
  for (const auto& e : std::filesystem::directory_iterator(SPINAX_SOURCE_DIR "/fuzz/corpus/slide_script")) {
    std::ifstream in(e.path(), std::ios::binary);
    EXPECT_TRUE(fuzz::SlideScriptHolds(d.files, std::string(std::istreambuf_iterator<char>(in), {}))) << e.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 3u);
}

TEST(SlideShow, KeysAndSteps) {
  using platform::CharKey;
  using platform::KeyStroke;
  namespace scan = platform::scan;
  const auto ext = [](uint8_t s) { return KeyStroke{0, s}; };
  struct Case {
    KeyStroke key;
    Step step;
  } cases[] = {
      {ext(scan::kRight), Step::kNext},
      {ext(scan::kDown), Step::kNext},
      {ext(scan::kPgDn), Step::kNext},
      {CharKey(' '), Step::kNext},
      {KeyStroke{13, scan::kEnter}, Step::kNext},
      {ext(scan::kLeft), Step::kPrevious},
      {ext(scan::kUp), Step::kPrevious},
      {ext(scan::kPgUp), Step::kPrevious},
      {KeyStroke{8, scan::kBackspace}, Step::kPrevious},
      {ext(scan::kHome), Step::kFirst},
      {ext(scan::kEnd), Step::kLast},
      {KeyStroke{27, scan::kEsc}, Step::kQuit},
      {CharKey('q'), Step::kQuit},
      {CharKey('Q'), Step::kQuit},
      {CharKey('x'), Step::kNone},
      {ext(scan::kF1), Step::kNone},
  };
  for (const Case& k : cases)
    EXPECT_EQ(StepOfKey(k.key), k.step) << int(k.key.ch) << " " << int(k.key.scan);

  struct Move {
    Step step;
    size_t from;
    size_t to;
    bool ended;
  } moves[] = {
      {Step::kNext, 0, 1, false},     {Step::kNext, 2, 2, true},   {Step::kPrevious, 0, 0, false},
      {Step::kPrevious, 2, 1, false}, {Step::kFirst, 2, 0, false}, {Step::kLast, 0, 2, false},
      {Step::kQuit, 1, 1, true},      {Step::kNone, 1, 1, false},
  };
  for (const Move& m : moves) {
    const Position p = Apply(m.step, m.from, 3);
    EXPECT_EQ(p.index, m.to) << int(m.step) << " from " << m.from;
    EXPECT_EQ(p.ended, m.ended) << int(m.step) << " from " << m.from;
  }
}

// A screen that keeps the window titles it is given; every wait runs out.
class TitledScreen : public Screen {
 public:
  int width() const override { return 64; }
  int height() const override { return 48; }
  void Show(const Frame&) override {}
  void Report(const std::string&) override {}
  void Title(const std::string& utf8_title) override { titles.push_back(utf8_title); }
  ScreenEvent Wait(uint32_t) override { return ScreenEvent{}; }
  uint64_t Milliseconds() const override { return 0; }
  std::vector<std::string> titles;
};

TEST(SlideShow, WindowIsTitledWithThePicturesTitleAndItsOwnName) {
  Drives d;
  d.c.Write("SPINDEX/0/N43.JPG", MakePicture("JPEG", 8, 8));
  const auto script = [&](const std::string& text) {
    return ParseSlideScript(text, d.files, "C:\\SPINDEX");
  };
  struct Case {
    const char* what;
    SlideShow show;
    std::vector<std::string> titles;
  } cases[] = {
      {"titles from the script, CP437",
       script("Q:0\r\nD:1000\r\nP:7\r\nT:Mammillaria bombycina\r\nIMG0004.JPG\r\n"
              "T:Gymnocalycium m\x84rz\r\nP:..\r\nP:2\r\nimg0007.jpg\r\n"),
       {"Mammillaria bombycina \u2014 IMG0004.JPG", "Gymnocalycium m\u00E4rz \u2014 img0007.jpg"}},
      {"a picture without a title", script("IMG0003.JPG\r\n"), {"IMG0003.JPG"}},
      {"a name that climbs", script("T:x\r\nIMG\\..\\DATEN\\IMG1.JPG\r\n"), {"x \u2014 IMG1.JPG"}},
      {"a single picture", SinglePicture("C:\\SPINDEX\\0\\N43.JPG", d.files), {"N43.JPG"}},
      {"an empty script", script("D:5000\r\n"), {"EMPTY.SLD"}},
  };
  for (const Case& k : cases) {
    TitledScreen screen;
    RunShow(screen, d.files, k.show, "C:\\SPINDEX\\EMPTY.SLD", nullptr);
    EXPECT_EQ(screen.titles, k.titles) << k.what;
  }
}

TEST(Picture, FitsIntoTheBoxKeepingItsShape) {
  struct Case {
    int w, h, box_w, box_h, fit_w, fit_h;
  } cases[] = {
      {3000, 2000, 640, 448, 640, 427}, {2000, 3000, 640, 448, 299, 448},
      {100, 100, 640, 448, 448, 448},   {640, 448, 640, 448, 640, 448},
      {10000, 1, 640, 448, 640, 1},     {0, 10, 640, 448, 1, 1},
  };
  for (const Case& k : cases) {
    int w = 0, h = 0;
    FitInto(k.w, k.h, k.box_w, k.box_h, &w, &h);
    EXPECT_EQ(w, k.fit_w) << k.w << "x" << k.h;
    EXPECT_EQ(h, k.fit_h) << k.w << "x" << k.h;
  }
}

bool Reddish(uint32_t c) { return (c >> 16 & 255) > 180 && (c >> 8 & 255) < 80 && (c & 255) < 80; }
bool Bluish(uint32_t c) { return (c >> 16 & 255) < 80 && (c >> 8 & 255) < 80 && (c & 255) > 180; }

TEST(Picture, ReadsEveryFormatItKnowsTheRightWayRound) {
  for (const char* format : {"JPEG", "PNG", "TIFF", "PCD", "GIF", "BMP"}) {
    // Photo-CD's base picture is 768x512; ImageMagick writes a smaller one
    // into the middle of a white one.
    const bool pcd = std::string(format) == "PCD";
    const std::string bytes = MakePicture(format, pcd ? 768 : 300, pcd ? 512 : 200);
    EXPECT_EQ(PictureFormat(bytes), format);
    Picture p;
    ASSERT_EQ(DecodeFitted(bytes, 150, 150, &p), PictureError::kNone) << format;
    EXPECT_EQ(p.width, 150) << format;
    EXPECT_EQ(p.height, 100) << format;
    ASSERT_EQ(p.pixels.size(), 150u * 100u);
    // Left red, right blue (Photo-CD keeps its colours only roughly).
    EXPECT_TRUE(Reddish(p.pixels[50 * 150 + 20])) << format << std::hex << p.pixels[50 * 150 + 20];
    EXPECT_TRUE(Bluish(p.pixels[50 * 150 + 130])) << format << std::hex << p.pixels[50 * 150 + 130];
  }
}

TEST(Picture, LargePhotoIsScaledDown) {
  const std::string bytes = MakePicture("JPEG", 3000, 2000);
  Picture p;
  ASSERT_EQ(DecodeFitted(bytes, 640, 448, &p), PictureError::kNone);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 427);
  EXPECT_EQ(p.source_width, 3000);
  EXPECT_EQ(p.source_height, 2000);
  EXPECT_TRUE(Reddish(p.pixels[200 * 640 + 100]));
  EXPECT_TRUE(Bluish(p.pixels[200 * 640 + 540]));
}

TEST(Picture, BrokenFilesAreRefusedOrShownAsFarAsTheyGo) {
  const std::string jpeg = MakePicture("JPEG", 64, 48), png = MakePicture("PNG", 64, 48);
  const std::string tiff = MakePicture("TIFF", 64, 48), pcd = MakePicture("PCD", 64, 48);
  std::string huge_png = png;
  // IHDR width and height claim 0x7FFFFFFF pixels each way.
  for (size_t i = 16; i < 24; ++i) huge_png[i] = i % 4 == 0 ? '\x7F' : '\xFF';
  std::string bad_tiff = tiff;
  for (size_t i = 4; i < 8; ++i) bad_tiff[i] = '\xFF';  // the first directory far past the end
  struct Case {
    const char* name;
    std::string bytes;
    bool may_show;  // a cut picture may show its first part
  } cases[] = {
      {"empty", "", false},
      {"junk", std::string(5000, '\x5A'), false},
      {"JPEG start only", jpeg.substr(0, 3), false},
      {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), true},
      {"JPEG without its end", jpeg.substr(0, jpeg.size() - 2), true},
      {"PNG cut in half", png.substr(0, png.size() / 2), true},
      {"PNG claiming a giant size", huge_png, false},
      {"TIFF header only", tiff.substr(0, 8), false},
      {"TIFF pointing past its end", bad_tiff, false},
      {"PCD cut after its overview", pcd.substr(0, 4096), true},
      {"PCD cut in half", pcd.substr(0, pcd.size() / 2), true},
      {"JPEG magic, text behind", "\xFF\xD8\xFF" + std::string(1000, 'a'), true},
      {"an ImageMagick script",
       "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 1,1 '/etc/passwd'\n", false},
      {"an SVG", "<svg xmlns='http://www.w3.org/2000/svg'><image href='file:///etc/passwd'/></svg>",
       false},
  };
  for (const Case& k : cases) {
    Picture p;
    const PictureError e = DecodeFitted(k.bytes, 320, 240, &p);
    if (!k.may_show) {
      EXPECT_EQ(e, PictureError::kUnreadable) << k.name;
    }
    if (e == PictureError::kNone) {
      EXPECT_GT(p.width, 0) << k.name;
      EXPECT_EQ(p.pixels.size(), static_cast<size_t>(p.width) * static_cast<size_t>(p.height))
          << k.name;
    }
  }
}

TEST(Picture, LoadsByDosNameWithoutRegardToCase) {
  Drives d;
  std::filesystem::create_directories(d.f.path() + "/photo_cd/images");
  d.f.Write("photo_cd/images/img0042.pcd", MakePicture("PCD", 768, 512));
  d.c.MakeDir("IMG0001.JPG");  // a directory where a picture should be
  Picture p;
  EXPECT_EQ(LoadFitted(d.files, "F:\\PHOTO_CD\\IMAGES\\IMG0042.PCD", 300, 300, &p),
            PictureError::kNone);
  EXPECT_EQ(p.width, 300);
  EXPECT_EQ(p.height, 200);
  EXPECT_EQ(LoadFitted(d.files, "F:\\PHOTO_CD\\IMAGES\\IMG0043.PCD", 300, 300, &p),
            PictureError::kNotFound);
  EXPECT_EQ(LoadFitted(d.files, "F:\\NOCD\\IMG0042.PCD", 300, 300, &p), PictureError::kNotFound);
  EXPECT_EQ(LoadFitted(d.files, "Q:\\IMG0042.PCD", 300, 300, &p), PictureError::kNotFound);
  EXPECT_EQ(LoadFitted(d.files, "C:\\IMG0001.JPG", 300, 300, &p), PictureError::kUnreadable);
}

TEST(Frame, PictureCentredAboveItsTitle) {
  platform::Font8x8 font{};
  std::string error;
  ASSERT_TRUE(platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error)) << error;
  Picture pic;
  pic.width = 100;
  pic.height = 50;
  pic.pixels.assign(100 * 50, 0x00FF00);
  const Frame f = PictureFrame(640, 480, pic, "Lobivia", "2/3", &font);
  const int bar = TitleBarHeight(480);
  const int box_h = 480 - bar;
  const int top = (box_h - 50) / 2, left = (640 - 100) / 2;
  EXPECT_EQ(f.At(left, top), 0x00FF00u);
  EXPECT_EQ(f.At(left + 99, top + 49), 0x00FF00u);
  EXPECT_EQ(f.At(left - 1, top), kBackground);
  EXPECT_EQ(f.At(left, top - 1), kBackground);
  EXPECT_EQ(f.At(left + 100, top + 49), kBackground);
  // The title line: its colour, with the title's letters at its left and
  // the counter at its right.
  int title_pixels = 0, counter_pixels = 0;
  for (int y = 480 - bar; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t c = f.At(x, y);
      EXPECT_TRUE(c == kTitleBar || c == kTitleText);
      if (c == kTitleText) ++(x < 320 ? title_pixels : counter_pixels);
    }
  EXPECT_GT(title_pixels, 100);
  EXPECT_GT(counter_pixels, 30);
  // Without the font the frame is drawn all the same.
  const Frame plain = PictureFrame(640, 480, pic, "Lobivia", "2/3", nullptr);
  EXPECT_EQ(plain.At(left, top), 0x00FF00u);
  EXPECT_EQ(plain.At(10, 470), kTitleBar);
}

TEST(Frame, NoticeNamesThePicture) {
  platform::Font8x8 font{};
  std::string error;
  ASSERT_TRUE(platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error)) << error;
  const Frame f = NoticeFrame(640, 480, texts::kNotFound, "IMG0042.PCD", "", "1/1", &font);
  int notice = 0;
  for (uint32_t c : f.pixels) notice += c == kNoticeText;
  EXPECT_GT(notice, 300);
  // A name far too long for the line is cut at the frame's edges.
  const Frame wide = NoticeFrame(64, 48, texts::kNotFound, std::string(255, 'W'),
                                 std::string(255, 'T'), "1/1", &font);
  EXPECT_EQ(wide.pixels.size(), 64u * 48u);
}

}  // namespace
}  // namespace spx::viewer

int main(int argc, char** argv) {
  spx::viewer::StartPictureLibrary(argv[0]);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  spx::viewer::StopPictureLibrary();
  return result;
}
