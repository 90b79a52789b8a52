// The texts of the picture viewer, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::pictures::text {

namespace l = base::text_layout;

inline constexpr base::TextId kSameSpecies{&l::kS32b, 7};         // the question for a plant without picture
inline constexpr base::TextId kNoPicture{&l::kS32b, 25};
inline constexpr base::TextId kInsertCd{&l::kS32b, 26};           // the CD's label below
inline constexpr base::TextId kPictureNotFound{&l::kS32b, 33};

}  // namespace spx::pictures::text
