// The one place SPINAX's features are built, put on their browse keys and
// connected to each other. A new feature is one line here (and its folder).
#include <memory>

#include "search/search.h"
#include "spinax/spinax.h"

namespace spx::spinax {

void Spinax::BuildFeatures() {
  AddFeature(std::make_unique<search::Search>(
                 search::SearchContext{ui, state, card, collection, info, jump_index, families}),
             search::Search::BrowseKeys());
}

}  // namespace spx::spinax
