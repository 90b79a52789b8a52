// The species dictionary: no browse key; the record editor's F6 opens its
// window, the extended search asks it for synonyms, the information window
// for its size, the import to complete a row.
#include <memory>

#include "dictionary/dictionary_screens.h"
#include "dictionary/species_dictionary.h"
#include "ui/seam.h"

namespace spx::dictionary {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto species = std::make_shared<SpeciesDictionary>(
      DictionaryContext{s.ui, s.state, s.card, s.collection, s.info, s.jump_index, s.families, s.dictionary});
  store::Dictionary& files = s.dictionary;
  // The window tells the collector what it found.
  seam.Offer<ui::DialogEnd(bool)>("dictionary.window", [species](bool between_new_plants) {
    using Consulting = SpeciesDictionary::Consulting;
    return species->OpenWindow(between_new_plants ? Consulting::kBetweenNewPlants : Consulting::kForThePlant);
  });
  seam.Offer<bool(store::SynonymList&)>("dictionary.synonyms",
                                        [species](store::SynonymList& list) { return species->ListSynonymGroup(list); });
  seam.Offer<int()>("dictionary.size", [&files] { return files.entry_count(); });
  seam.Offer<bool()>("dictionary.available", [&files] { return files.available(); });
  seam.Offer<bool(bool)>("dictionary.complete plant", [species](bool genus_only) {
    using Completing = SpeciesDictionary::Completing;
    return species->CompletePlant(genus_only ? Completing::kFamilyOfTheGenus : Completing::kPlaceAndFamily);
  });
  // The import's rows: the files read once, the wait window shown once.
  seam.Offer<std::shared_ptr<void>()>("dictionary.hold for rows", [species] { return species->HoldForRows(); });

  seam.DeclareScreen(
      {.screen = screen::kDictionaryQuestion, .key_bar = [] { return ui::KeyBarRow{.label_set = 2, .buttons = 2}; }});
  // One button more while there is no dictionary to show.
  seam.DeclareScreen({.screen = screen::kDictionaryWindow, .key_bar = [&files] {
                        return ui::KeyBarRow{.label_set = 8, .buttons = files.available() ? 3 : 4};
                      }});
  seam.DeclareScreen(
      {.screen = screen::kSynonymLine, .key_bar = [] { return ui::KeyBarRow{.label_set = 9, .buttons = 2}; }});
  seam.DeclareScreen({.screen = screen::kGenusQuestion});
}

}  // namespace spx::dictionary
