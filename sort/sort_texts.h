// The texts of the sort's windows, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::sort::text {

namespace l = base::text_layout;

inline constexpr base::TextId kSortBy{&l::kS23, 10};  // the choice window (255,222)
// The five button captions, nine columns each: the first three here, the
// last two in kOrderNamesRest.
inline constexpr base::TextId kOrderNames{&l::kS23, 9};
inline constexpr base::TextId kOrderNamesRest{&l::kS23, 16};
// The warning when the collection does not fit in memory, four lines.
inline constexpr base::TextId kTooLittleMemory{&l::kS23, 11};
inline constexpr base::TextId kSortOnFile{&l::kS23, 12};
inline constexpr base::TextId kMayTakeLong{&l::kS23, 13};
inline constexpr base::TextId kSortAnyway{&l::kS23, 14};
inline constexpr base::TextId kSorting{&l::kS23, 15};  // the progress window (240,210)
inline constexpr base::TextId kAttentionTitle{&l::kS32b, 31};
inline constexpr base::TextId kSelectionTitle{&l::kS32b, 32};

}  // namespace spx::sort::text
