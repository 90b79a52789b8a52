// The picture viewer's launch: the slide script's bytes in both modes, the
// title rule, the question for a plant without a picture, the wait for the
// right Photo-CD, the check of each CD's directory, and the command line
// handed to the start of the viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/text_table.h"
#include "base/texts.h"
#include "pictures/picture_viewer.h"
#include "pictures/pictures_screens.h"
#include "pictures/slide_script.h"
#include "platform/headless/headless_machine.h"
#include "store/info_record.h"
#include "tests/support/temp_dir.h"
#include "tests/support/host_file.h"

namespace spx::pictures {
namespace {

using store::PlantRecord;
using Kind = ui::CommandPart::Kind;

base::ConfigRecord PhotoCd() {
  base::ConfigRecord c = base::ConfigRecord::Defaults();
  c.CdDrive = "F:";
  c.PicturePath = "\\PHOTO_CD\\IMAGES\\";
  c.PictureExt = ".PCD";
  return c;
}

base::ConfigRecord Directories(const std::string& ext = ".JPG") {
  base::ConfigRecord c = PhotoCd();
  c.PictureExt = ext;
  return c;
}

// ---- the script on its own ----

TEST(SlideScript, TheLinesOfBothModes) {
  struct Case {
    const char* what;
    base::ConfigRecord config;
    bool sequence;
    uint8_t delay;
    std::vector<SlidePicture> pictures;
    std::vector<uint8_t> failing_cds;  // directory mode: checks that fail
    std::string want;
  };
  const SlidePicture bombycina{"Mammillaria", "bombycina", 2, 42};
  const SlidePicture hahniana{"Mammillaria", "hahniana", 1, 7};
  const SlidePicture heliosa{"Rebutia", "heliosa", 1, 12};
  const SlidePicture obesa{"Euphorbia", "obesa", 3, 11};
  base::ConfigRecord one_char = PhotoCd();
  one_char.PicturePath = "\\";
  base::ConfigRecord three_levels = PhotoCd();
  three_levels.PicturePath = "\\A\\BB\\CCC\\";
  // clang-format off
  const Case cases[] = {
      {"one Photo-CD picture: the drive's root, each directory, the title, the file",
       PhotoCd(), false, 0, {bombycina}, {},
       "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nD:60000\r\nT:Mammillaria bombycina\r\nIMG0042.PCD\r\n"},
      {"a sequence with delay 3",
       PhotoCd(), true, 3, {hahniana, heliosa}, {},
       "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nQ:0\r\nD:30000\r\n"
       "T:Mammillaria hahniana\r\nIMG0007.PCD\r\nT:Rebutia heliosa\r\nIMG0012.PCD\r\n"},
      {"a sequence with delay 0 has no display time",
       PhotoCd(), true, 0, {hahniana}, {},
       "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nQ:0\r\nT:Mammillaria hahniana\r\nIMG0007.PCD\r\n"},
      {"delay 6, the longest",
       PhotoCd(), true, 6, {}, {},
       "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nQ:0\r\nD:60000\r\n"},
      {"one picture keeps its own display time whatever the delay",
       PhotoCd(), false, 1, {bombycina}, {},
       "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nD:60000\r\nT:Mammillaria bombycina\r\nIMG0042.PCD\r\n"},
      {"a picture path of one character: only the drive's root",
       one_char, false, 0, {bombycina}, {},
       "P:F:\\\r\nD:60000\r\nT:Mammillaria bombycina\r\nIMG0042.PCD\r\n"},
      {"three levels",
       three_levels, false, 0, {}, {},
       "P:F:\\\r\nP:A\r\nP:BB\r\nP:CCC\r\nD:60000\r\n"},
      {"pictures without a CD or a picture number are left out",
       PhotoCd(), true, 0, {{"Aloe", "ferox", 0, 5}, {"Aloe", "vera", 2, 0}, heliosa}, {},
       "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nQ:0\r\nT:Rebutia heliosa\r\nIMG0012.PCD\r\n"},
      {"directories: one a CD, back up before the next",
       Directories(), true, 2, {hahniana, heliosa, bombycina, obesa, {"Lithops", "lesliei", 3, 2}}, {},
       "Q:0\r\nD:20000\r\n"
       "P:1\r\nT:Mammillaria hahniana\r\nIMG0007.JPG\r\nT:Rebutia heliosa\r\nIMG0012.JPG\r\n"
       "P:..\r\nP:2\r\nT:Mammillaria bombycina\r\nIMG0042.JPG\r\n"
       "P:..\r\nP:3\r\nT:Euphorbia obesa\r\nIMG0011.JPG\r\nT:Lithops lesliei\r\nIMG0002.JPG\r\n"},
      {"directories: a CD met again is entered again",
       Directories(), true, 0, {hahniana, bombycina, heliosa}, {},
       "Q:0\r\nP:1\r\nT:Mammillaria hahniana\r\nIMG0007.JPG\r\nP:..\r\nP:2\r\n"
       "T:Mammillaria bombycina\r\nIMG0042.JPG\r\nP:..\r\nP:1\r\nT:Rebutia heliosa\r\nIMG0012.JPG\r\n"},
      {"directories: a CD that fails its check is the last",
       Directories(), true, 0, {hahniana, bombycina, {"Aloe", "vera", 2, 43}, obesa}, {2},
       "Q:0\r\nP:1\r\nT:Mammillaria hahniana\r\nIMG0007.JPG\r\nP:..\r\nP:2\r\n"
       "T:Mammillaria bombycina\r\nIMG0042.JPG\r\n"},
      {"directories: one picture",
       Directories(".BMP"), false, 0, {bombycina}, {},
       "D:60000\r\nP:2\r\nT:Mammillaria bombycina\r\nIMG0042.BMP\r\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SlideScript script(c.config, c.sequence ? Slides::kSequence : Slides::kOnePicture, c.delay);
    std::vector<std::pair<uint8_t, std::string>> checked;
    const auto check = [&](uint8_t cd, const std::string& file) {
      checked.emplace_back(cd, file);
      return std::find(c.failing_cds.begin(), c.failing_cds.end(), cd) == c.failing_cds.end();
    };
    for (const SlidePicture& p : c.pictures)
      if (!script.Add(p, check)) break;
    EXPECT_EQ(script.bytes(), c.want) << c.what;
    if (PhotoCdMode(c.config)) {
      EXPECT_TRUE(checked.empty()) << c.what;
    }
  }
}

TEST(SlideScript, EachNewCdIsCheckedWithItsFirstPicture) {
  SlideScript script(Directories(), Slides::kSequence, 0);
  std::vector<std::pair<int, std::string>> checked;
  const auto check = [&](uint8_t cd, const std::string& file) {
    checked.emplace_back(cd, file);
    return true;
  };
  for (const SlidePicture& p : std::vector<SlidePicture>{
           {"A", "a", 1, 3}, {"B", "b", 1, 4}, {"C", "c", 2, 200}, {"D", "d", 1, 9}})
    ASSERT_TRUE(script.Add(p, check));
  const std::vector<std::pair<int, std::string>> want = {
      {1, "IMG0003.JPG"}, {2, "IMG0200.JPG"}, {1, "IMG0009.JPG"}};
  EXPECT_EQ(checked, want);
  EXPECT_EQ(script.last_cd(), 1);
}

TEST(SlideScript, TheTitleRule) {
  struct Case {
    const char* genus;
    const char* species;
    const char* want;
  } cases[] = {
      // 12 + 20: the genus is cut to 9 to fit, and once more for the ". ".
      {"Gymnocalycim", "mihanovichii friedri", "Gymnocal. mihanovichii friedri"},
      {"Aloe", "ferox", "Aloe ferox"},
      // 10 + 19 = 29 fits with the blank: 30 characters.
      {"Echinopsis", "aurea var. leucomal", "Echinopsis aurea var. leucomal"},
      // 11 + 19 = 30 does not: cut to 10, then to 9.
      {"Echinocereu", "aurea var. leucomal", "Echinocer. aurea var. leucomal"},
      // The longest species leaves three genus characters.
      {"Mammillaria", "abcdefghijklmnopqrstuvwxy", "Mam. abcdefghijklmnopqrstuvwxy"},
      {"", "ferox", " ferox"},
      {"Aloe", "", "Aloe "},
  };
  for (const Case& c : cases) {
    const std::string title = PictureTitle(c.genus, c.species);
    EXPECT_EQ(title, c.want) << c.genus << " " << c.species;
    EXPECT_LE(title.size(), 30u) << c.genus;
  }
}

TEST(SlideScript, PictureFileNames) {
  EXPECT_EQ(PictureFileName(42, ".PCD"), "IMG0042.PCD");
  EXPECT_EQ(PictureFileName(7, ".JPG"), "IMG0007.JPG");
  EXPECT_EQ(PictureFileName(255, ""), "IMG0255");
}

TEST(SlideScript, OnlyPcdIsThePhotoCdMode) {
  EXPECT_TRUE(PhotoCdMode(PhotoCd()));
  EXPECT_FALSE(PhotoCdMode(Directories(".JPG")));
  EXPECT_FALSE(PhotoCdMode(Directories(".pcd")));
  EXPECT_FALSE(PhotoCdMode(Directories("")));
}

TEST(VolumeLabel, FromFindFirstWithoutTheDot) {
  testing::TempDir cd;
  const platform::DosFs fs({{"SPINAX_DRIVE_F", cd.path()},
                            {"SPINAX_LABEL_F", "PHOTOCD0001"},
                            {"SPINAX_DRIVE_G", cd.path()},
                            {"SPINAX_LABEL_G", "2"}});
  EXPECT_EQ(VolumeLabelOf(fs, 'F'), "PHOTOCD0001");
  EXPECT_EQ(VolumeLabelOf(fs, 'G'), "2");
  EXPECT_EQ(VolumeLabelOf(fs, 'Q'), "");  // no such drive
  EXPECT_EQ(VolumeLabelOf(fs, '\0'), "");
}

// ---- the feature on a small collection ----

// The headless machine that can change the CD in drive F: while SPINAX
// waits at a question: at the n-th question tone (1000 Hz, 50 ms).
class Machine : public platform::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  void Tone(unsigned frequency_hz, unsigned duration_ms) override {
    HeadlessMachine::Tone(frequency_hz, duration_ms);
    if (frequency_hz != 1000 || duration_ms != 50) return;
    at_tone.push_back(vga.pixels);
    if (++questions == insert_at) insert();
  }
  // The screen as the program waits for a key, in each screen mode it
  // waits in (the first wait of each).
  void Idle() override {
    if (screen_mode && !at_wait.contains(*screen_mode)) at_wait[*screen_mode] = vga.pixels;
    HeadlessMachine::Idle();
  }
  int questions = 0;
  int insert_at = 0;
  std::function<void()> insert;
  std::vector<decltype(platform::Vga::pixels)> at_tone;
  const base::Screen* screen_mode = nullptr;
  std::map<base::Screen, decltype(platform::Vga::pixels)> at_wait;
};

// Pixels of colour `colour` in the rectangle (x, y, w, h).
int Count(const decltype(platform::Vga::pixels)& p, int x, int y, int w, int h, int colour) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += p[static_cast<size_t>(j * 640 + i)] == colour;
  return n;
}

struct Plant {
  const char* genus;
  const char* species;
  uint16_t number;
  uint8_t cd, picture;
};

const std::vector<Plant> kPlants = {
    {"Mammillaria", "bombycina", 6, 2, 42}, {"Mammillaria", "hahniana", 5, 0, 0},
    {"Rebutia", "heliosa", 8, 0, 3},        {"Mammillaria", "hahniana", 14, 1, 7},
    {"Lithops", "lesliei", 9, 3, 2},
};

struct Start {
  ui::CommandParts program, arguments;
};

class PictureDesk {
 public:
  explicit PictureDesk(base::ConfigRecord settings, const std::string& label = "2")
      : m(Env(label)),
        g(m),
        mouse(m),
        ui(m, g, texts, state, mouse),
        info(m.files),
        collection(m, state, info),
        list(m.files),
        config(std::move(settings)),
        viewer({ui, state, collection, info, config, list, shell}) {
    m.screen_mode = &state.ScreenMode;
    EXPECT_EQ(m.files.ChDir("C:\\"), 0);
    EXPECT_EQ(g.RegisterDriver(), ui::gr::kOk);
    EXPECT_EQ(g.InitGraph(), ui::gr::kOk);
    mouse.Detect();
    state.ZoomWindows = false;
    EXPECT_TRUE(texts.LoadBytes(testing::ReadHostFile(std::string(SPINAX_DIST_DIR) + "/spinax.7")));
    state.YesSet = texts.YesSet();
    std::string dat, inf, idx(store::InfoFiles::kBitmapSize, '\0');
    for (const Plant& p : kPlants) {
      PlantRecord r;
      r.NAME = p.genus;
      r.SPEC = p.species;
      r.IDENT = p.number;
      const auto b = r.Bytes();
      dat.append(b.begin(), b.end());
      idx[p.number / 8] = static_cast<char>(idx[p.number / 8] | (1 << (p.number % 8)));
    }
    for (uint16_t n = 1; n <= 14; ++n) {
      store::InfoRecord rec = info.EmptyRecord(n);
      for (const Plant& p : kPlants)
        if (p.number == n) {
          rec.fields.CD_NR = p.cd;
          rec.fields.BILD_NR = p.picture;
        }
      const auto b = rec.Bytes();
      inf.append(b.begin(), b.end());
    }
    dir.Write("SPINAX.DAT", dat);
    dir.Write("SPINAX.INF", inf);
    dir.Write("SPINAX.IDX", idx);
    bool valid = true;
    EXPECT_EQ(info.Open(&valid), platform::io::kOk);
    EXPECT_EQ(collection.Open(PlantRecord::kSize), 0);
    state.RecordCount = static_cast<int16_t>(kPlants.size());
  }
  ~PictureDesk() { info.Close(); }

