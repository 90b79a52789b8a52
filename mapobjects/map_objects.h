// The named objects of the bed maps and the photos of the map cells. F8
// opens a small window listing the objects of the shown plant's map; the
// highlighted object's picture lies over the map at its place (with the
// map grid around it when the record editor asks), and its name stands in
// a label. The picture stays when the window closes and comes back when
// the map is shown again. A click on the map starts the picture viewer on
// the photo of the cell under the mouse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "mapobjects/object_list.h"
#include "platform/dos_files.h"
#include "platform/heap.h"
#include "platform/io_result.h"
#include "store/collection.h"
#include "ui/command_line.h"
#include "ui/feature.h"
#include "ui/list_view.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::mapobjects {

struct MapObjectsContext {
  ui::Ui& ui;
  base::State& state;
  ui::RecordCard& card;
  store::Collection& collection;
  const base::ConfigRecord& config;  // the viewer and its parameters
  // The start of outside programs; empty where there is none (the error
  // tone then answers a cell photo).
  const ui::RunDosShellFn& run_dos_shell;
};

// ORs a picture in the saved-screen format onto the screen at (x, y):
// black lets the map show through, and every colour bit set adds to it.
void OrPutImage(ui::Graphics& g, int x, int y, const uint8_t* image);

class MapObjects : public ui::Feature {
 public:
  // The feature starts switched on.
  explicit MapObjects(MapObjectsContext context);
  // Off for the rest of the run once a map's object file was missing: F8
  // is refused and its key bar buttons are gone.
  bool enabled() const { return enabled_; }

  // F8 on the browse screen: the objects of the shown plant's map.
  ui::AfterFeature OnBrowseKey(uint8_t key) override;

  // The map grid around an object's picture (the record editor's view), or
  // the picture alone.
  enum class Grid { kWithout, kWith };
  // The object window to choose from, or (the main loop's redraw) the
  // chosen object and its label drawn again without a window.
  enum class Show { kChoose, kRedraw };
  void ShowMapObjects(const store::PlantRecord& r, Grid grid, Show show);
  // The main loop, once the card is shown: the overlay comes back when its
  // map is on the screen again after another map was, or was drawn anew.
  void AfterCardShown(const store::PlantRecord& shown, bool map_redrawn);
  // Gives the map back under the picture (and the label) and ends the
  // overlay; the record editor calls it before it edits.
  enum class Label { kStays, kGoes };
  void RemoveOverlay(Label label);
  // Starts the viewer on the photo of the map cell under the mouse, in the
  // directory "0", and draws the card again. The result is the photo's
  // look-up (not found: the error tone).
  // The record editor opens its own window again afterwards.
  platform::IoResult ShowCellPhoto(const store::PlantRecord& r);

  // What the overlay shows, for the screens and the tests.
  bool overlay_active() const { return active_; }
  int overlay_map() const { return map_; }
  const MapObject& current_object() const { return object_; }
  int first_entry() const { return place_.top; }
  int highlighted_line() const { return place_.row - 1; }

 private:
  // The two files of a map, open while the objects are shown.
  struct Files {
    platform::DosFile list, pictures;
  };
  bool OpenFiles(uint8_t karte, Files* files);
  void CloseFiles(Files* files);
  MapObject ObjectAt(int index) const;
  void ObjectWindow(const store::PlantRecord& r, const MapScreen& s, Files* files);
  // The window's lines (the highlighted object shown on the map), its Up
  // and Down buttons and their arrows.
  void DrawObjectWindow(ui::ListView& view, const store::PlantRecord& r, const MapScreen& s, Files* files);
  // What lies over the map where the object is shown: nothing, or the
  // object window, whose area is kept and put back over the picture.
  enum class Under { kNothing, kObjectWindow };
  // Shows an object as the overlay: the previous one removed, the picture
  // ORed over the map (with the grid), the marker drawn again.
  void ShowObject(const MapObject& object, const store::PlantRecord& r, Under under, Files* files);
  void DrawLabel();
  void RestoreLabel();
  void DrawGrid(const MapScreen& s, int x, int y, int dx, int dy);
  platform::Heap& heap() { return c_.ui.machine().heap; }

  MapObjectsContext c_;
  std::vector<MapObject> objects_;  // the list, while the window is open
  // The overlay, kept for the run.
  bool active_ = false;
  int map_ = 0;  // 1..3
  MapObject object_;
  platform::Block picture_save_;  // the screen under the picture (and its grid)
  int save_x_ = 0, save_y_ = 0;
  platform::Block label_save_;
  int label_x_ = 0, label_y_ = 0;
  ui::ListPosition place_;  // where the window's three lines stand
  bool grid_ = false;
  bool shown_without_ = false;  // its map was on screen without it since the last redraw
  bool enabled_ = true;
};

}  // namespace spx::mapobjects
