// spinax-map run for real in a temporary installation: a map drawn from a
// source and a map converted from a drawing, each installed and then shown
// by SPINAX pixel for pixel; sources and drawings refused with the line or
// the reason named and nothing installed; the objects made from a text;
// and the installation killed or failed at each of its file changes, the
// installation's files old or new, whole, never half (the tests' fault
// injector).
#include <Magick++.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mapobjects/object_list.h"
#include "platform/headless/png_writer.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"
#include "ui/record_card.h"

namespace spx::testing {
namespace {

const std::string kTool = SPINAX_MAP_TOOL;

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(SPINAX_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped source of map N with its benches along the north glass drawn
// yellow, so that the map SPINAX shows is visibly another.
std::string OwnSource() {
  std::string text = ReadSource("pictures/spinax_n.txt");
  const std::string bench = "bench white lightgrey A1 C12";
  const size_t at = text.find(bench);
  EXPECT_NE(at, std::string::npos);
  text.replace(at, bench.size(), "bench yellow brown A1 C12");
  return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A drawing over the template in a paint program's colours, none of them
// exactly the card's: a reddish bed, a blue-grey walk, a greenish pot row.
void PaintOverTemplate(const std::string& template_png, const std::string& out) {
  Magick::Image image(template_png);
  image.type(MagickCore::TrueColorType);
  std::list<Magick::Drawable> d;
  d.push_back(Magick::DrawableStrokeWidth(0));
  d.push_back(Magick::DrawableFillColor(Magick::Color("#b00a05")));  // red
  d.push_back(Magick::DrawableStrokeColor(Magick::Color("#b00a05")));
  d.push_back(Magick::DrawableRectangle(41, 61, 238, 238));
  d.push_back(Magick::DrawableFillColor(Magick::Color("#5a5a60")));  // dark grey
  d.push_back(Magick::DrawableStrokeColor(Magick::Color("#5a5a60")));
  d.push_back(Magick::DrawableRectangle(260, 0, 279, 378));
  d.push_back(Magick::DrawableFillColor(Magick::Color("#10b010")));  // green
  d.push_back(Magick::DrawableStrokeColor(Magick::Color("#10b010")));
  d.push_back(Magick::DrawableRectangle(300, 300, 520, 340));
  image.draw(d);
  image.write(out);
}

// The screen as SPINAX shows map N against the map as spinax-map previewed
// it: the part of the picture the card shows, inside the frame it draws
// (540, 379), is the same pixel for pixel but for the marker of the shown
// plant, which turns the pixels of a cell or two green by XOR. "" when it
// is so.
std::string ShownAsPreviewed(const platform::Vga& shown, const platform::Vga& preview) {
  const ui::CardLayout& n = ui::Layout(1);
  int x1 = 640, y1 = 480, x2 = -1, y2 = -1, other = 0;
  for (int y = 0; y < n.frame_y; ++y)
    for (int x = 0; x < n.frame_x; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
      if (shown.pixels[i] == preview.pixels[i]) continue;
      if (shown.pixels[i] != (preview.pixels[i] ^ 2)) ++other;
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
  if (other > 0)
    return std::to_string(other) + " pixels differ, within (" + std::to_string(x1) + "," + std::to_string(y1) +
           ")-(" + std::to_string(x2) + "," + std::to_string(y2) + ")";
  if (x2 >= 0 && (x2 - x1 > 41 || y2 - y1 > 41)) return "the pixels that differ are more than a marker";
  return "";
}

// The first screen of the browse (the first plant's card, on map N).
RunResult Browse(const Installation& inst) { return inst.Run("spinax.EXE", {}, "Enter\n"); }

TEST(MapToolProgram, ASourceAndADrawingBecomeTheMapSpinaxShowsPixelForPixel) {
  struct Case {
    const char* what;
    bool drawing;
  } cases[] = {{"a source", false}, {"a drawing", true}};
  for (const Case& c : cases) {
    Installation inst;
    std::vector<std::string> args;
    if (c.drawing) {
      const RunResult t = inst.RunTool(kTool, {"template", "N", inst.Path("grid.png")});
      ASSERT_EQ(t.exit_code, 0) << t.err;
      EXPECT_EQ(t.out, inst.Path("grid.png") + "\n");
      PaintOverTemplate(inst.Path("grid.png"), inst.Path("garden.png"));
      args = {"picture", "n", inst.Path("garden.png")};
    } else {
      WriteFile(inst.Path("garden.txt"), OwnSource());
      args = {"draw", inst.Path("garden.txt")};
    }
    const std::string old_map = inst.drive_c().Read("SPINDEX/spinax.N");
    const RunResult preview = inst.RunTool(kTool, args);
    ASSERT_EQ(preview.exit_code, 0) << c.what << preview.err;
    EXPECT_EQ(preview.out, inst.Path("garden-preview.png") + "\n") << c.what;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.N"), old_map) << c.what << ": a preview installs nothing";
    platform::Vga expected;
    std::string error;
    ASSERT_TRUE(platform::ReadScreenPng(inst.Path("garden-preview.png"), &expected, &error)) << error;
    if (c.drawing) {
      // Each paint colour became the card's colour nearest to it.
      EXPECT_EQ(expected.pixels[100 * 640 + 100], 4) << c.what;
      EXPECT_EQ(expected.pixels[100 * 640 + 270], 8) << c.what;
      EXPECT_EQ(expected.pixels[320 * 640 + 400], 2) << c.what;
    }

    args.push_back("--install");
    const RunResult installed = inst.RunTool(kTool, args);
    ASSERT_EQ(installed.exit_code, 0) << c.what << installed.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAXN.OLD"), old_map) << c.what;
    EXPECT_NE(inst.drive_c().Read("SPINDEX/spinax.N"), old_map) << c.what;

    const RunResult shown = Browse(inst);
    ASSERT_EQ(shown.exit_code, 99) << c.what << shown.err;
    ASSERT_TRUE(shown.has_screen) << c.what;
    EXPECT_EQ(ShownAsPreviewed(shown.screen, expected), "") << c.what;
  }
}

TEST(MapToolProgram, AFaultySourceIsRefusedByItsLineAndNothingIsInstalled) {
  const std::string good = OwnSource();
  const auto with_line = [&](int after, const std::string& line) {
    std::istringstream in(good);
    std::string out, l;
    for (int n = 1; std::getline(in, l); ++n) {
      out += l + "\n";
      if (n == after) out += line + "\n";
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string source;
    std::string message;  // after "garden.txt:"
  } cases[] = {
      {"an unknown command", with_line(9, "benches white lightgrey A1 C12"), "10: "},
      {"a cell off the grid", with_line(20, "cells red A1 U28"), "21: "},
      {"a colour the card lacks", with_line(20, "bar 16 0 0 10 10"), "21: "},
      {"another grid than the card's", [&] {
         std::string s = good;
         s.replace(s.find("map 20 27 19 540 379"), 20, "map 20 27 20 540 379");
         return s;
       }(), ""},
      {"a picture that is not a map", "picture SPINAX.T\nclear blue\n", ""},
  };
  for (const Case& c : cases) {
    Installation inst;
    WriteFile(inst.Path("garden.txt"), c.source);
    const std::string old_map = inst.drive_c().Read("SPINDEX/spinax.N");
    for (bool install : {false, true}) {
      std::vector<std::string> args = {"draw", inst.Path("garden.txt")};
      if (install) args.push_back("--install");
      const RunResult r = inst.RunTool(kTool, args);
      EXPECT_EQ(r.exit_code, 1) << c.what;
      EXPECT_EQ(r.err.rfind("spinax-map: " + inst.Path("garden.txt") + ":" + c.message, 0), 0u) << c.what << r.err;
      EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/garden-preview.png")) << c.what;
      EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.N"), old_map) << c.what;
      EXPECT_FALSE(inst.drive_c().Exists("SPINDEX/SPINAXN.OLD")) << c.what;
    }
  }
  // Where the faulty line stands in the source of the unknown command.
  Installation inst;
  WriteFile(inst.Path("garden.txt"), with_line(9, "benches white lightgrey A1 C12"));
  const RunResult r = inst.RunTool(kTool, {"draw", inst.Path("garden.txt")});
  EXPECT_NE(r.err.find(":10: unknown command 'benches'"), std::string::npos) << r.err;
}

TEST(MapToolProgram, ADrawingOfAnotherSizeOrNoPictureIsRefused) {
  Installation inst;
  Magick::Image small(Magick::Geometry(320, 200), Magick::Color("white"));
  small.write(inst.Path("small.png"));
  WriteFile(inst.Path("broken.png"), "\x89PNG\r\n\x1a\n not a picture");
  WriteFile(inst.Path("broken.jpg"), "\xff\xd8\xff\xe0 cut off");
  const std::string old_map = inst.drive_c().Read("SPINDEX/spinax.S");
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"small.png", "small.png is 320 x 200 pixels; a bed map is the screen, 640 x 480"},
      {"broken.png", "cannot read "},
      {"broken.jpg", "cannot read "},
      {"missing.png", "cannot read "},
  };
  for (const Case& c : cases) {
    const RunResult r = inst.RunTool(kTool, {"picture", "S", inst.Path(c.file), "--install"});
    EXPECT_EQ(r.exit_code, 1) << c.file;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.file << r.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.S"), old_map) << c.file;
  }
  const RunResult usage = inst.RunTool(kTool, {"picture", "X", inst.Path("small.png")});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_NE(usage.err.find("usage: spinax-map"), std::string::npos);
}

// The objects of map N: the shipped ones and one of the collector's own,
// the cistern at the bottom right of the map.
std::string OwnObjects() {
  std::string text = ReadSource("mapobjects/N.txt");
  text += "\nobject \"Zisterne\" 480 300 40 40\n  circle white 500 320 15\nend\n";
  return text;
}

// F8 on the first plant's card: the object window of map N, its first
// three names listed.
TEST(MapToolProgram, TheObjectsOfATextAreListedByF8) {
  Installation inst;
  WriteFile(inst.Path("objects.txt"), OwnObjects());
  const std::string old_list = inst.drive_c().Read("SPINDEX/spinax.ND");
  const RunResult wrong = inst.RunTool(kTool, {"objects", "S", inst.Path("objects.txt"), "--install"});
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_NE(wrong.err.find("lists the objects of map N, not of map S"), std::string::npos) << wrong.err;
  const RunResult r = inst.RunTool(kTool, {"objects", "N", inst.Path("objects.txt"), "--install"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAXND.OLD"), old_list);
  const std::string list = inst.drive_c().Read("SPINDEX/spinax.ND");
  ASSERT_EQ(list.size(), old_list.size() + mapobjects::kObjectRecordSize);
  const std::vector<mapobjects::MapObject> objects =
      mapobjects::DecodeObjectList(std::vector<uint8_t>(list.begin(), list.end()));
  EXPECT_EQ(objects.back().name, "Zisterne");
  EXPECT_EQ(objects.back().x, 480);
  // Its letter highlights it in the window, and it is drawn at its place.
  const RunResult shown = inst.Run("spinax.EXE", {}, "Enter\nF8\ntext Z\n");
  ASSERT_EQ(shown.exit_code, 99) << shown.err;
  ASSERT_TRUE(shown.has_screen);
  EXPECT_EQ(shown.screen.pixels[320 * 640 + 515], 15) << "the cistern's ring is not on the map";
}

// --- killed or failed while installing ---

Env Counting(const Installation& inst, const std::string& log) { return CountingEnv(inst, log); }

// The installation of a map drawn from a source: SPINAX.N is the old map
// or the new one, the copy kept of the old one is whole or not there.
FaultSweep MapSweep() {
  FaultSweep s;
  s.name = "installed_map";
  s.cases = EveryMode(10);
  s.prepare = [](const Installation& inst) { WriteFile(inst.Path("garden.txt"), OwnSource()); };
  s.run = [](const Installation& inst, const Env& env) {
    return inst.RunTool(kTool, {"draw", inst.Path("garden.txt"), "--install"}, env);
  };
  s.measure = [prepare = s.prepare, run = s.run](Reference& ref) {
    Installation inst;
    prepare(inst);
    ref.Set("old", inst.drive_c().Read("SPINDEX/spinax.N"));
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = run(inst, Counting(inst, log));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ref.Set("new", inst.drive_c().Read("SPINDEX/spinax.N"));
    ASSERT_NE(ref.Get("old"), ref.Get("new"));
    ASSERT_GE(CountLines(log), 4);
    ref.SetPoints(Range(1, CountLines(log)));
    ref.SetLog(log, inst.dir());
  };
  s.check = [](const FaultRun& f) {
    const Version v = ExpectOldOrNew("spinax.N", f.inst.drive_c().Read("SPINDEX/spinax.N"), f.ref.Get("old"),
                                     f.ref.Get("new"));
    if (f.inst.drive_c().Exists("SPINDEX/SPINAXN.OLD")) {
      EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/SPINAXN.OLD"), f.ref.Get("old"));
    } else {
      EXPECT_EQ(v, Version::kOld) << "the map was replaced without the old one kept";
    }
    if (!f.killed() && v == Version::kOld) {
      EXPECT_EQ(f.result.exit_code, 1) << "a failed installation is not told";
    }
  };
  return s;
}

// The installation of the objects: after the next start has opened them
// (F8), the list and the pictures are both the old ones or both the new
// ones, and nothing of the set is left beside them.
FaultSweep ObjectSweep() {
  FaultSweep s;
  s.name = "installed_objects";
  s.cases = EveryMode(26);
  s.prepare = [](const Installation& inst) { WriteFile(inst.Path("objects.txt"), OwnObjects()); };
  s.run = [](const Installation& inst, const Env& env) {
    return inst.RunTool(kTool, {"objects", "N", inst.Path("objects.txt"), "--install"}, env);
  };
  s.measure = [prepare = s.prepare, run = s.run](Reference& ref) {
    Installation inst;
    prepare(inst);
    ref.Set("old.nd", inst.drive_c().Read("SPINDEX/spinax.ND"));
    ref.Set("old.no", inst.drive_c().Read("SPINDEX/spinax.NO"));
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = run(inst, Counting(inst, log));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ref.Set("new.nd", inst.drive_c().Read("SPINDEX/spinax.ND"));
    ref.Set("new.no", inst.drive_c().Read("SPINDEX/spinax.NO"));
    ASSERT_GE(CountLines(log), 8);
    ref.SetPoints(Range(1, CountLines(log)));
    ref.SetLog(log, inst.dir());
  };
  s.check = [](const FaultRun& f) {
    const RunResult next = f.inst.Run("spinax.EXE", {}, "Enter\nF8\n");
    EXPECT_EQ(next.exit_code, 99) << next.err;
    const std::string nd = f.inst.drive_c().Read("SPINDEX/spinax.ND");
    const std::string no = f.inst.drive_c().Read("SPINDEX/spinax.NO");
    const bool old_pair = nd == f.ref.Get("old.nd") && no == f.ref.Get("old.no");
    const bool new_pair = nd == f.ref.Get("new.nd") && no == f.ref.Get("new.no");
    EXPECT_TRUE(old_pair || new_pair) << "the object list and its pictures are not one set";
    for (const char* left : {"SPINDEX/SPINAX.$NO", "SPINDEX/spinax.nd1", "SPINDEX/spinax.no1"})
      EXPECT_FALSE(f.inst.drive_c().Exists(left)) << left;
    for (const auto& [kept, old] : {std::pair{"SPINDEX/SPINAXND.OLD", "old.nd"}, {"SPINDEX/SPINAXNO.OLD", "old.no"}})
      if (f.inst.drive_c().Exists(kept)) {
        EXPECT_EQ(f.inst.drive_c().Read(kept), f.ref.Get(old)) << kept;
      }
  };
  return s;
}

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {MapSweep(), ObjectSweep()};
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(MapToolFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing

int main(int argc, char** argv) {
  Magick::InitializeMagick(argv[0]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
