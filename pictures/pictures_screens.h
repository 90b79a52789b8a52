// The screens of the picture viewer, by the numbers key scripts and the F1 help
// count them; declared with their key bars in pictures/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::pictures::screen {

inline constexpr base::Screen kCdQuestion{8};  // the picture viewer waits for a Photo-CD
inline constexpr base::Screen kPictureQuestion{9};  // no picture: one of the same species?

}  // namespace spx::pictures::screen
