// The pick list of families: the user picks one entry (or none) by keys,
// clicks and the scroll bar.
#pragma once

#include <cstdint>

#include "store/family_table.h"
#include "ui/ui.h"

namespace spx::ui {

struct ListPosition {
  int top = 0;  // entry shown in row 1
  int row = 1;  // selected row, 1..20
  bool operator==(const ListPosition&) const = default;
};

// Where the list opens for entry n: n in the bottom row once it is past
// the first window full.
ListPosition FamilyListStart(int n);

// On Enter n becomes the chosen entry (0 = no family) and the result is
// true; on Esc n keeps its value and the result is false.
bool ChooseFamily(Ui& ui, const store::FamilyTable& families, uint8_t& n);

}  // namespace spx::ui
