// The pick list of families: the user picks one entry (or none) by keys,
// clicks and the scroll bar.
#pragma once

#include <cstdint>

#include "store/family_table.h"
#include "ui/list_view.h"
#include "ui/ui.h"

namespace spx::ui {

// Where the list opens for entry n: n in the bottom row once it is past
// the first window full.
ListPosition FamilyListStart(int n);

// On Enter n becomes the chosen entry (0 = no family) and the result is
// true; on Esc n keeps its value and the result is false.
bool ChooseFamily(Ui& ui, const store::FamilyTable& families, uint8_t& n);

}  // namespace spx::ui
