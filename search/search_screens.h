// The screens of the search, by the numbers key scripts and the F1 help
// count them; declared with their key bars in search/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::search::screen {

inline constexpr base::Screen kSearchForm{1};
inline constexpr base::Screen kLetterPrompt{3};  // quick find started by a letter
inline constexpr base::Screen kDigitPrompt{5};  // quick find for a bowl
inline constexpr base::Screen kNumberPrompt{6};  // quick find for a plant number

}  // namespace spx::search::screen
