// spinax-map: the collector's own bed maps and their objects, for the
// installation in the current directory.
//
//   spinax-map template N|S|A FILE.png
//   spinax-map picture N|S|A FILE.png|FILE.jpg [--install]
//   spinax-map draw SOURCE.txt [--install]
//   spinax-map objects N|S|A SOURCE.txt [--install]
//
// A map is drawn, converted or read from its source on the system's own
// graphics surface, checked against what the browse screen draws over it,
// written as the PCX the program loads and read back through the
// program's loader. Without --install a preview PNG goes beside the input
// and its name is printed; with it the installation's file is replaced
// through the file layer's replacement (old or new, whole, whatever
// happens), the file before kept as SPINAX<K>.OLD. The manual page is
// data/man/spinax-map.1.
#include <Magick++.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mapobjects/map_objects.h"
#include "mapobjects/object_list.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/headless/headless_machine.h"
#include "platform/headless/png_writer.h"
#include "tools/map_object_source.h"
#include "tools/pcx_writer.h"
#include "tools/picture_painter.h"
#include "tools/picture_source.h"
#include "tools/source_text.h"
#include "ui/graphics.h"
#include "ui/pcx.h"
#include "ui/record_card.h"

namespace fs = std::filesystem;
using namespace spx;

namespace {

constexpr const char* kUsage =
    "usage: spinax-map template N|S|A FILE.png\n"
    "       spinax-map picture N|S|A FILE.png|FILE.jpg [--install]\n"
    "       spinax-map draw SOURCE.txt [--install]\n"
    "       spinax-map objects N|S|A SOURCE.txt [--install]\n"
    "Run it in the directory of a SPINAX installation; see spinax-map(1).\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "spinax-map: %s\n", message.c_str());
  return 1;
}

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The map's letter from the command line: N, S or A (either case).
bool MapLetter(const std::string& arg, char* letter) {
  if (arg.size() != 1) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
  if (c != 'N' && c != 'S' && c != 'A') return false;
  *letter = c;
  return true;
}

std::string PictureName(char map) { return std::string("SPINAX.") + map; }

// Where the file before an installation is kept: SPINAX.N as SPINAXN.OLD,
// SPINAX.NO as SPINAXNO.OLD.
std::string KeptName(const std::string& name) { return "SPINAX" + name.substr(7) + ".OLD"; }

// The preview beside the input: garden.txt gives garden-preview.png.
std::string PreviewPath(const std::string& input) {
  fs::path p(input);
  p.replace_filename(p.stem().string() + "-preview.png");
  return p.string();
}

