// The screens of the flowering chart, by the numbers key scripts and the
// F1 help count them; declared with their key bars in bloom/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::bloom::screen {

inline constexpr base::Screen kFloweringChart{41};  // the list screen's chart of the marked plants' flowering

}  // namespace spx::bloom::screen
