// The seam every feature of the browse screen plugs into. The program keeps
// a table from browse keys to features (spinax/features.cpp); a feature is
// a class in its own folder with a small context of the shared services it
// uses, owning its own run-time state. What it wants of the browse screen
// afterwards it says by what it returns, never by setting flags elsewhere.
#pragma once

#include <cstdint>

namespace spx::ui {

enum class AfterFeature : uint8_t {
  kShowRecord,       // show the plant at CurrentIndex: the usual way back
  kRedrawMap,        // the map picture was covered: draw the card anew
  kThenInformation,  // show the plant once, then open the information window as F7 would
  kHandOverKey,      // take LastKey as if typed now, then (the plant shown) open the
                     // information window as F7 would: the window walks on with the user
};

class Feature {
 public:
  virtual ~Feature() = default;
  // The browse screen hands over the key it read (also in LastKey).
  virtual AfterFeature OnBrowseKey(uint8_t key) = 0;
};

}  // namespace spx::ui
