// Program-wide state, by the system's own names. The screen toolkit sees
// only the part every program with windows shares (ScreenState); SPINAX's
// run adds the collection's position and the start-up's findings (State).
// One instance, owned by the program's context; every module gets it
// passed in. Only what the whole program shares lives here: a feature keeps
// its own state, the keyboard its last key and its key scripts, and a
// dialog's answer is what it returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/screen_mode.h"
#include "platform/machine.h"

namespace spx::base {

struct ScreenState {
  Screen ScreenMode = Screen::kBrowse;  // the feature that owns the screen
  bool ZoomWindows = true;   // windows open with the zoom animation
  int16_t BlankDelay = 180;  // seconds until the idle screen dims; 0 or less: never
  // The line editors' cursor column and insert switch, shared by every form.
  int CursorPos = 0;
  bool InsertMode = false;
};

struct State : ScreenState {
  int16_t CurrentIndex = 0;   // 0-based position of the shown plant
  int16_t RecordCount = 0;    // records in SPINAX.DAT
  std::string TempDir = "C:\\";  // temporary files, always ending in '\'
  bool Damaged = false;       // the collection file is unusable
  bool InfoFilesValid = true;  // cleared when the info files must be rebuilt
  std::array<uint8_t, 32> YesSet{};  // characters that answer yes
  uint8_t DateFormatLetter = 'G';
  platform::DateTime Today;
};

}  // namespace spx::base
