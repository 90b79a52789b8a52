// The screens of the data exchange, by the numbers key scripts and the F1 help
// count them; declared with their key bars in exchange/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::exchange::screen {

inline constexpr base::Screen kDataExchange{25};
inline constexpr base::Screen kDirectoryInput{26};
inline constexpr base::Screen kOverwriteQuestion{27};
inline constexpr base::Screen kExportFileName{28};
inline constexpr base::Screen kFilePicker{29};
inline constexpr base::Screen kFormatSwitch{30};
inline constexpr base::Screen kWorkingCopyQuestion{31};  // a working copy before an import?

}  // namespace spx::exchange::screen