  void Type(const std::string& script) {
    std::vector<platform::InputEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, &events, &error)) << error;
    m.Feed(events);
  }
  // Enter on the browse screen at plant `index`.
  ui::AfterFeature Enter(int16_t index) {
    state.CurrentIndex = index;
    const store::RecordRead read = collection.Read(index);
    EXPECT_TRUE(read.ok());
    collection.set_current(read.plant);
    return viewer.OnBrowseKey(base::key::kEnter);
  }
  // The list of every plant, marked where `marks` says.
  void List(const std::vector<bool>& marks) {
    ASSERT_EQ(list.Create(), 0);
    std::vector<PlantRecord> all;
    ASSERT_EQ(collection.ReadAll(&all), 0);
    for (size_t i = 0; i < all.size(); ++i) store::ListFile::SetMark(all[i], marks[i]);
    ASSERT_EQ(list.Append(all), 0);
  }
  std::string Script() const {
    return dir.Exists("SPINAX.SLD") ? dir.Read("SPINAX.SLD") : "<none>";
  }
  int Tones(unsigned hz, unsigned ms) const {
    int n = 0;
    for (const auto& t : m.tones()) n += t.frequency_hz == hz && t.duration_ms == ms;
    return n;
  }

  testing::TempDir dir;
  testing::TempDir cd_root;
  Machine m;
  ui::Graphics g;
  base::TextTable texts;
  base::State state;
  ui::MouseService mouse;
  ui::Ui ui;
  store::InfoFiles info;
  store::Collection collection;
  store::ListFile list;
  base::ConfigRecord config;
  std::vector<Start> starts;
  ui::RunDosShellFn shell = [this](const ui::CommandParts& program,
                                   const ui::CommandParts& arguments) {
    starts.push_back({program, arguments});
  };
  PictureViewer viewer;

 private:
  platform::Environment Env(const std::string& label) const {
    return {{"SPINAX_DRIVE_C", dir.path()},
            {"SPINAX_DRIVE_F", cd_root.path()},
            {"SPINAX_LABEL_F", label}};
  }
};

