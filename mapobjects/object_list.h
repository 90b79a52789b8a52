// The files of a bed map's named objects and what the object window needs
// to know about each map. SPINAX.<K>D lists the objects, 37 bytes each, in
// alphabetical order of their names; SPINAX.<K>O holds their pictures, each
// in the saved-screen format of the graphics surface, at the offset its
// record names. Nothing here draws, so the tool that writes the files and
// the window that reads them share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace spx::mapobjects {

constexpr int kObjectLines = 3;  // the object window shows three at a time

constexpr size_t kObjectRecordSize = 37;
constexpr size_t kMaxNameLength = 26;

// One record of the object list; an empty name means no object.
struct MapObject {
  std::string name;  // CP437
  int16_t x = 0, y = 0;  // the picture's top-left corner on the screen
  uint16_t size = 0;     // bytes of the picture
  uint32_t offset = 0;   // where it starts in the picture file
  bool operator==(const MapObject&) const = default;
};

// A record from its 37 bytes; a length byte over 26 is cut to 26.
MapObject DecodeObject(const uint8_t* record);
// The 37 bytes of a record (the name cut to 26 characters, the bytes
// behind it zero).
void EncodeObject(const MapObject& object, uint8_t* record);
// Every whole record of an object file's bytes.
std::vector<MapObject> DecodeObjectList(const std::vector<uint8_t>& bytes);

// "SPINAX." + K + "D" and "SPINAX." + K + "O".
std::string ObjectListName(uint8_t karte);
std::string PictureFileName(uint8_t karte);
// The two files are replaced as one set (spinax-map installs a collector's
// own objects): staged beside them as spinax.<k>d1 and spinax.<k>o1, the
// set marked in SPINAX.$<K>O until both are in place. A run stopped after
// the mark is completed by whoever opens the files next.
std::string ObjectSetMark(uint8_t karte);
std::string StagedListName(uint8_t karte);
std::string StagedPictureName(uint8_t karte);
std::vector<platform::DosFs::SetPair> ObjectSetPairs(uint8_t karte);
// Completes a marked set; staged files without their mark are the remains
// of a replacement that was never made, and go.
void SettleObjectSet(platform::DosFs& fs, uint8_t karte);

// What the object window, the grid, the label and the cell photos use on
// map 1, 2 or 3.
struct MapScreen {
  int cell;                    // grid cell size
  int x1, y1, x2, y2;          // the object window; its list starts at y1, the window at y1 - 15
  int map_right, map_bottom;   // the map covers x below the one, y below the other
  int label_right, label_y;    // the object's name, right-aligned to label_right
};
const MapScreen& ScreenOf(int map);  // 1..3

// The photo of the cell under a click: K, column + 1, row + 1 and ".JPG",
// a photo cell being two grid cells wide and high ("N43.JPG" for (130, 95)
// on map 1).
std::string CellPhotoName(uint8_t karte, int cell, int mouse_x, int mouse_y);

// A letter for the jump and the alphabetical order: capitals, and the
// umlauts counted as their vowels (ä and Ä as A, ö and Ö as O, ü and Ü as
// U), so that a list sorted this way and the jump agree.
uint8_t FoldLetter(uint8_t c);
// The name as FoldLetter sees it, for comparing names.
std::string FoldName(const std::string& name);

// The first object whose name starts with a letter not below `letter`
// (folded), or -1 when there is none.
int LetterJump(const std::vector<MapObject>& objects, uint8_t letter);

// Where the object window's three lines stand: the object on the top line
// (0-based) and the highlighted line 0..2.
struct ListPlace {
  int first = 0;
  int line = 0;
  bool operator==(const ListPlace&) const = default;
};
// Object j on the line below the top, on the top line when it is the first
// object and on the bottom line when it is the last (lists of fewer than
// three objects keep their first object on top): the toolkit's list jump.
ListPlace PlaceOnList(int j, int count);

}  // namespace spx::mapobjects
