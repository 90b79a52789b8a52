// The plant notes: F7 on the browse screen (the information window), the
// record editor's notes window; the dictionary's size on its second line.
#include "base/keys.h"
#include "notes/notes_screens.h"
#include "notes/plant_notes.h"
#include "ui/seam.h"

namespace spx::notes {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto& notes = seam.AddBrowseFeature(
      std::make_unique<PlantNotes>(NotesContext{s.ui, s.state, s.collection, s.info, s.families}), {base::key::kF7});
  seam.Offer<uint8_t()>("notes.window", [&notes] { return notes.NotesWindow(); });
  seam.Use("dictionary.size", notes.dictionary_size);
  seam.Use("dictionary.available", notes.dictionary_available);

  seam.DeclareScreen({.screen = screen::kPlantInformation,
                      .key_bar = [] { return ui::KeyBarRow{.label_set = 7, .buttons = 3, .scroll = true}; }});
  seam.DeclareScreen(
      {.screen = screen::kNotes, .key_bar = [] { return ui::KeyBarRow{.label_set = 6, .buttons = 4, .scroll = true}; }});
  seam.DeclareScreen({.screen = screen::kFloweringCalendar});
  seam.DeclareScreen({.screen = screen::kPhotoNumbers});
}

}  // namespace spx::notes
