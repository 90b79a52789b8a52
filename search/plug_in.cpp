// The search: typing, Space and F6 on the browse screen; the record
// editor's "#"; the species dictionary's synonyms for F2 of its form.
#include "search/search.h"
#include "search/search_screens.h"
#include "ui/seam.h"

namespace spx::search {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto& search = seam.AddBrowseFeature(
      std::make_unique<Search>(SearchContext{s.ui, s.state, s.card, s.collection, s.info, s.jump_index, s.families}),
      Search::BrowseKeys());
  seam.Offer<void()>("search.quick find number", [&search] { search.QuickFindPrompt('#'); });
  seam.Use("dictionary.synonyms", search.consult_synonyms);
  seam.Use("dictionary.available", search.dictionary_available);

  // F2 (with the synonyms) only while the dictionary is there.
  const ui::Hook<bool()> dictionary = search.dictionary_available;
  seam.DeclareScreen({.screen = screen::kSearchForm, .key_bar = [dictionary] {
                        return ui::KeyBarRow{.label_set = 2, .buttons = dictionary.Or(false) ? 2 : 1};
                      }});
  seam.DeclareScreen({.screen = screen::kLetterPrompt});
  seam.DeclareScreen({.screen = screen::kDigitPrompt});
  seam.DeclareScreen({.screen = screen::kNumberPrompt});
}

}  // namespace spx::search
