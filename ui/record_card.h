// The browse screen's card: the plant's bed map with its cells marked, the
// status line and the key bar. The map pictures stay in memory once
// loaded and move out to expanded memory, extended memory or a temporary
// file when memory runs short.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/memory.h"
#include "store/plant_record.h"
#include "ui/ui.h"

namespace spx::ui {

struct CardLayout {
  char letter;
  const char* picture;
  int cell, columns, rows;
  Rect image_a, image_b;
  int frame_x, frame_y;
  int row_label_x, column_label_y, row_label_offset;
  int click_x, click_y;  // a click left of and above this is on the map
  int ems_a, ems_b;      // first expanded-memory page of each image
  uint32_t xms_a, xms_b;  // offsets in the extended-memory block
};

// Maps 1..3 ('N', 'S', 'A'); nullptr for another letter.
const CardLayout* LayoutOf(uint8_t karte);
int LayoutNumber(uint8_t karte);  // 1..3, 0 for another letter
const CardLayout& Layout(int number);  // 1..3

// The marked rectangle of a plant's place on its map.
Rect MarkerRect(const store::PlantRecord& r, const CardLayout& layout);
// Whether the plant has a place to mark at all.
bool HasMarker(const store::PlantRecord& r);
// The map's grid as the card draws it over the map: the cell lines, the
// row letters and column numbers on their grey bands, the frame.
void DrawMapGrid(Graphics& g, const CardLayout& layout);

enum class SpillStore { kFiles, kExpanded, kExtended };

class RecordCard {
 public:
  static constexpr int kEmsPages = 18;
  static constexpr uint16_t kXmsKb = 262;

  // Spill files go to temp_dir (TempDir, which may change until the
  // first map is moved out).
  RecordCard(Ui& ui, const std::string& temp_dir);
  ~RecordCard();

  // Where maps go when memory runs short; set once at start. Without
  // either, they go to files.
  void UseExpandedMemory(base::ExpandedMemory& ems, uint16_t handle);
  void UseExtendedMemory(base::ExtendedMemory& xms, uint16_t handle);

  bool ShowCard(const store::PlantRecord& r);
  void DrawMapGrid(const store::PlantRecord& r);
  void ShowMarker(const store::PlantRecord& r, bool with_grid);
  void HideMarker();
  void DrawStatusLine(const store::PlantRecord& r, int index, int count, bool with_headings);
  // Moves one cached map out; false when none is in memory.
  bool EvictLayout();
  // A left click on the map picture of the shown card.
  bool MouseOnCard() const;

  // Releases the spill store: the memory handle, or the spill files.
  void Release();

  int shown_layout() const { return shown_; }
  // The next ShowCard draws the map anew (ShownLayout := 0).
  void ForgetShownLayout() { shown_ = 0; }
  bool in_memory(int number) const { return CacheOf(number).in_memory; }
  bool spilled(int number) const { return CacheOf(number).spilled; }

 private:
  struct Cached {
    // The two images as the memory (and a spill store) holds them.
    platform::Block a, b;
    // The same, decoded: a switch of maps draws them with a copy a row.
    std::vector<uint8_t> pixels_a, pixels_b;
    bool in_memory = false;
    bool spilled = false;
  };
  // The cache of map 1..3.
  Cached& CacheOf(int number) { return cache_[static_cast<size_t>(number - 1)]; }
  const Cached& CacheOf(int number) const { return cache_[static_cast<size_t>(number - 1)]; }
  void MoveOut(int number);
  bool BringBack(int number);
  void PutImages(int number);
  void KeepPixels(Cached& c, const CardLayout& l);
  std::string SpillFileName(int number) const;

  Ui& ui_;
  Graphics& g_;
  const std::string& temp_dir_;
  base::ExpandedMemory* ems_ = nullptr;
  base::ExtendedMemory* xms_ = nullptr;
  std::array<Cached, 3> cache_;
  SpillStore store_ = SpillStore::kFiles;
  uint16_t ems_handle_ = 0, xms_handle_ = 0;
  int shown_ = 0;
  bool shown_before_ = false;
  bool marker_shown_ = false;
  Rect marker_;
};

}  // namespace spx::ui
