// Program-wide state of SPINAX: what the features share through their
// names. One instance, owned by the program's context; every module gets it
// passed in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace spx::core {

struct State {
  uint8_t LastKey = 0;        // the last key WaitKey read; 0 = a left click
  int16_t CurrentIndex = 0;   // 0-based position of the shown plant
  int16_t RecordCount = 0;    // records in SPINAX.DAT
  uint8_t ScreenMode = 0;     // the feature that owns the screen; 0 = browse
  std::string TempDir = "C:\\";  // temporary files, always ending in '\'
  bool ReplayMode = false;    // keys come from a key script
  bool RecordMode = false;    // keys go to spinax.kbd
  int16_t ReplayDelay = 6000;  // ms after each replayed key
  bool Damaged = false;       // the collection file is unusable
  bool InfoFilesValid = true;  // cleared when the info files must be rebuilt
  std::array<uint8_t, 32> YesSet{};  // characters that answer yes
  uint8_t DateFormatLetter = 'G';
  platform::DateTime Today;
  std::string ExportFileName;
  // From the settings record.
  bool ZoomWindows = true;
  int16_t BlankDelay = 180;  // seconds; 0 or less: never dim
  // Set by later features; the key bar and the title screen read them.
  bool DictionaryAvailable = false;
  bool MapObjectsEnabled = false;
};

}  // namespace spx::core
