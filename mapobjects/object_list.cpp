#include "mapobjects/object_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "base/pascal_string.h"
#include "base/text_utils.h"
#include "ui/list_view.h"

namespace spx::mapobjects {
namespace {

constexpr std::array<MapScreen, 3> kScreens{{
    {.cell = 20, .x1 = 5, .y1 = 325, .x2 = 240, .y2 = 375,
     .map_right = 539, .map_bottom = 379, .label_right = 300, .label_y = 365},
    {.cell = 25, .x1 = 300, .y1 = 340, .x2 = 518, .y2 = 390,
     .map_right = 329, .map_bottom = 425, .label_right = 328, .label_y = 405},
    {.cell = 30, .x1 = 5, .y1 = 310, .x2 = 170, .y2 = 360,
     .map_right = 425, .map_bottom = 428, .label_right = 173, .label_y = 408},
}};

}  // namespace

MapObject DecodeObject(const uint8_t* record) {
  MapObject o;
  const size_t length = std::min<size_t>(record[0], kMaxNameLength);
  o.name.assign(reinterpret_cast<const char*>(record + 1), length);
  o.x = static_cast<int16_t>(base::GetLe16(record + 27));
  o.y = static_cast<int16_t>(base::GetLe16(record + 29));
  o.size = base::GetLe16(record + 31);
  o.offset = static_cast<uint32_t>(record[33] | (record[34] << 8) | (record[35] << 16)) |
             (static_cast<uint32_t>(record[36]) << 24);
  return o;
}

void EncodeObject(const MapObject& object, uint8_t* record) {
  std::memset(record, 0, kObjectRecordSize);
  const size_t length = std::min(object.name.size(), kMaxNameLength);
  record[0] = static_cast<uint8_t>(length);
  std::memcpy(record + 1, object.name.data(), length);
  base::PutLe16(record + 27, static_cast<uint16_t>(object.x));
  base::PutLe16(record + 29, static_cast<uint16_t>(object.y));
  base::PutLe16(record + 31, object.size);
  for (int i = 0; i < 4; ++i) record[33 + i] = static_cast<uint8_t>(object.offset >> (8 * i));
}

std::vector<MapObject> DecodeObjectList(const std::vector<uint8_t>& bytes) {
  std::vector<MapObject> list;
  for (size_t at = 0; at + kObjectRecordSize <= bytes.size(); at += kObjectRecordSize)
    list.push_back(DecodeObject(bytes.data() + at));
  return list;
}

std::string ObjectListName(uint8_t karte) { return std::string("SPINAX.") + static_cast<char>(karte) + "D"; }
std::string PictureFileName(uint8_t karte) { return std::string("SPINAX.") + static_cast<char>(karte) + "O"; }

namespace {
char Lower(uint8_t karte) { return static_cast<char>(std::tolower(karte)); }
}  // namespace

std::string ObjectSetMark(uint8_t karte) { return std::string("SPINAX.$") + static_cast<char>(karte) + "O"; }
std::string StagedListName(uint8_t karte) { return std::string("spinax.") + Lower(karte) + "d1"; }
std::string StagedPictureName(uint8_t karte) { return std::string("spinax.") + Lower(karte) + "o1"; }

std::vector<platform::DosFs::SetPair> ObjectSetPairs(uint8_t karte) {
  return {{StagedListName(karte), ObjectListName(karte)}, {StagedPictureName(karte), PictureFileName(karte)}};
}

void SettleObjectSet(platform::DosFs& fs, uint8_t karte) {
  // An unfinished set stays marked for the next time.
  (void)fs.FinishReplaceSet(ObjectSetMark(karte), ObjectSetPairs(karte));
  if (fs.Exists(ObjectSetMark(karte))) return;
  for (const std::string& staged : {StagedListName(karte), StagedPictureName(karte)})
    if (fs.Exists(staged)) (void)fs.Erase(staged);
}

const MapScreen& ScreenOf(int map) { return kScreens[static_cast<size_t>(std::clamp(map, 1, 3) - 1)]; }

std::string CellPhotoName(uint8_t karte, int cell, int mouse_x, int mouse_y) {
  const int column = mouse_x / (2 * cell), row = mouse_y / (2 * cell);
  return static_cast<char>(karte) + std::to_string(column + 1) + std::to_string(row + 1) + ".JPG";
}

uint8_t FoldLetter(uint8_t c) {
  const auto up = static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(c)));
  switch (up) {
    case base::kCp437_AE: return 'A';
    case base::kCp437_OE: return 'O';
    case base::kCp437_UE: return 'U';
    default: return up;
  }
}

std::string FoldName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(FoldLetter(static_cast<uint8_t>(c)));
  return folded;
}

int LetterJump(const std::vector<MapObject>& objects, uint8_t letter) {
  const uint8_t wanted = FoldLetter(letter);
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string& name = objects[i].name;
    if (!name.empty() && FoldLetter(static_cast<uint8_t>(name[0])) >= wanted) return static_cast<int>(i);
  }
  return -1;
}

ListPlace PlaceOnList(int j, int count) {
  const ui::ListPosition p = ui::PlaceEntry(j, count, kObjectLines);
  return {p.top, p.row - 1};
}

}  // namespace spx::mapobjects
