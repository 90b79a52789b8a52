// The readable sources of the bed maps' objects (data/mapobjects/*.txt):
// per map its objects in alphabetical order, each with its name, its
// rectangle on the map and a small drawing in the pictures' drawing
// language. BuildMapObjects draws each object on SPINAX's own graphics
// surface and gives the two files the program reads: the object list
// (37-byte records) and the picture file (saved-screen images). The format
// is described in data/mapobjects/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "tools/picture_source.h"

namespace spx::tools {

struct ObjectSource {
  int line = 0;      // the object line, for messages
  std::string name;  // CP437
  int x = 0, y = 0, width = 0, height = 0;
  PictureSource drawing;  // its commands, with the lines they stand on
};

struct MapObjectSource {
  std::string file;
  char map = 0;  // 'N', 'S' or 'A'
  std::vector<ObjectSource> objects;
};

// Parses one source and checks what can be checked without drawing: the
// names (1 to 26 characters, in alphabetical order, none twice), every
// rectangle on its map and under 64 KB as a picture, the drawing commands.
// On failure `error` is "file:line: what is wrong".
bool ParseMapObjectSource(const std::string& file, const std::string& text, MapObjectSource* out,
                          std::string* error);

// Draws every object and writes the list and the pictures; refuses a
// drawing that leaves its object's rectangle or draws nothing.
bool BuildMapObjects(const MapObjectSource& source, const platform::Font8x8& font,
                     std::vector<uint8_t>* list, std::vector<uint8_t>* pictures, std::string* error);

}  // namespace spx::tools