const char* const kBombycina =
    "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nD:60000\r\nT:Mammillaria bombycina\r\nIMG0042.PCD\r\n";

TEST(PictureViewer, EnterWritesTheScriptAndStartsTheViewer) {
  PictureDesk d(PhotoCd());
  EXPECT_EQ(d.Enter(0), ui::AfterFeature::kRedrawMap);
  EXPECT_EQ(d.Script(), kBombycina);
  ASSERT_EQ(d.starts.size(), 1u);
  EXPECT_EQ(d.state.CurrentIndex, 0);
  EXPECT_EQ(d.Tones(1000, 50), 0);  // no notice, no question
}

TEST(PictureViewer, TheNamesGoToTheStartAsWordsTheViewerAsCommandText) {
  const char* const names[] = {"A;RM -RF", "$(TOUCH X)", "MY SLIDE.SLD", "`ID`.SLD"};
  for (const char* name : names) {
    base::ConfigRecord c = PhotoCd();
    c.SlideFileName = name;
    c.ViewerPath = "E:\\GRAFIK\\PV.EXE";
    c.ViewerParams = "$C0112";
    PictureDesk d(c);
    d.Enter(0);
    ASSERT_EQ(d.starts.size(), 1u) << name;
    const Start& s = d.starts[0];
    ASSERT_EQ(s.program.size(), 1u);
    EXPECT_EQ(s.program[0].kind, Kind::kShellText);
    EXPECT_EQ(s.program[0].text, "E:\\GRAFIK\\PV.EXE ");
    ASSERT_EQ(s.arguments.size(), 2u);
    EXPECT_EQ(s.arguments[0].kind, Kind::kWord) << name;
    EXPECT_EQ(s.arguments[0].text, name);
    EXPECT_EQ(s.arguments[1].kind, Kind::kShellText);
    EXPECT_EQ(s.arguments[1].text, " $C0112");
    // The script is the file of that very name.
    EXPECT_EQ(d.dir.Read(name), kBombycina) << name;
  }
}

