// The screens of the system by number. ScreenMode says which one owns the
// screen; the number is the one key scripts count and the F1 help's page
// (the text table's context help has one for each number 0..41). A
// feature names its own screens in its folder (<folder>/<folder>_screens.h)
// and declares them, with their key bars, when it plugs in (ui/seam.h);
// here are only the screens several parts of the program show.
#pragma once

#include <cstdint>

namespace spx::base {

enum class Screen : uint8_t {
  kBrowse = 0,            // the program's own screen, which every feature goes back to
  kRecoveryQuestion = 4,  // the program's start: restore the collection?
  kConfirmDelete = 14,    // the delete question (a plant, a synonym)
  kFamilyList = 20,       // the toolkit's family pick list
  kNewRecordEntry = 24,   // the record editor's, entered from the dictionary window's F4
  kPrinting = 33,         // a print runs (the list screen's, the flowering chart's)
};

// The number of a screen, as the help table and key scripts count them.
constexpr int ScreenNumber(Screen s) { return static_cast<int>(s); }

}  // namespace spx::base
