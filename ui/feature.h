// The seam every feature of the browse screen plugs into. The program keeps
// a table from browse keys to features (spinax/features.cpp); a feature is
// a class in its own folder with a small context of the shared services it
// uses, owning its own run-time state. What it wants of the browse screen
// afterwards it says by what it returns, never by setting flags elsewhere.
#pragma once

#include <cstdint>

namespace spx::ui {

// What a feature wants of the browse screen when it is done.
class AfterFeature {
 public:
  enum class Then : uint8_t {
    kShowRecord,       // show the plant at CurrentIndex: the usual way back
    kRedrawMap,        // the map picture was covered: draw the card anew
    kThenInformation,  // show the plant once, then open the information window as F7 would
    kHandOverKey,      // take key() as if typed now, then (the plant shown) open the
                       // information window as F7 would: the window walks on with the user
  };
  static const AfterFeature kShowRecord, kRedrawMap, kThenInformation;
  static constexpr AfterFeature HandOver(uint8_t key) { return {Then::kHandOverKey, key}; }

  constexpr Then then() const { return then_; }
  constexpr uint8_t key() const { return key_; }
  friend constexpr bool operator==(const AfterFeature&, const AfterFeature&) = default;

 private:
  constexpr AfterFeature(Then then, uint8_t key) : then_(then), key_(key) {}
  Then then_;
  uint8_t key_;
};

inline constexpr AfterFeature AfterFeature::kShowRecord{Then::kShowRecord, 0};
inline constexpr AfterFeature AfterFeature::kRedrawMap{Then::kRedrawMap, 0};
inline constexpr AfterFeature AfterFeature::kThenInformation{Then::kThenInformation, 0};

class Feature {
 public:
  virtual ~Feature() = default;
  // The browse screen hands over the key it read.
  virtual AfterFeature OnBrowseKey(uint8_t key) = 0;
};

}  // namespace spx::ui
