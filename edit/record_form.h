// The record form's field rules, apart from the screen: what a typed key,
// Backspace or Del does to a line of the plant being edited, and how the
// plant is put in order before it is saved. The form (edit/record_editor.h)
// draws, waits for keys and hands over to the other features.
#pragma once

#include <cstdint>

#include "store/plant_record.h"
#include "store/selection.h"

namespace spx::edit {

// The lines of the form in edit mode.
namespace line {
constexpr int kGenus = 0, kSpecies = 1, kMap = 2, kFirstRow = 3, kLastRow = 4, kFirstColumn = 5;
constexpr int kLastColumn = 6, kPot = 7;
// The filter form's four more lines.
constexpr int kMonth = 8, kYear = 9, kCd = 10, kFamily = 11;
}  // namespace line
constexpr int kFilterLines = 12;
constexpr int kEditLines = 8;
constexpr int kNewEntryLines = 7;  // the pot line is not shown
constexpr int kLastColumn = 26;    // of the cursor, whatever the field's length

// Where a key leaves the line: the cursor's column (1-based) and whether the
// error beep sounds. The insert switch is the line editors'.
struct FieldState {
  int column = 1;
  bool insert = false;
  bool filter = false;  // "*" stands for any value
};

// A character (32..126) typed on a line; false: refused, the error beep.
// True also when the field took the key's last place with a beep of its own
// (beep is set then).
bool TypeKey(store::PlantRecord& r, int line_number, uint8_t key, FieldState& f, bool* beep);
// Backspace on a line; false: the error beep.
bool Backspace(store::PlantRecord& r, int line_number, FieldState& f);
// Del on a line; false: the error beep.
bool Delete(store::PlantRecord& r, int line_number, FieldState& f);
// The filter form's month, year and CD digit lines (8..10): a key typed,
// Backspace; false: the error beep.
// this_year: the year typed may be no later (store::TypedYear).
bool TypeFilterKey(store::SelectionRecord& s, int line_number, uint8_t key, FieldState& f, int this_year);
bool FilterBackspace(store::SelectionRecord& s, int line_number, FieldState& f);
// Tab in the filter form negates these lines only.
bool Negatable(int line_number);

// Where the cursor is drawn on a line: within the value or just behind it
// on the lines typed into (names, columns, pot, month, year), at 1 on the
// lines of one choice (map, rows, CD digit, family).
int ShownColumn(int line_number, int column, int value_length);

// The text a line shows.
std::string Letter(uint8_t c);

// Before a save: names trimmed, a pot's leading "0" dropped, the place's
// rows and columns each in order, and both held within the map shown
// (1..3; 0: no map, nothing held).
void Normalise(store::PlantRecord& r, int shown_map);

// A record counts as complete when neither name begins with "?".
bool Complete(const store::PlantRecord& r);

}  // namespace spx::edit
