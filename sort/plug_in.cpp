// The sort: no browse key; the record editor's F4.
#include <memory>

#include "sort/collection_sort.h"
#include "sort/sort_screens.h"
#include "ui/seam.h"

namespace spx::sort {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto sort = std::make_shared<CollectionSort>(
      SortContext{s.ui, s.state, s.card, s.collection, s.info, s.jump_index, s.families});
  seam.Offer<ui::DialogEnd(base::Screen)>("sort.collection",
                                          [sort](base::Screen back_to) { return sort->SortCollection(back_to); });
  // The sort takes the objects' picture off the card before it draws it again.
  seam.Use("mapobjects.remove overlay", sort->remove_map_objects);

  seam.DeclareScreen({.screen = screen::kSortChoice});
  seam.DeclareScreen({.screen = screen::kSortWarning});
}

}  // namespace spx::sort
