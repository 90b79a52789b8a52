// The screens of the species dictionary, by the numbers key scripts and the F1 help
// count them; declared with their key bars in dictionary/plug_in.cpp.
#pragma once

#include "base/screen_mode.h"

namespace spx::dictionary::screen {

inline constexpr base::Screen kDictionaryQuestion{16};  // a dictionary question with the name's place
inline constexpr base::Screen kDictionaryWindow{21};
inline constexpr base::Screen kSynonymLine{22};
inline constexpr base::Screen kGenusQuestion{23};  // add a genus alone to the dictionary?

}  // namespace spx::dictionary::screen