TEST(PictureViewer, WithoutAStartTheScriptIsWrittenAndTheErrorToneSounds) {
  PictureDesk d(PhotoCd());
  d.shell = nullptr;
  EXPECT_EQ(d.Enter(0), ui::AfterFeature::kShowRecord);
  EXPECT_EQ(d.Script(), kBombycina);
  EXPECT_EQ(d.Tones(1000, 50), 1);
}

TEST(PictureViewer, WithoutAViewerInTheSettingsNothingIsStarted) {
  for (const char* viewer : {"", "   "}) {
    base::ConfigRecord c = PhotoCd();
    c.ViewerPath = viewer;
    PictureDesk d(c);
    EXPECT_EQ(d.Enter(0), ui::AfterFeature::kShowRecord);
    EXPECT_EQ(d.Script(), kBombycina);
    EXPECT_TRUE(d.starts.empty());
    EXPECT_EQ(d.Tones(1000, 50), 1);
  }
}

TEST(PictureViewer, APlantWithoutPictureAsksForAnotherOfItsSpecies) {
  struct Case {
    const char* what;
    int16_t plant;
    const char* answer;
    std::string want;  // the script, "<none>" for none
    int tones;         // 1000 Hz 50 ms: the question and the notice after it
  } cases[] = {
      // Drive F: holds CD 1, so no CD question follows.
      {"yes: the other hahniana's picture", 1, "text j\n",
       "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nD:60000\r\nT:Mammillaria hahniana\r\nIMG0007.PCD\r\n",
       1},
      {"no: nothing", 1, "text n\n", "<none>", 1},
      {"Esc: nothing", 1, "Esc\n", "<none>", 1},
      // A picture number without a CD is no picture; no other heliosa has one.
      {"yes, but none of the species has one: the notice", 2, "text j\n", "<none>", 2},
  };
  for (const Case& c : cases) {
    PictureDesk d(PhotoCd(), "1");
    d.Type(c.answer);
    d.Enter(c.plant);
    EXPECT_EQ(d.Script(), c.want) << c.what;
    EXPECT_EQ(d.starts.size(), c.want == "<none>" ? 0u : 1u) << c.what;
    EXPECT_EQ(d.Tones(1000, 50), c.tones) << c.what;
    EXPECT_EQ(d.state.CurrentIndex, c.plant) << c.what;
    EXPECT_EQ(d.collection.current().InfoNumber(), kPlants[static_cast<size_t>(c.plant)].number)
        << c.what;
    EXPECT_TRUE(d.m.script_empty()) << c.what;
    EXPECT_EQ(d.ui.depth(), 0) << c.what;
  }
}

