#include "notes/photo_numbers.h"

#include "base/keys.h"
#include "base/text_utils.h"

namespace spx::notes {
namespace {

namespace key = base::key;
constexpr size_t kPictureDigits = 4;
constexpr int kPictureLimit = 256;

bool IsDigit(uint8_t k) { return k >= '0' && k <= '9'; }

}  // namespace

void PhotoNumbers::Finish() {
  step_ = Step::kDone;
  if (picture_ == 0) cd_ = 0;
}

ui::FormStep PhotoNumbers::Key(uint8_t k) {
  constexpr ui::FormStep kRefused{ui::FormOutcome::kHandled, 1};
  if (step_ == Step::kCd) {
    if (IsDigit(k)) {
      cd_ = static_cast<uint8_t>(k - '0');
    } else if (k == key::kDel) {
      cd_ = 0;
    } else if (k == key::kEnter) {
      if (cd_ == 0) {
        picture_ = 0;
        Finish();
      } else {
        step_ = Step::kPicture;
        text_ = PictureText(picture_);
      }
    } else if (k == key::kEsc) {
      Finish();
    } else {
      return {ui::FormOutcome::kOther};
    }
    return {};
  }
  if (step_ != Step::kPicture) return {ui::FormOutcome::kOther};
  if (IsDigit(k)) {
    // A full number is typed over only when it is still empty ("0000").
    if (text_.size() < kPictureDigits) {
      text_ += static_cast<char>(k);
    } else if (text_ == std::string(kPictureDigits, '0')) {
      text_ = std::string(1, static_cast<char>(k));
    } else {
      return kRefused;
    }
    return {};
  }
  switch (k) {
    case key::kBackspace:
      if (text_.empty()) return kRefused;
      text_.pop_back();
      return {};
    case key::kDel:
      text_ = std::string(kPictureDigits, '0');
      return {};
    case key::kEnter: {
      const int value = base::DecimalValue(text_, 0);
      if (value >= kPictureLimit) return kRefused;
      picture_ = static_cast<uint8_t>(value);
      Finish();
      return {};
    }
    case key::kEsc:
      Finish();
      return {};
    default:
      return {ui::FormOutcome::kOther};
  }
}

}  // namespace spx::notes
