// The readable sources of the shipped pictures (data/pictures/*.txt): one
// file per picture, one drawing command per line. The format is described
// in data/pictures/README.md. Reading a source checks everything that can
// be checked without drawing: commands, colours, coordinates against the
// 640x480 picture, cells against the map's grid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/pcx_writer.h"

namespace spx::tools {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// The grid of a bed map, as the record card lays it out.
struct MapGrid {
  int cell = 0;                  // cell size in pixels
  int columns = 0, rows = 0;     // cells
  int frame_x = 0, frame_y = 0;  // the map frame corner: the map ends before it
};

// A cell rectangle: 0-based rows and columns, inclusive, ordered.
struct CellRect {
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
};

struct LegendEntry {
  int colour = 0;
  std::string text;  // CP437
};

struct Command {
  int line = 0;                      // line in the source file
  std::string op;                    // the command word
  std::vector<int> n;                // numbers and colours, in the order written
  std::vector<std::string> words;    // keywords (flags), in the order written
  std::string text;                  // the quoted text, CP437
  CellRect cells;                    // cell commands
  std::vector<LegendEntry> entries;  // legend
  std::vector<std::string> rows;     // bitmap: '#' set, '.' clear
};

struct PictureSource {
  std::string file;  // where it was read from, for messages
  std::string name;  // SPINAX.T, SPINAX.N, ...
  PcxPalette palette = StandardPalette();
  std::optional<MapGrid> map;
  std::optional<CellRect> marker;  // example plant for the marker preview
  std::vector<Command> commands;
};

// Parses one source; on failure `error` is "file:line: what is wrong".
bool ParsePictureSource(const std::string& file, const std::string& text, PictureSource* out,
                        std::string* error);

// The row letters of the maps: A..I, K, L, ... ('J' is not used).
char RowLetter(int row);

// Pixel rectangle of a cell rectangle (inclusive corners).
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
PixelRect CellPixels(const MapGrid& grid, const CellRect& cells);

}  // namespace spx::tools
