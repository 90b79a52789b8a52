// New-record entry: started by the dictionary window's F4, the record form
// takes one new plant after another, each a copy of the last to be named,
// and goes to the dictionary window after each (Enter). Its form has no pot
// line; Enter, Esc, F2 (the window moved) and F3 (the picture view) are its
// own, F7 is refused, every other key is editing's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "edit/form_window.h"

namespace spx::edit {

class PlantEditing;

class NewRecordEntry {
 public:
  explicit NewRecordEntry(PlantEditing& editing) : e_(editing) {}

  // Whether the collector is entering new plants: from the dictionary
  // window's F4 until it is left with Enter or Esc, or the form closes.
  bool on() const { return on_; }
  void Start() { on_ = true; }
  void Stop() { on_ = false; }
  int Lines() const;
  int Height() const;
  std::string Title() const;
  // The keys that differ while new plants are entered; nullopt: editing's.
  std::optional<Leave> Key(uint8_t k);
  // After the dictionary window's F4: the next new plant, or back to
  // editing when none could be inserted.
  Leave NextPlant();

 private:
  Leave Enter();
  Leave Esc();

  PlantEditing& e_;
  bool on_ = false;
  // The plant made last: Esc takes back only that one.
  uint16_t new_plant_ = 0;
};

}  // namespace spx::edit
