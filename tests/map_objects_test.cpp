// The named objects of the bed maps and the photos of the map cells: the
// object files, the tool that draws them, the object window's keys and
// clicks, the overlay that comes back, the viewer's start for a cell photo
// and the record editor's use of them, on the sample installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "mapobjects/map_objects.h"
#include "mapobjects/object_list.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"
#include "tests/support/installation.h"
#include "tools/map_object_source.h"
#include "ui/graphics.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;
namespace key = base::key;
using mapobjects::MapObject;
using platform::InputEvent;
using Kind = ui::CommandPart::Kind;

// --- the object files ---

TEST(MapObjectFiles, ARecordReadsBackAsWritten) {
  const MapObject cases[] = {
      {"Heizung", 512, 0, 1234, 0},
      {"T\x81r", -3, 400, 65535, 0x01020304u},
      {std::string(26, 'x'), 32767, -32768, 6, 4000000000u},
      {"", 0, 0, 0, 0},
  };
  for (const MapObject& o : cases) {
    uint8_t record[mapobjects::kObjectRecordSize];
    mapobjects::EncodeObject(o, record);
    EXPECT_EQ(mapobjects::DecodeObject(record), o) << o.name;
  }
}

TEST(MapObjectFiles, TheRecordLayoutIsTheFilesOwn) {
  // name string[26] at 0, x at 27, y at 29, size at 31, offset at 33.
  uint8_t r[37] = {3, 'T', 'o', 'r'};
  r[27] = 0xFE; r[28] = 0xFF;  // -2
  r[29] = 10;
  r[31] = 0x34; r[32] = 0x12;
  r[33] = 1; r[36] = 2;
  const MapObject o = mapobjects::DecodeObject(r);
  EXPECT_EQ(o, (MapObject{"Tor", -2, 10, 0x1234, 0x02000001u}));
  // A length byte past the field reads as its 26 characters.
  r[0] = 200;
  EXPECT_EQ(mapobjects::DecodeObject(r).name.size(), 26u);
  // A partial record at the end of a file is no object.
  std::vector<uint8_t> bytes(37 * 2 + 10, 0);
  EXPECT_EQ(mapobjects::DecodeObjectList(bytes).size(), 2u);
}

TEST(MapObjectFiles, TheCellPhotoIsNamedByColumnAndRowOfTwoCells) {
  struct Case {
    uint8_t map;
    int cell, x, y;
    const char* name;
  } cases[] = {
      {'N', 20, 130, 95, "N43.JPG"},  // 130 div 40 = 3, 95 div 40 = 2
      {'N', 20, 0, 0, "N11.JPG"},
      {'N', 20, 538, 378, "N1410.JPG"},
      {'S', 25, 49, 50, "S12.JPG"},
      {'A', 30, 424, 427, "A88.JPG"},
  };
  for (const Case& c : cases) EXPECT_EQ(mapobjects::CellPhotoName(c.map, c.cell, c.x, c.y), c.name) << c.name;
}

TEST(MapObjectFiles, TheLetterJumpFindsTheFirstNameFromTheLetterOn) {
  const std::vector<MapObject> list = {{"Anzucht"}, {"\x8erger"}, {"Heizung"}, {"Max"}, {"\x99lfass"}, {"Tisch"}};
  struct Case {
    uint8_t letter;
    int found;
  } cases[] = {
      {'A', 0}, {'a', 0}, {0x8E /* Ä */, 0}, {0x84 /* ä */, 0}, {'B', 2}, {'M', 3}, {'m', 3},
      {'N', 4},  // Ölfass counts as starting with O
      {'O', 4}, {'P', 5}, {'T', 5}, {'U', -1}, {'Z', -1},
  };
  for (const Case& c : cases) EXPECT_EQ(mapobjects::LetterJump(list, c.letter), c.found) << int(c.letter);
}