// The colour index of the standard palette nearest to a colour.
uint8_t NearestColour(int r, int g, int b) {
  const tools::PcxPalette palette = tools::StandardPalette();
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 16; ++i) {
    const auto& p = palette[static_cast<size_t>(i)];
    const long dr = r - p[0], dg = g - p[1], db = b - p[2];
    const long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

// The picture library's message without the program's name before it.
std::string WithoutClient(const std::string& what) {
  const std::string client = "spinax-map: ";
  return what.rfind(client, 0) == 0 ? what.substr(client.size()) : what;
}

// The screen of a bed map: the machine, its surface and the font.
struct Screen {
  platform::HeadlessMachine machine{{}};
  ui::Graphics g{machine};
};

bool OpenScreen(Screen& s, std::string* error) { return tools::OpenPictureScreen(s.g, error); }

bool LoadFont(platform::Font8x8* font, std::string* error) {
  return platform::LoadFont8x8(platform::kDefaultFontDir, font, error);
}

// What the browse screen draws over every map, as the shipped maps have it:
// the key-bar column and the status panel, the strip beside them.
std::string PanelsSource(char map) {
  const ui::CardLayout& l = ui::Layout(ui::LayoutNumber(static_cast<uint8_t>(map)));
  return "picture " + PictureName(map) + "\nmap " + std::to_string(l.cell) + " " + std::to_string(l.columns) +
         " " + std::to_string(l.rows) + " " + std::to_string(l.frame_x) + " " + std::to_string(l.frame_y) +
         "\nbar brown 566 0 568 479\npanel 569 0 639 479\npanel 0 446 567 479\n";
}

// The picture on the screen as the program's file, checked against the
// rules of the screens over it and read back through the loader.
bool FinishMap(const tools::PictureSource& source, Screen& s, std::vector<uint8_t>* file, std::string* error) {
  if (!tools::CheckPictureRules(source, s.machine.vga, error)) return false;
  if (!tools::WritePcx(tools::ScreenPicture(s.machine.vga), tools::StandardPalette(), file, error)) return false;
  return tools::ReadsBackAsDrawn(*file, s.machine.vga, source.name, error);
}

// A DOS view of the current directory, C: being it, so that the names of
// the installation resolve as the program resolves them.
platform::DosFs InstallationFiles() {
  std::error_code ec;
  return platform::DosFs({{"SPINAX_DRIVE_C", fs::current_path(ec).string()}});
}

bool InInstallation(const platform::DosFs& files, const std::string& name, std::string* error) {
  if (files.Exists(name)) return true;
  *error = "no " + name + " here: run spinax-map --install in the directory of a SPINAX installation";
  return false;
}

// Keeps the file before beside it; the copy is written whole or not at all.
bool KeepOld(platform::DosFs& files, const std::string& name, std::string* error) {
  std::vector<uint8_t> old;
  platform::IoResult r = files.ReadWholeFile(name, &old);
  if (r.ok()) r = files.WriteWholeFile(KeptName(name), old);
  if (r.ok()) return true;
  *error = "cannot keep " + name + " as " + KeptName(name) + " (DOS error " + std::to_string(r.code()) + ")";
  return false;
}

int InstallPicture(char map, const std::vector<uint8_t>& file) {
  platform::DosFs files = InstallationFiles();
  const std::string name = PictureName(map);
  std::string error;
  if (!InInstallation(files, name, &error) || !KeepOld(files, name, &error)) return Fail(error);
  const platform::IoResult r = files.WriteWholeFile(name, file);
  if (!r.ok()) return Fail("cannot replace " + name + " (DOS error " + std::to_string(r.code()) + ")");
  std::printf("%s installed, the one before kept as %s\n", name.c_str(), KeptName(name).c_str());
  return 0;
}

int WritePreview(const platform::Vga& vga, const std::string& input) {
  const std::string preview = PreviewPath(input);
  std::string error;
  if (!platform::WriteScreenPng(vga, preview, &error)) return Fail(error);
  std::printf("%s\n", preview.c_str());
  return 0;
}

// --- the commands ---

int Template(char map, const std::string& out) {
  Screen s;
  std::string error;
  if (!OpenScreen(s, &error)) return Fail(error);
  ui::Graphics& g = s.g;
  const ui::CardLayout& l = ui::Layout(ui::LayoutNumber(static_cast<uint8_t>(map)));
  // The card shows the picture inside its frame; around it go its own
  // surround, the key bar and the status line.
  g.SetFillStyle(1, ui::colour::kDarkGrey);
  g.Bar(0, 0, 639, 479);
  g.SetFillStyle(1, ui::colour::kWhite);
  g.Bar(0, 0, l.frame_x - 1, l.frame_y - 1);
  g.SetColor(ui::colour::kBlue);
  g.Line(0, l.frame_y, l.frame_x, l.frame_y);
  g.Line(0, l.frame_y + 1, l.frame_x + 1, l.frame_y + 1);
  g.Line(l.frame_x, 0, l.frame_x, l.frame_y);
  g.Line(l.frame_x + 1, 0, l.frame_x + 1, l.frame_y + 1);
  ui::DrawMapGrid(g, l);
  if (!platform::WriteScreenPng(s.machine.vga, out, &error)) return Fail(error);
  std::printf("%s\n", out.c_str());
  return 0;
}

int Picture(char map, const std::string& input, bool install) {
  Magick::Image image;
  try {
    image.quiet(true);
    image.read(input);
  } catch (const Magick::Exception& e) {
    return Fail("cannot read " + input + " as a picture: " + WithoutClient(e.what()));
  } catch (const std::exception&) {
    return Fail("cannot read " + input + " as a picture");
  }
  if (image.columns() != platform::kScreenWidth || image.rows() != platform::kScreenHeight)
    return Fail(input + " is " + std::to_string(image.columns()) + " x " + std::to_string(image.rows()) +
                " pixels; a bed map is the screen, 640 x 480 (spinax-map template makes one to draw over)");
  std::vector<uint8_t> rgb(size_t{platform::kScreenWidth} * platform::kScreenHeight * 3);
  try {
    if (image.matte()) {
      image.backgroundColor(Magick::Color("white"));
      image.alphaChannel(MagickCore::RemoveAlphaChannel);
    }
    image.colorSpace(MagickCore::sRGBColorspace);
    image.write(0, 0, platform::kScreenWidth, platform::kScreenHeight, "RGB", Magick::CharPixel, rgb.data());
  } catch (const std::exception& e) {
    return Fail("cannot read " + input + " as a picture: " + e.what());
  }

  Screen s;
  std::string error;
  if (!OpenScreen(s, &error)) return Fail(error);
  for (size_t i = 0; i < s.machine.vga.pixels.size(); ++i)
    s.machine.vga.pixels[i] = NearestColour(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  tools::PictureSource panels;
  platform::Font8x8 font{};
  if (!tools::ParsePictureSource("the screen's panels", PanelsSource(map), &panels, &error) ||
      !LoadFont(&font, &error))
    return Fail(error);
  tools::PaintPicture(panels, s.g, font);
  std::vector<uint8_t> file;
  if (!FinishMap(panels, s, &file, &error)) return Fail(error);
  return install ? InstallPicture(map, file) : WritePreview(s.machine.vga, input);
}

int Draw(const std::string& input, bool install) {
  std::string text, error;
  if (!tools::ReadText(input, &text)) return Fail("cannot read " + input);
  tools::PictureSource source;
  if (!tools::ParsePictureSource(input, text, &source, &error)) return Fail(error);
  if (!source.map) return Fail(input + ": draws " + source.name + ", not a bed map (a 'map' line is missing)");
  Screen s;
  platform::Font8x8 font{};
  if (!OpenScreen(s, &error) || !LoadFont(&font, &error)) return Fail(error);
  tools::PaintPicture(source, s.g, font);
  std::vector<uint8_t> file;
  if (!FinishMap(source, s, &file, &error)) return Fail(error);
  const char map = source.name.back();
  return install ? InstallPicture(map, file) : WritePreview(s.machine.vga, input);
}

int Objects(char map, const std::string& input, bool install) {
  std::string text, error;
  if (!tools::ReadText(input, &text)) return Fail("cannot read " + input);
  tools::MapObjectSource source;
  if (!tools::ParseMapObjectSource(input, text, &source, &error)) return Fail(error);
  if (source.map != map)
    return Fail(input + ": lists the objects of map " + std::string(1, source.map) + ", not of map " +
                std::string(1, map));
  platform::Font8x8 font{};
  std::vector<uint8_t> list, pictures;
  if (!LoadFont(&font, &error) || !tools::BuildMapObjects(source, font, &list, &pictures, &error))
    return Fail(error);

  const auto karte = static_cast<uint8_t>(map);
  platform::DosFs files = InstallationFiles();
  if (!install) {
    // The installation's map with every object laid over it at its place.
    Screen s;
    if (!OpenScreen(s, &error)) return Fail(error);
    std::vector<uint8_t> picture;
    if (files.ReadWholeFile(PictureName(map), &picture).ok()) (void)ui::DecodePcxBytes(s.g, picture);
    for (const mapobjects::MapObject& o : mapobjects::DecodeObjectList(list))
      mapobjects::OrPutImage(s.g, o.x, o.y, pictures.data() + o.offset);
    return WritePreview(s.machine.vga, input);
  }
  const std::string list_name = mapobjects::ObjectListName(karte);
  const std::string picture_name = mapobjects::PictureFileName(karte);
  // A run stopped half-way through its set is completed first, so that the
  // files kept are the ones the program showed.
  mapobjects::SettleObjectSet(files, karte);
  if (!InInstallation(files, list_name, &error) || !InInstallation(files, picture_name, &error) ||
      !KeepOld(files, list_name, &error) || !KeepOld(files, picture_name, &error))
    return Fail(error);
  const platform::IoResult r =
      files.ReplaceSet(mapobjects::ObjectSetMark(karte), {{list_name, mapobjects::StagedListName(karte), list},
                                                          {picture_name, mapobjects::StagedPictureName(karte), pictures}});
  if (!r.ok())
    return Fail("cannot replace " + list_name + " and " + picture_name + " (DOS error " + std::to_string(r.code()) +
                ")");
  std::printf("%s and %s installed, the ones before kept as %s and %s\n", list_name.c_str(), picture_name.c_str(),
              KeptName(list_name).c_str(), KeptName(picture_name).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool install = false;
  if (!args.empty() && args.back() == "--install") {
    install = true;
    args.pop_back();
  }
  if (args.empty()) return Usage();
  const std::string command = args[0];
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  char map = 0;
  if (command == "template" && args.size() == 3 && !install && MapLetter(args[1], &map))
    return Template(map, args[2]);
  if (command == "draw" && args.size() == 2) return Draw(args[1], install);
  Magick::InitializeMagick(argv[0]);
  if (command == "picture" && args.size() == 3 && MapLetter(args[1], &map)) return Picture(map, args[2], install);
  if (command == "objects" && args.size() == 3 && MapLetter(args[1], &map)) return Objects(map, args[2], install);
  return Usage();
}
