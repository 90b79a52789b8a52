// The screens of the map objects, by the numbers key scripts and the F1 help
// count them; declared with their key bars in mapobjects/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::mapobjects::screen {

inline constexpr base::Screen kMapObjects{10};  // the object window of a bed map

}  // namespace spx::mapobjects::screen
