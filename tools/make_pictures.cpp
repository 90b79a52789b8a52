// Draws the pictures SPINAX ships, the title picture SPINAX.T and the bed
// maps SPINAX.N, SPINAX.S, SPINAX.A, from their readable sources.
//
//   make_pictures <sources dir> <output dir> [--png <preview dir>]
//
// Every *.txt in the sources directory is one picture (format in
// data/pictures/README.md). Each is drawn with the system's own graphics
// surface on a headless machine, checked against what the program draws
// over it, written as PCX and read back through the system's loader to make
// sure it shows exactly what was drawn. With --png, a preview of each
// picture goes to the preview directory (spinax_t.png, ...), and for the
// maps a second one with the example plant's marker (spinax_n_marker.png).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/headless/headless_machine.h"
#include "platform/headless/png_writer.h"
#include "tools/pcx_writer.h"
#include "tools/picture_painter.h"
#include "tools/picture_source.h"
#include "ui/graphics.h"
#include "ui/pcx.h"

namespace fs = std::filesystem;
using namespace spx;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_pictures: %s\n", message.c_str());
  return 1;
}

std::string PreviewName(const std::string& picture, const std::string& suffix) {
  std::string n;
  for (char c : picture) n += c == '.' ? '_' : static_cast<char>(std::tolower(c));
  return n + suffix + ".png";
}

bool MakePicture(const tools::PictureSource& src, const platform::Font8x8& font,
                 const fs::path& out_dir, const std::string& png_dir, std::string* error) {
  platform::HeadlessMachine m({});
  ui::Graphics g(m);
  if (!tools::OpenPictureScreen(g, error)) return false;
  tools::PaintPicture(src, g, font);
  if (!tools::CheckPictureRules(src, m.vga, error)) return false;

  std::vector<uint8_t> file;
  if (!tools::WritePcx(tools::ScreenPicture(m.vga), src.palette, &file, error)) return false;
  if (!tools::ReadsBackAsDrawn(file, m.vga, src.name, error)) return false;
  const fs::path target = out_dir / src.name;
  std::ofstream out(target, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + target.string();
    return false;
  }

  if (!png_dir.empty()) {
    if (!platform::WriteScreenPng(m.vga, (fs::path(png_dir) / PreviewName(src.name, "")).string(),
                                  error))
      return false;
    if (src.marker) {
      tools::DrawExampleMarker(src, g);
      if (!platform::WriteScreenPng(
              m.vga, (fs::path(png_dir) / PreviewName(src.name, "_marker")).string(), error))
        return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string png_dir;
  if (args.size() == 4 && args[2] == "--png") {
    png_dir = args[3];
    args.resize(2);
  }
  if (args.size() != 2)
    return Fail("usage: make_pictures <sources dir> <output dir> [--png <preview dir>]");
  const fs::path src_dir = args[0], out_dir = args[1];

  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(src_dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  if (ec) return Fail("cannot read " + src_dir.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());

  std::map<std::string, tools::PictureSource> pictures;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return Fail("cannot read " + f.string());
    tools::PictureSource src;
    std::string error;
    if (!tools::ParsePictureSource(f.string(), text.str(), &src, &error)) return Fail(error);
    if (pictures.count(src.name))
      return Fail(f.string() + ": " + src.name + " is drawn by " + pictures[src.name].file +
                  " already");
    pictures[src.name] = std::move(src);
  }
  for (const char* name : {"SPINAX.T", "SPINAX.N", "SPINAX.S", "SPINAX.A"})
    if (!pictures.count(name)) return Fail("no source in " + src_dir.string() + " draws " + name);

  fs::create_directories(out_dir, ec);
  if (!png_dir.empty()) fs::create_directories(png_dir, ec);

  platform::Font8x8 font{};
  std::string error;
  if (!platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error)) return Fail(error);
  for (const auto& [name, src] : pictures)
    if (!MakePicture(src, font, out_dir, png_dir, &error)) return Fail(error);
  return 0;
}