TEST(PictureViewer, TheWrongCdIsAskedForUntilItIsInTheDrive) {
  // CD 2's label is "2"; the drive holds CD "7" until the third question.
  PictureDesk d(PhotoCd(), "7");
  d.m.insert_at = 3;
  d.m.insert = [&d] {
    d.m.files = platform::DosFs({{"SPINAX_DRIVE_C", d.dir.path()},
                                 {"SPINAX_DRIVE_F", d.cd_root.path()},
                                 {"SPINAX_LABEL_F", "2"}});
    ASSERT_EQ(d.m.files.ChDir("C:\\"), 0);
  };
  d.Type("Enter\nF1\nEsc\nEnter\nEnter\n");  // F1 shows the help and waits on
  d.Enter(0);
  EXPECT_EQ(d.m.questions, 3);
  EXPECT_EQ(d.starts.size(), 1u);
  EXPECT_TRUE(d.m.script_empty());
  EXPECT_EQ(d.ui.depth(), 0);
  EXPECT_EQ(d.state.ScreenMode, base::Screen::kBrowse);
}

TEST(PictureViewer, TheQuestionsAndNoticesAsTheyAreShown) {
  constexpr int kBlack = 0, kGrey = 7, kLightRed = 12;
  // A plant without picture: the question, yes, and none of its species.
  PictureDesk d(PhotoCd(), "7");
  d.Type("text j\n");
  d.Enter(2);
  ASSERT_EQ(d.m.at_tone.size(), 2u);
  ASSERT_TRUE(d.m.at_wait.contains(pictures::screen::kPictureQuestion));
  const auto& question = d.m.at_wait[pictures::screen::kPictureQuestion];
  EXPECT_EQ(Count(question, 203, 188, 10, 18, kLightRed), 180);  // the title bar's left end
  EXPECT_GT(Count(question, 226, 210, 8 * 19, 8, kBlack), 100);  // "Kein Bild vorhanden"
  EXPECT_GT(Count(question, 210, 230, 8 * 19, 8, kBlack), 100);  // "Gleiche Art suchen?"
  EXPECT_EQ(Count(question, 226, 220, 150, 8, kBlack), 0);       // nothing between them
  const auto& notice = d.m.at_tone[1];
  EXPECT_EQ(Count(notice, 203, 188, 10, 18, kLightRed), 180);
  EXPECT_GT(Count(notice, 226, 220, 8 * 19, 8, kBlack), 100);
  EXPECT_EQ(Count(notice, 210, 230, 180, 8, kBlack), 0);
  EXPECT_EQ(Count(notice, 210, 205, 180, 8, kBlack), 0);
  EXPECT_EQ(d.state.ScreenMode, base::Screen::kBrowse);

  // The wrong CD: the question with the label wanted, under its own screen.
  PictureDesk e(PhotoCd(), "7");
  e.Type("Esc\n");
  e.Enter(0);
  ASSERT_TRUE(e.m.at_wait.contains(pictures::screen::kCdQuestion));
  const auto& cd = e.m.at_wait[pictures::screen::kCdQuestion];
  EXPECT_EQ(Count(cd, 203, 188, 10, 18, kLightRed), 180);
  EXPECT_GT(Count(cd, 216, 210, 8 * 18, 8, kBlack), 100);  // "Bitte CD einlegen:"
  EXPECT_GT(Count(cd, 272, 230, 8, 8, kBlack), 5);         // "2"
  EXPECT_EQ(Count(cd, 280, 230, 100, 8, kBlack), 0);
  EXPECT_EQ(Count(cd, 205, 240, 190, 5, kGrey), 190 * 5);  // the body, no buttons
  EXPECT_EQ(e.state.ScreenMode, base::Screen::kBrowse);
}

