// The map objects: F8 on the browse screen, the objects of the plant's map.
// The record editor shows them with the grid (its F8 and picture view),
// takes them off before it edits, and its map line starts the cell photos;
// the browse loop lets the overlay come back when its map is shown again.
#include "base/keys.h"
#include "mapobjects/map_objects.h"
#include "mapobjects/mapobjects_screens.h"
#include "ui/seam.h"

namespace spx::mapobjects {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto& objects = seam.AddBrowseFeature(std::make_unique<MapObjects>(MapObjectsContext{
                                            s.ui, s.state, s.card, s.collection, s.config, s.run_dos_shell}),
                                        {base::key::kF8});
  using store::PlantRecord;
  seam.Offer<void(const PlantRecord&)>("mapobjects.picture view",
                                       [&objects](const PlantRecord& r) { objects.ShowMapObjects(r, MapObjects::Grid::kWith, MapObjects::Show::kChoose); });
  seam.Offer<void()>("mapobjects.remove overlay", [&objects] { objects.RemoveOverlay(MapObjects::Label::kGoes); });
  seam.Offer<void(const PlantRecord&)>("mapobjects.cell photo", [&objects](const PlantRecord& r) {
    (void)objects.ShowCellPhoto(r);  // a missing photo has had its tone
  });
  seam.Offer<void(const PlantRecord&, bool)>(
      "mapobjects.after card shown",
      [&objects](const PlantRecord& shown, bool map_redrawn) { objects.AfterCardShown(shown, map_redrawn); });
  // The screens that show F8 for the objects ask whether they are on.
  seam.Offer<bool()>("mapobjects.on", [&objects] { return objects.enabled(); });

  seam.DeclareScreen({.screen = screen::kMapObjects});
}

}  // namespace spx::mapobjects
