// Draws the named objects of the three bed maps from their readable
// sources and writes the files SPINAX reads: SPINAX.ND and SPINAX.NO for
// map N, and the same for S and A.
//
//   make_map_objects [--translate <names.txt>] <sources dir> <output dir>
//
// With --translate every object's name is replaced by its translation from
// the table (tools/translation.h), the objects in the alphabetical order of
// their new names: the English demo's. A name the table lacks is refused.
//
// Every *.txt in the sources directory is the object list of one map
// (format in data/mapobjects/README.md); each map must have exactly one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mapobjects/object_list.h"
#include "platform/font.h"
#include "tools/map_object_source.h"
#include "platform/cp437.h"
#include "tools/source_text.h"
#include "tools/translation.h"

namespace fs = std::filesystem;
using namespace spx;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_map_objects: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string translations_file;
  if (argc == 5 && std::string(argv[1]) == "--translate") {
    translations_file = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) return Fail("usage: make_map_objects [--translate <names.txt>] <sources dir> <output dir>");
  std::map<std::string, std::string> table;
  if (!translations_file.empty()) {
    std::string table_text, error;
    if (!tools::ReadText(translations_file, &table_text)) return Fail("cannot read " + translations_file);
    if (!tools::ParseTranslations(translations_file, table_text, &table, &error)) return Fail(error);
  }
  const fs::path src_dir = argv[1];
  const std::string out_dir = argv[2];
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(src_dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  if (ec) return Fail("cannot read " + src_dir.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());

  std::map<char, tools::MapObjectSource> maps;
  for (const fs::path& f : files) {
    std::string text;
    if (!tools::ReadText(f.string(), &text)) return Fail("cannot read " + f.string());
    tools::MapObjectSource src;
    std::string error;
    if (!tools::ParseMapObjectSource(f.string(), text, &src, &error)) return Fail(error);
    if (maps.count(src.map))
      return Fail(f.string() + ": the objects of map " + src.map + " are in " + maps[src.map].file + " already");
    if (!translations_file.empty()) {
      for (tools::ObjectSource& o : src.objects) {
        const auto it = table.find(platform::Cp437ToUtf8(o.name));
        if (it == table.end())
          return Fail(translations_file + ": no translation of the object \"" + platform::Cp437ToUtf8(o.name) + "\"");
        o.name = platform::Utf8ToCp437(it->second);
        if (o.name.empty() || o.name.size() > 26)
          return Fail(translations_file + ": \"" + it->second + "\" is no name of 1 to 26 characters");
      }
      std::sort(src.objects.begin(), src.objects.end(), [](const tools::ObjectSource& a, const tools::ObjectSource& b) {
        return mapobjects::FoldName(a.name) < mapobjects::FoldName(b.name);
      });
      for (size_t i = 1; i < src.objects.size(); ++i)
        if (mapobjects::FoldName(src.objects[i].name) == mapobjects::FoldName(src.objects[i - 1].name))
          return Fail(translations_file + ": two objects of map " + src.map + " are named \"" +
                      platform::Cp437ToUtf8(src.objects[i].name) + "\"");
    }
    maps[src.map] = std::move(src);
  }
  for (char map : {'N', 'S', 'A'})
    if (!maps.count(map)) return Fail(std::string("no source in ") + src_dir.string() + " lists the objects of map " + map);

  platform::Font8x8 font{};
  std::string error;
  if (!platform::LoadFont8x8(platform::kDefaultFontDir, &font, &error)) return Fail(error);
  for (const auto& [map, src] : maps) {
    std::vector<uint8_t> list, pictures;
    if (!tools::BuildMapObjects(src, font, &list, &pictures, &error)) return Fail(error);
    const std::string list_name = mapobjects::ObjectListName(static_cast<uint8_t>(map));
    const std::string picture_name = mapobjects::PictureFileName(static_cast<uint8_t>(map));
    if (!tools::WriteOutputFiles(out_dir, {{list_name.c_str(), &list}, {picture_name.c_str(), &pictures}}, &error))
      return Fail(error);
  }
  return 0;
}
