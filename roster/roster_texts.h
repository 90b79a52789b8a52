// The texts of the list builder, by what they say. The collection file's
// error is shared and named in base/texts.h.
#pragma once

#include "base/text_table.h"

namespace spx::roster::text {

namespace l = base::text_layout;

inline constexpr base::TextId kBuildingList{&l::kS27, 0};
inline constexpr base::TextId kCancelWithEsc{&l::kS27, 4};    // under the paper prompt
inline constexpr base::TextId kForTheBackSide{&l::kS27, 5};   // inside the paper prompt
inline constexpr base::TextId kPrintTheList{&l::kS27, 6};     // the first question
inline constexpr base::TextId kPrintForFolding{&l::kS27, 7};  // the column order
inline constexpr base::TextId kWritingListTo{&l::kS27, 8};    // the file name follows
inline constexpr base::TextId kErrorWriting{&l::kS27, 9};     // the file name follows
inline constexpr base::TextId kInsertPaper{&l::kS24, 1};      // a blank, then kPressAKey
inline constexpr base::TextId kPressAKey{&l::kS24, 2};
inline constexpr base::TextId kNames{&l::kS32b, 12};          // after the number of entries

}  // namespace spx::roster::text
