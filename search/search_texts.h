// The texts of the search, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::search::text {

namespace l = base::text_layout;

inline constexpr base::TextId kExtendedSearch{&l::kS32b, 6};      // the form's title and its scan
inline constexpr base::TextId kSearchingPot{&l::kS32b, 13};       // the pot follows
inline constexpr base::TextId kSearching{&l::kS32b, 14};          // the name's start follows
inline constexpr base::TextId kNoSuchPot{&l::kS32b, 15};
inline constexpr base::TextId kNameNotFound{&l::kS32b, 16};
inline constexpr base::TextId kNumberNotFound{&l::kS32b, 17};
inline constexpr base::TextId kFindPot{&l::kS32b, 18};
inline constexpr base::TextId kFindNumber{&l::kS32b, 19};
inline constexpr base::TextId kFindName{&l::kS32b, 20};
inline constexpr base::TextId kLabelNotes{&l::kS7, 12};

}  // namespace spx::search::text
