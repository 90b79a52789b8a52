// The texts of the record form and its filter mode, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::edit::text {

namespace l = base::text_layout;

inline constexpr base::TextId kRecordFormTitle{&l::kS23, 2};
inline constexpr base::TextId kSelectionFormTitle{&l::kS23, 1};  // the record form in the lists' filter mode
inline constexpr base::TextId kFirstBloom{&l::kS23, 19};          // the filter form's first-flowering option
inline constexpr base::TextId kNoCd{&l::kS23, 21};
inline constexpr base::TextId kNoBedChosen{&l::kS23, 25};
inline constexpr base::TextId kLabelFirstRow{&l::kS7, 3};
inline constexpr base::TextId kLabelLastRow{&l::kS7, 4};
inline constexpr base::TextId kLabelFirstColumn{&l::kS7, 5};
inline constexpr base::TextId kLabelLastColumn{&l::kS7, 6};
inline constexpr base::TextId kLabelMonth{&l::kS7, 8};
inline constexpr base::TextId kLabelYear{&l::kS7, 9};
inline constexpr base::TextId kLabelCd{&l::kS7, 10};

}  // namespace spx::edit::text
