// The texts of the list screen, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::lists::text {

namespace l = base::text_layout;

inline constexpr base::TextId kListHeadGenus{&l::kS24, 4};     // number and genus
inline constexpr base::TextId kListHeadSpecies{&l::kS24, 5};
inline constexpr base::TextId kListHeadPot{&l::kS24, 6};
inline constexpr base::TextId kBuildingList{&l::kS24, 7};
inline constexpr base::TextId kFormatLabels{&l::kS24, 9};      // list, labels; kFormatLabelsRest follows
inline constexpr base::TextId kPrintFormat{&l::kS24, 10};
inline constexpr base::TextId kNotSorted{&l::kS24, 11};        // the question before an unsorted print
inline constexpr base::TextId kPrintAnyway{&l::kS24, 12};
inline constexpr base::TextId kFormatLabelsRest{&l::kS24, 18};  // sheets, Photo-CD
inline constexpr base::TextId kNoCdChosen{&l::kS24, 20};
inline constexpr base::TextId kDelay{&l::kS24, 21};            // the slide delay question
inline constexpr base::TextId kSeconds{&l::kS24, 22};
inline constexpr base::TextId kNothingMarked{&l::kS24, 23};
inline constexpr base::TextId kPlantList{&l::kS24, 24};        // the list window's title
inline constexpr base::TextId kPlantInformation{&l::kS32b, 28};  // F7's window

}  // namespace spx::lists::text
