// The texts of the plant notes, the flowering calendar and the information
// window, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::notes::text {

namespace l = base::text_layout;

inline constexpr base::TextId kPlantInformation{&l::kS32b, 28};  // both windows' title
inline constexpr base::TextId kLastChanged{&l::kS32b, 10};  // the collection's time stamp follows
inline constexpr base::TextId kDictionarySize{&l::kS32b, 11};    // the dictionary's count follows
inline constexpr base::TextId kNames{&l::kS32b, 12};             // after the count
inline constexpr base::TextId kFlowerChart{&l::kS32b, 21};       // the calendar's title
inline constexpr base::TextId kCalendarHead{&l::kS32b, 23};      // "Year Jan .. Jun "
inline constexpr base::TextId kCalendarHeadRest{&l::kS32b, 24};  // "Jul .. Dec"
inline constexpr base::TextId kInfoFileError{&l::kS23, 7};  // a notes record not read or written

}  // namespace spx::notes::text
