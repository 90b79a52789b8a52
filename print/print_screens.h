// The screens of the print, by the numbers key scripts and the F1 help
// count them; declared with their key bars in print/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::print::screen {

inline constexpr base::Screen kPrintTitle{37};  // the title of a plant list or Photo-CD index
inline constexpr base::Screen kYearRange{38};  // the flowering table's years
inline constexpr base::Screen kPictureText{39};  // a line for a picture without a plant

}  // namespace spx::print::screen