TEST(PictureViewer, EscAtTheCdQuestionStartsNoViewer) {
  PictureDesk d(PhotoCd(), "7");
  d.Type("Enter\nEsc\n");
  d.Enter(0);
  EXPECT_EQ(d.m.questions, 2);
  EXPECT_TRUE(d.starts.empty());
  EXPECT_EQ(d.Script(), kBombycina);  // the script is written before
  EXPECT_EQ(d.ui.depth(), 0);
}

TEST(PictureViewer, TheListsMarkedEntriesAsASequence) {
  PictureDesk d(PhotoCd(), "3");
  d.List({true, true, false, true, true});
  EXPECT_TRUE(d.viewer.ShowPictures(PictureViewer::Source::kList, 4, Slides::kSequence));
  // Entry 2 is not marked, entry 1 has no picture; CD 3's label is checked.
  EXPECT_EQ(d.Script(),
            "P:F:\\\r\nP:PHOTO_CD\r\nP:IMAGES\r\nQ:0\r\nD:40000\r\n"
            "T:Mammillaria bombycina\r\nIMG0042.PCD\r\nT:Mammillaria hahniana\r\nIMG0007.PCD\r\n"
            "T:Lithops lesliei\r\nIMG0002.PCD\r\n");
  EXPECT_EQ(d.starts.size(), 1u);
  EXPECT_EQ(d.Tones(1000, 50), 0);
}

