// The screens the program's features declare: for each its help page (the
// F1 window's entry in the text table) and its key bar, which the key bar
// asks for each time it is drawn. The toolkit knows no screen of a
// feature; a screen nobody declared shows F1 alone and the first help page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "base/screen_mode.h"

namespace spx::ui {

// What the key bar down the right edge shows for a screen.
struct KeyBarRow {
  int label_set = 0;     // the text table's labels under the buttons
  int buttons = 1;       // F1 up to F<buttons>
  bool scroll = false;   // the two scroll buttons at the foot
  bool grey_f6 = false;  // F6 shown greyed out: what it reaches is not there
  // A ninth button, F9, under the ESC button where others have their
  // scroll buttons (label 9 of the set); a click on it is F9.
  bool f9 = false;
  bool operator==(const KeyBarRow&) const = default;
};

struct ScreenDeclaration {
  base::Screen screen;
  int help_page = -1;  // -1: the page of the screen's own number
  // Asked each time the key bar is drawn, so a row can follow what is
  // there (the map objects, the dictionary); empty: F1 alone.
  std::function<KeyBarRow()> key_bar = {};
  // The help's second line names the printer (the screens that print).
  bool help_names_printer = false;
  // A backup or restore made while it is up copies the collection file
  // alone, not the info files (the record form's: they are open there).
  bool copies_collection_alone = false;
};

class ScreenTable {
 public:
  // A screen is declared once; a second declaration of its number is a
  // fault of the program (std::logic_error).
  void Declare(ScreenDeclaration screen);
  const ScreenDeclaration* Find(base::Screen screen) const;
  KeyBarRow KeyBarOf(base::Screen screen) const;
  int HelpPageOf(base::Screen screen) const;

 private:
  std::map<base::Screen, ScreenDeclaration> screens_;
};

}  // namespace spx::ui