TEST(MapObjectFiles, AnObjectStandsBelowTheTopLineExceptAtTheEnds) {
  struct Case {
    int j, count;
    mapobjects::ListPlace place;
  } cases[] = {
      {0, 7, {0, 0}}, {1, 7, {0, 1}}, {3, 7, {2, 1}}, {5, 7, {4, 1}}, {6, 7, {4, 2}},
      {0, 3, {0, 0}}, {1, 3, {0, 1}}, {2, 3, {0, 2}},
      {1, 2, {0, 1}}, {0, 1, {0, 0}}, {0, 0, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(mapobjects::PlaceOnList(c.j, c.count), c.place) << c.j << "/" << c.count;
}

// --- the tool ---

std::string Source(const std::string& objects) { return "# a test map\nobjects N\n" + objects; }

TEST(MapObjectTool, RefusesASourceThatBreaksTheFormatAndNamesTheLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // with the line it names
  } cases[] = {
      {"a name over 26 characters", Source("object \"Tisch mit den Mammillarien 1\" 0 0 8 8\n  bar white 0 0 7 7\nend\n"),
       ":3: the name"},
      {"names out of order",
       Source("object \"Tisch\" 0 0 8 8\n  bar white 0 0 7 7\nend\nobject \"Heizung\" 0 0 8 8\n  bar white 0 0 7 7\nend\n"),
       ":6: \"Heizung\" must come before \"Tisch\""},
      {"a name twice, umlauts as vowels",
       Source("object \"T\xc3\xbcr\" 0 0 8 8\n  bar white 0 0 7 7\nend\nobject \"Tur\" 0 0 8 8\n  bar white 0 0 7 7\nend\n"),
       ":6: \"Tur\" is there twice"},
      {"a picture leaving the map", Source("object \"Heizung\" 530 0 10 8\n  bar white 530 0 539 7\nend\n"),
       ":3: the picture (530,0)-(539,7) leaves the map"},
      {"a picture of 64 KB", Source("object \"Beet\" 0 0 520 253\n  bar white 0 0 7 7\nend\n"),
       ":3: the picture needs 65786 bytes"},
      {"a drawing outside its rectangle", Source("object \"Heizung\" 0 0 8 8\n  bar white 0 0 9 7\nend\n"),
       ":3: the drawing of \"Heizung\" leaves its rectangle at (8,0)"},
      {"a drawing of nothing", Source("object \"Heizung\" 0 0 8 8\n  bar black 0 0 7 7\nend\n"),
       ":3: the drawing of \"Heizung\" shows nothing"},
      {"an unknown drawing command", Source("object \"Heizung\" 0 0 8 8\n\n  blob white 0 0 7 7\nend\n"), ":5:"},
      {"an object without end", Source("object \"Heizung\" 0 0 8 8\n  bar white 0 0 7 7\n"),
       ":3: the object \"Heizung\" has no 'end'"},
      {"no map", "object \"Heizung\" 0 0 8 8\nend\n", ":1: 'objects' must come first"},
      {"another map letter", "objects X\n", ":1: usage: objects N|S|A"},
  };
  platform::Font8x8 font{};
  std::string error;
  ASSERT_TRUE(platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error)) << error;
  for (const Case& c : cases) {
    tools::MapObjectSource src;
    std::vector<uint8_t> list, pictures;
    error.clear();
    const bool ok = tools::ParseMapObjectSource("N.txt", c.text, &src, &error) &&
                    tools::BuildMapObjects(src, font, &list, &pictures, &error);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(error.find(std::string("N.txt") + c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(MapObjectTool, WritesTheListAndThePicturesTheProgramReads) {
  const std::string text = Source(
      "object \"Heizung\" 512 0 27 48\n  rect white 516 1 538 40\nend\n"
      "object \"T\xc3\xbcr\" 0 55 34 30   # the door\n  line yellow 3 57 21 57\nend\n");
  platform::Font8x8 font{};
  std::string error;
  ASSERT_TRUE(platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error)) << error;
  tools::MapObjectSource src;
  ASSERT_TRUE(tools::ParseMapObjectSource("N.txt", text, &src, &error)) << error;
  std::vector<uint8_t> list, pictures;
  ASSERT_TRUE(tools::BuildMapObjects(src, font, &list, &pictures, &error)) << error;
  const std::vector<MapObject> objects = mapobjects::DecodeObjectList(list);
  ASSERT_EQ(list.size(), 2 * mapobjects::kObjectRecordSize);
  EXPECT_EQ(objects[0], (MapObject{"Heizung", 512, 0, static_cast<uint16_t>(ui::Graphics::ImageSize(0, 0, 26, 47)), 0}));
  EXPECT_EQ(objects[1].name, "T\x81r");
  EXPECT_EQ(objects[1].offset, objects[0].size);
  EXPECT_EQ(pictures.size(), size_t{objects[0].size} + objects[1].size);
  // Each picture in the saved-screen format: its extent, then its pixels.
  const uint8_t* door = pictures.data() + objects[1].offset;
  EXPECT_EQ(door[0] | door[1] << 8, 33);
  EXPECT_EQ(door[2] | door[3] << 8, 29);
  platform::HeadlessMachine m({});
  ui::Graphics g(m);
  ASSERT_EQ(g.RegisterDriver(), ui::gr::kOk);
  ASSERT_EQ(g.InitGraph(), ui::gr::kOk);
  mapobjects::OrPutImage(g, 0, 55, door);
  EXPECT_EQ(g.GetPixel(3, 57), ui::colour::kYellow);
  EXPECT_EQ(g.GetPixel(3, 58), ui::colour::kBlack);
}

TEST(MapObjectTool, OrAddsTheColourBitsAndLeavesBlackAlone) {
  platform::HeadlessMachine m({});
  ui::Graphics g(m);
  ASSERT_EQ(g.RegisterDriver(), ui::gr::kOk);
  ASSERT_EQ(g.InitGraph(), ui::gr::kOk);
  // A 10 x 1 picture: colour 1 at x 0, 8 at x 9, black between.
  g.PutPixel(0, 0, 1);
  g.PutPixel(9, 0, 8);
  std::vector<uint8_t> image(ui::Graphics::ImageSize(0, 0, 9, 0));
  g.GetImage(0, 0, 9, 0, image.data());
  g.SetFillStyle(1, ui::colour::kGreen);
  g.Bar(0, 10, 20, 10);
  mapobjects::OrPutImage(g, 5, 10, image.data());
  EXPECT_EQ(g.GetPixel(5, 10), ui::colour::kCyan);       // 2 | 1
  EXPECT_EQ(g.GetPixel(6, 10), ui::colour::kGreen);      // black lets it through
  EXPECT_EQ(g.GetPixel(14, 10), ui::colour::kLightGreen);  // 2 | 8
  // Off the screen's edge nothing is drawn and nothing breaks.
  mapobjects::OrPutImage(g, 635, 479, image.data());
  EXPECT_EQ(g.GetPixel(635, 479), 1);
}

// --- the feature in the program ---

// The sample collection: plants 0-29 on map N, 30-51 on S, 52-61 on A.
constexpr int kFirstOnS = 30;
// The objects of map N, as data/mapobjects/N.txt lists them.
const std::vector<std::string> kNorth = {"Heizung", "Max-Min-Thermometer", "Regentonne", "Tisch 1: Mammillarien",
                                         "Tisch 2: Echinocereen", "T\x81r", "Ventilator"};

struct Start {
  ui::CommandParts program, arguments;
  std::string dir;  // the current directory at the start
};

// SPINAX on the sample installation, on the browse screen, its start of
// outside programs a fake that writes down what it was given.
struct Browsing {
  explicit Browsing(const std::function<void(Installation&)>& prepare = {}, bool can_start = true)
      : m(platform::Environment{{"SPINAX_DRIVE_C", inst.drive_c().path()}}) {
    if (prepare) prepare(inst);
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    if (can_start) {
      s->run_dos_shell = [this](const ui::CommandParts& p, const ui::CommandParts& a) {
        starts.push_back({p, a, m.files.GetDir()});
      };
    } else {
      s->run_dos_shell = nullptr;  // a program without the start of outside programs
    }
    Key(13, 28);  // the title's key
    s->SetUpModules();
    s->StartUp({});
    s->ShowBrowseFrame();
    objects = dynamic_cast<mapobjects::MapObjects*>(s->FeatureFor(key::kF8));
  }
  ~Browsing() { m.RunExitChain(); }
  void Key(uint8_t ch, uint8_t scan = 0) { m.Feed(InputEvent{InputEvent::Kind::kKey, {ch, scan}}); }
  void Click(int x, int y) { m.Feed(InputEvent{InputEvent::Kind::kClick, {}, x, y, 0, 0}); }
  // One browse key (with what was fed after it) and the frame after it.
  void Browse() {
    s->BrowseKey();
    s->ShowBrowseFrame();
  }
  void F8() {
    Key(0, 66);
    Browse();
  }
  void GoTo(int index) {
    s->state.CurrentIndex = static_cast<int16_t>(index);
    s->ShowBrowseFrame();
  }
  size_t Refusals() const {
    size_t n = 0;
    for (const auto& t : m.tones()) n += t.frequency_hz == 1000 && t.duration_ms == 50;
    return n;
  }
  std::vector<uint8_t> Map() const {
    std::vector<uint8_t> p;
    for (size_t y = 0; y < 379; ++y)
      p.insert(p.end(), m.vga.pixels.begin() + static_cast<long>(y * 640), m.vga.pixels.begin() + static_cast<long>(y * 640 + 539));
    return p;
  }
  Installation inst;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
  mapobjects::MapObjects* objects = nullptr;
  std::vector<Start> starts;
};

constexpr uint8_t kHome = 71, kUp = 72, kEnd = 79, kDown = 80;

TEST(MapObjectWindow, KeysMoveTheHighlightAndTheEndsGiveTheTone) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> keys;  // ch, scan
    int first, line;
    size_t tones;
  } cases[] = {
      {"Enter at once", {}, 0, 0, 0},
      {"Up at the top", {{0, kUp}}, 0, 0, 1},
      {"Down three times", {{0, kDown}, {0, kDown}, {0, kDown}}, 1, 2, 0},
      {"End", {{0, kEnd}}, 4, 2, 0},
      {"Down at the end", {{0, kEnd}, {0, kDown}}, 4, 2, 1},
      {"Up from the end to above the top line", {{0, kEnd}, {0, kUp}, {0, kUp}, {0, kUp}}, 3, 0, 0},
      {"Home", {{0, kEnd}, {0, kHome}}, 0, 0, 0},
      {"M: the first name from M on", {{'M', 0}}, 0, 1, 0},
      {"m as M", {{'m', 0}}, 0, 1, 0},
      {"S: no name with S, the next one", {{'S', 0}}, 2, 1, 0},
      {"\x8e counts as A", {{0x8E, 0}}, 0, 0, 0},
      {"V: the last name on the bottom line", {{'V', 0}}, 4, 2, 0},
      {"Z: nothing from Z on", {{'Z', 0}}, 0, 0, 1},
      {"a digit", {{'5', 0}}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Browsing b;
    ASSERT_NE(b.objects, nullptr);
    b.Key(0, 66);
    for (const auto& [ch, scan] : c.keys) b.Key(ch, scan);
    b.Key(13, 28);
    b.Browse();
    EXPECT_EQ(b.objects->first_entry(), c.first) << c.what;
    EXPECT_EQ(b.objects->highlighted_line(), c.line) << c.what;
    EXPECT_EQ(b.Refusals(), c.tones) << c.what;
    EXPECT_TRUE(b.objects->overlay_active()) << c.what;
    EXPECT_EQ(b.objects->current_object().name, kNorth[static_cast<size_t>(c.first + c.line)]) << c.what;
  }
}

TEST(MapObjectWindow, EnterLeavesThePictureAndItsLabelEscLeavesNoOverlay) {
  Browsing b;
  const auto before = b.Map();
  b.Key(0, 66);
  b.Key('V');
  b.Key(13, 28);
  b.Browse();
  EXPECT_EQ(b.objects->current_object().name, "Ventilator");
  EXPECT_EQ(b.m.vga.pixels[200 * 640 + 476], ui::colour::kWhite);  // the fan's ring
  // The label: light blue, right-aligned to x 300 at y 365.
  EXPECT_EQ(b.m.vga.pixels[363 * 640 + 299], ui::colour::kLightBlue);
  EXPECT_NE(b.Map(), before);

  // Esc in the window takes the picture and the label away again.
  b.Key(0, 66);
  b.Key(0, kDown);
  b.Key(27, 1);
  b.Browse();
  EXPECT_FALSE(b.objects->overlay_active());
  EXPECT_EQ(b.Map(), before);
}

TEST(MapObjectWindow, TheClickedLineIsHighlightedAndAClickOnItChoosesIt) {
  Browsing b;
  // Map 1's list starts at y 325: its third line at y 325 + 32.
  b.Key(0, 66);
  b.Click(50, 325 + 35);
  b.Click(50, 325 + 35);
  b.Browse();
  EXPECT_EQ(b.objects->current_object().name, "Regentonne");
  EXPECT_EQ(b.Refusals(), 0u);
  // The scroll button below moves the list (it is Down).
  b.Key(0, 66);
  b.Click(240 - 10, 325 + 40);
  b.Key(13, 28);
  b.Browse();
  EXPECT_EQ(b.objects->first_entry(), 1);
  EXPECT_EQ(b.objects->highlighted_line(), 2);
}

TEST(MapObjectOverlay, ComesBackAfterAPlantOnAnotherMap) {
  Browsing b;
  b.Key(0, 66);
  b.Key('R');
  b.Key(13, 28);
  b.Browse();
  ASSERT_EQ(b.objects->current_object().name, "Regentonne");
  const auto with_overlay = b.Map();
  const auto whole = b.m.vga.pixels;
  b.GoTo(kFirstOnS);
  EXPECT_EQ(b.s->card.shown_layout(), 2);
  b.GoTo(0);
  EXPECT_TRUE(b.objects->overlay_active());
  EXPECT_EQ(b.Map(), with_overlay);
  // The same map drawn anew (another feature covered it) brings it back too.
  b.s->card.ForgetShownLayout();
  b.s->ShowBrowseFrame();
  EXPECT_EQ(b.m.vga.pixels, whole);
}

TEST(MapObjectCellPhoto, AClickAt130x95OnMap1StartsTheViewerOnN43InDirectory0) {
  Browsing b([](Installation& inst) {
    fs::create_directory(inst.Path("0"));
    std::ofstream(inst.Path("0/N43.JPG")) << "photo";
  });
  const std::string home = b.m.files.GetDir();
  b.Key(0, 66);
  b.Click(130, 95);
  b.Key(27, 1);
  b.Browse();
  ASSERT_EQ(b.starts.size(), 1u);
  const Start& start = b.starts[0];
  ASSERT_EQ(start.program.size(), 1u);
  EXPECT_EQ(start.program[0].kind, Kind::kShellText);
  EXPECT_EQ(start.program[0].text, b.s->config.ViewerPath.str() + " ");
  ASSERT_EQ(start.arguments.size(), 2u);
  EXPECT_EQ(start.arguments[0].kind, Kind::kWord);  // a name, never part of the command
  EXPECT_EQ(start.arguments[0].text, "N43.JPG");
  EXPECT_EQ(start.arguments[1].kind, Kind::kShellText);
  EXPECT_EQ(start.arguments[1].text, " " + b.s->config.ViewerParams.str());
  EXPECT_EQ(start.dir, home + "\\0");
  EXPECT_EQ(b.m.files.GetDir(), home);
  EXPECT_EQ(b.Refusals(), 0u);
}

TEST(MapObjectCellPhoto, WithoutThePhotoTheDirectoryOrAStartOnlyTheTone) {
  struct Case {
    const char* what;
    bool directory, photo, can_start;
  } cases[] = {
      {"no directory 0", false, false, true},
      {"no photo of the cell", true, false, true},
      {"no start of outside programs", true, true, false},
  };
  for (const Case& c : cases) {
    Browsing b(
        [&](Installation& inst) {
          // The installation comes with the demo's cell photos: gone here.
          fs::remove_all(inst.Path("0"));
          if (c.directory) fs::create_directory(inst.Path("0"));
          if (c.photo) std::ofstream(inst.Path("0/N43.JPG")) << "photo";
        },
        c.can_start);
    const std::string home = b.m.files.GetDir();
    b.Key(0, 66);
    b.Click(130, 95);
    b.Key(27, 1);
    b.Browse();
    EXPECT_TRUE(b.starts.empty()) << c.what;
    EXPECT_EQ(b.Refusals(), 1u) << c.what;
    EXPECT_EQ(b.m.files.GetDir(), home) << c.what;
  }
}

TEST(MapObjectFeature, AMissingObjectFileSwitchesF8OffUntilTheEnd) {
  for (const char* missing : {"spinax.ND", "spinax.NO"}) {
    Browsing b([&](Installation& inst) { fs::remove(inst.Path(missing)); });
    EXPECT_TRUE(b.objects->enabled());
    b.F8();
    EXPECT_FALSE(b.objects->enabled()) << missing;
    EXPECT_EQ(b.Refusals(), 0u) << missing;  // the error window had its own tone
    // The key bar offers F1-F7: no yellow "F8" on its button.
    bool f8_label = false;
    for (int y = 322; y <= 340; ++y)
      for (int x = 592; x <= 615; ++x) f8_label |= b.m.vga.pixels[static_cast<size_t>(y * 640 + x)] == ui::colour::kYellow;
    EXPECT_FALSE(f8_label) << missing;
    // From now on F8 is refused, even on a map whose files are there.
    b.GoTo(kFirstOnS);
    b.F8();
    EXPECT_EQ(b.Refusals(), 1u) << missing;
    EXPECT_FALSE(b.objects->overlay_active()) << missing;
  }
}

TEST(MapObjectFeature, AnObjectFileGoneDuringTheRunEndsTheOverlayWithOneError) {
  Browsing b;
  b.Key(0, 66);
  b.Key('R');
  b.Key(13, 28);
  b.Browse();
  ASSERT_TRUE(b.objects->overlay_active());
  fs::remove(b.inst.Path("spinax.NO"));
  b.GoTo(kFirstOnS);
  b.GoTo(0);  // the overlay would come back here: its pictures are gone
  EXPECT_FALSE(b.objects->overlay_active());
  EXPECT_FALSE(b.objects->enabled());
  size_t errors = 0;
  for (const auto& t : b.m.tones()) errors += t.frequency_hz == 1000 && t.duration_ms == 100;
  EXPECT_EQ(errors, 1u);
  b.GoTo(kFirstOnS);
  b.GoTo(0);
  EXPECT_EQ(b.Refusals(), 0u);  // no tone for every later frame
}

TEST(MapObjectFeature, APictureThatIsNotWhatItsRecordSaysIsNotDrawn) {
  struct Case {
    const char* what;
    int16_t x, y;
    uint16_t size;  // of a 16 x 4 picture (6 + 4 * 2 * 4 = 38 bytes)
    uint32_t offset;
  } cases[] = {
      {"a size too small for the picture", 100, 100, 20, 0},
      {"a size too large for the picture", 100, 100, 60, 0},
      {"a picture past the map's right edge", 530, 100, 38, 0},
      {"a picture above the screen", 100, -2, 38, 0},
      {"an offset past the file's end", 100, 100, 38, 1000},
  };
  for (const Case& c : cases) {
    Browsing b([&](Installation& inst) {
      std::vector<uint8_t> list(mapobjects::kObjectRecordSize);
      mapobjects::EncodeObject({"Heizung", c.x, c.y, c.size, c.offset}, list.data());
      std::ofstream(inst.Path("spinax.ND"), std::ios::binary).write(reinterpret_cast<const char*>(list.data()), 37);
      std::vector<char> picture(64, '\xff');
      picture[0] = 15, picture[1] = 0, picture[2] = 3, picture[3] = 0;
      std::ofstream(inst.Path("spinax.NO"), std::ios::binary).write(picture.data(), 64);
    });
    const auto before = b.Map();
    b.Key(0, 66);
    b.Key(13, 28);
    b.Browse();
    EXPECT_EQ(b.objects->current_object().name, "Heizung") << c.what;
    // Nothing of the picture on the map, only (perhaps) the label.
    auto now = b.Map();
    for (size_t y = 360; y < 379; ++y)
      for (size_t x = 190; x <= 300; ++x) now[y * 539 + x] = before[y * 539 + x];
    EXPECT_EQ(now, before) << c.what;
  }
}

TEST(MapObjectEditor, AClickOnTheMapLineShowsThePhotoOfTheCell) {
  Browsing b([](Installation& inst) {
    fs::create_directory(inst.Path("0"));
    std::ofstream(inst.Path("0/N43.JPG")) << "photo";
  });
  b.Key(0, 60);  // F2
  b.Key(0, kDown);
  b.Key(0, kDown);  // the map line
  b.Click(130, 95);
  b.Key(27, 1);
  b.Browse();
  ASSERT_EQ(b.starts.size(), 1u);
  EXPECT_EQ(b.starts[0].arguments[0].text, "N43.JPG");
  EXPECT_EQ(b.Refusals(), 0u);
}

TEST(MapObjectEditor, TheFormTakesThePictureAndLabelOffBeforeItEdits) {
  Browsing b;
  const auto before = b.m.vga.pixels;
  b.Key(0, 66);
  b.Key('R');
  b.Key(13, 28);
  b.Browse();
  ASSERT_TRUE(b.objects->overlay_active());
  b.Key(0, 60);  // F2; the form then waits for its first key
  EXPECT_THROW(b.s->BrowseKey(), platform::Halt);
  EXPECT_FALSE(b.objects->overlay_active());
  // The water butt and the label's place show the map again.
  for (int y = 236; y <= 375; ++y)
    for (int x = 200; x <= 300; ++x) {
      const size_t at = static_cast<size_t>(y * 640 + x);
      ASSERT_EQ(b.m.vga.pixels[at], before[at]) << x << "," << y;
    }
}

TEST(MapObjectEditor, F8InTheFormLeavesNoOverlayWhenTheFormCloses) {
  Browsing b;
  const auto before = b.Map();
  b.Key(0, 66);
  b.Key('R');
  b.Key(13, 28);
  b.Browse();
  ASSERT_TRUE(b.objects->overlay_active());
  // F2 then F8 in the form: the objects of the plant's map, with the grid.
  b.Key(0, 60);
  b.Key(0, 66);
  b.Key('H');
  b.Key(13, 28);
  b.Key(27, 1);
  b.Browse();
  EXPECT_FALSE(b.objects->overlay_active());
  EXPECT_EQ(b.Refusals(), 0u);
  EXPECT_EQ(b.Map(), before);
}

TEST(MapObjectEditor, F8InTheFormShowsTheObjectWithTheGridAroundIt) {
  Browsing b;
  const auto before = b.m.vga.pixels;
  b.Key(0, 60);
  b.Key(0, 66);
  b.Key('R');
  b.Key(13, 28);
  // The form waits for its next key when the script runs out: the screen
  // is as the collector sees it then.
  EXPECT_THROW(b.s->BrowseKey(), platform::Halt);
  EXPECT_TRUE(b.objects->overlay_active());
  // The water butt covers (236,236)-(263,263): the grid of 20-pixel cells
  // around it runs from 220 to 280 both ways, in black.
  int lines_drawn = 0;
  for (int x : {220, 240, 260, 280}) {
    bool black = true, changed = false;
    for (int y = 220; y <= 280; ++y) {
      const size_t at = static_cast<size_t>(y * 640 + x);
      black &= b.m.vga.pixels[at] == ui::colour::kBlack || (x > 236 && x < 263 && y > 236 && y < 263);
      changed |= b.m.vga.pixels[at] != before[at];
    }
    lines_drawn += black && changed;
  }
  EXPECT_EQ(lines_drawn, 4);
}

// --- the real program ---

TEST(MapObjectProgram, F8ShowsTheChosenObjectAndItsLabelOnEachBedMap) {
  struct Case {
    const char* keys;  // to a plant on the map, then the object window
    int white_x, white_y;  // a pixel of the object's picture
    int label_x, label_y;  // a pixel of its label
  } cases[] = {
      {"F8\ntext V\n", 476, 200, 299, 363},         // the fan, north house
      {"PgDn*2\nF8\ntext K\n", 3, 150, 327, 403},   // the gravel bed, south house
      {"End\nF8\ntext A\n", 100, 3, 172, 406},      // the seed tray bench outside
  };
  Installation inst;
  for (const Case& c : cases) {
    const RunResult r = inst.Run("spinax.EXE", {}, std::string("Enter\n") + c.keys + "Enter\n");
    EXPECT_EQ(r.exit_code, 99) << c.keys << r.err;
    ASSERT_TRUE(r.has_screen) << c.keys;
    const auto at = [&](int x, int y) { return r.screen.pixels[static_cast<size_t>(y * 640 + x)]; };
    EXPECT_EQ(at(c.white_x, c.white_y), ui::colour::kWhite) << c.keys;
    EXPECT_EQ(at(c.label_x, c.label_y), ui::colour::kLightBlue) << c.keys;
    EXPECT_TRUE(r.tones.empty()) << c.keys;
  }
}

}  // namespace
}  // namespace spx::testing