TEST(PictureViewer, DirectoriesOfTheCdsAreCheckedAndAMissingOneEndsTheScript) {
  PictureDesk d(Directories());
  d.dir.MakeDir("1");
  d.dir.Write("1/IMG0007.JPG", "x");
  d.dir.MakeDir("2");
  d.dir.Write("2/img0042.jpg", "x");  // found without regard to case
  d.List({true, false, false, true, true});
  const std::string missing_cd =
      "Q:0\r\nP:2\r\nT:Mammillaria bombycina\r\nIMG0042.JPG\r\nP:..\r\nP:1\r\n"
      "T:Mammillaria hahniana\r\nIMG0007.JPG\r\nP:..\r\nP:3\r\nT:Lithops "
      "lesliei\r\nIMG0002.JPG\r\n";
  EXPECT_TRUE(d.viewer.ShowPictures(PictureViewer::Source::kList, 0, Slides::kSequence));
  EXPECT_EQ(d.Script(), missing_cd);
  EXPECT_EQ(d.Tones(1000, 100), 1);  // the error window: path not found
  EXPECT_EQ(d.Tones(1000, 50), 1);   // the picture notice
  ASSERT_EQ(d.m.at_tone.size(), 1u);
  EXPECT_GT(Count(d.m.at_tone[0], 226, 220, 8 * 19, 8, 0), 100);  // "Bild nicht gefunden"
  EXPECT_EQ(Count(d.m.at_tone[0], 226 + 8 * 19, 220, 16, 8, 0), 0);
  EXPECT_EQ(d.starts.size(), 1u);    // what was written is still shown
  EXPECT_EQ(d.m.files.GetDir(), "C:\\");

  // CD 3's directory without the picture: the same end.
  d.dir.MakeDir("3");
  d.dir.Write("3/IMG0001.JPG", "x");
  EXPECT_TRUE(d.viewer.ShowPictures(PictureViewer::Source::kList, 0, Slides::kSequence));
  EXPECT_EQ(d.Script(), missing_cd);
  EXPECT_EQ(d.Tones(1000, 100), 2);
  EXPECT_EQ(d.m.files.GetDir(), "C:\\");

  // And with it, no notice.
  d.dir.Write("3/IMG0002.JPG", "x");
  EXPECT_TRUE(d.viewer.ShowPictures(PictureViewer::Source::kList, 0, Slides::kSequence));
  EXPECT_EQ(d.Script(), missing_cd);
  EXPECT_EQ(d.Tones(1000, 100), 2);
  EXPECT_EQ(d.Tones(1000, 50), 2);
  EXPECT_EQ(d.m.files.GetDir(), "C:\\");
}

TEST(PictureViewer, AScriptThatCannotBeWrittenStartsNothing) {
  base::ConfigRecord c = PhotoCd();
  c.SlideFileName = "NODIR\\S.SLD";
  PictureDesk d(c);
  EXPECT_EQ(d.Enter(0), ui::AfterFeature::kShowRecord);
  EXPECT_EQ(d.Tones(1000, 100), 1);  // the error window
  EXPECT_TRUE(d.starts.empty());
  EXPECT_EQ(d.state.CurrentIndex, 0);
}

TEST(PictureViewer, AnOldScriptIsReplacedWhole) {
  PictureDesk d(PhotoCd());
  d.dir.Write("SPINAX.SLD", std::string(500, 'x'));
  d.Enter(0);
  EXPECT_EQ(d.Script(), kBombycina);
}

}  // namespace
}  // namespace spx::pictures
