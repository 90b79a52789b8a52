// The screens of the record editor, by the numbers key scripts and the F1 help
// count them; declared with their key bars in edit/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::edit::screen {

inline constexpr base::Screen kMoveWindow{2};  // the record form's window follows the mouse (F5)
inline constexpr base::Screen kRecordForm{11};
inline constexpr base::Screen kRecordFormMapLine{12};
inline constexpr base::Screen kFilterForm{34};  // the record form in the list screen's filter mode

}  // namespace spx::edit::screen
