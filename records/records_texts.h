// The texts of inserting and deleting plants, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::records::text {

namespace l = base::text_layout;

inline constexpr base::TextId kNoPlantNumberLeft{&l::kS23, 6};  // every info number is taken
inline constexpr base::TextId kInfoFileError{&l::kS23, 7};      // the new plant's notes not written

}  // namespace spx::records::text
