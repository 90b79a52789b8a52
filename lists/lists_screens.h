// The screens of the list screen, by the numbers key scripts and the F1 help
// count them; declared with their key bars in lists/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::lists::screen {

inline constexpr base::Screen kListScreen{32};
inline constexpr base::Screen kPrintFormat{35};  // the print format chooser
inline constexpr base::Screen kPrintQuestion{36};  // print an unsorted collection?
inline constexpr base::Screen kSlideDelay{40};  // the delay of the picture sequence

}  // namespace spx::lists::screen
