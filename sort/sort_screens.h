// The screens of the sort, by the numbers key scripts and the F1 help
// count them; declared with their key bars in sort/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::sort::screen {

inline constexpr base::Screen kSortChoice{13};
inline constexpr base::Screen kSortWarning{15};  // not enough memory: sort on the file?

}  // namespace spx::sort::screen
