// The picture viewer: Enter on the browse screen (a click on the map is
// Enter) shows the plant's photo; the list screen's Enter its entry's, F8
// the marked entries' as a slide show.
#include "base/keys.h"
#include "pictures/picture_viewer.h"
#include "pictures/pictures_screens.h"
#include "ui/seam.h"

namespace spx::pictures {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto& viewer = seam.AddBrowseFeature(std::make_unique<PictureViewer>(PicturesContext{
                                           s.ui, s.state, s.collection, s.info, s.config, s.list_file, s.run_dos_shell}),
                                       {base::key::kEnter});
  seam.Offer<void(bool, uint8_t)>("pictures.show list entries", [&viewer](bool sequence, uint8_t delay) {
    (void)viewer.ShowPictures(PictureViewer::Source::kList, delay, sequence ? Slides::kSequence : Slides::kOnePicture);
  });

  seam.DeclareScreen({.screen = screen::kCdQuestion});
  seam.DeclareScreen({.screen = screen::kPictureQuestion});
}

}  // namespace spx::pictures
