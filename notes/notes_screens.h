// The screens of the plant notes, by the numbers key scripts and the F1 help
// count them; declared with their key bars in notes/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::notes::screen {

inline constexpr base::Screen kPlantInformation{7};
inline constexpr base::Screen kNotes{17};
inline constexpr base::Screen kFloweringCalendar{18};
inline constexpr base::Screen kPhotoNumbers{19};  // the Photo-CD and picture numbers

}  // namespace spx::notes::screen
