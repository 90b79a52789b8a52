// The Photo-CD number and the picture number on that CD, entered one after
// the other: a digit for the CD, then up to four digits for the picture
// (below 256). A picture needs a CD and a CD without a picture is none, so
// either being 0 at the end clears the other.
#pragma once

#include "ui/plant_header.h"

#include <cstdint>
#include <string>

#include "ui/form.h"

namespace spx::notes {

class PhotoNumbers {
 public:
  enum class Step : uint8_t { kCd, kPicture, kDone };

  PhotoNumbers(uint8_t cd, uint8_t picture) : cd_(cd), picture_(picture) {}

  Step step() const { return step_; }
  uint8_t cd() const { return cd_; }
  uint8_t picture() const { return picture_; }
  // The picture number as it is being typed.
  const std::string& picture_text() const { return text_; }

  // One key of the current step; F1 and keys it does not know come back
  // as kOther (the caller shows the help or beeps).
  ui::FormStep Key(uint8_t key);

 private:
  void Finish();

  uint8_t cd_, picture_;
  Step step_ = Step::kCd;
  std::string text_;
};

// A picture number as shown: four digits, leading zeros.
using ui::PictureText;

}  // namespace spx::notes
