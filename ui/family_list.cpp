#include "ui/family_list.h"

#include <algorithm>

#include "base/texts.h"

namespace spx::ui {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
constexpr int kRows = 20;

class PickList {
 public:
  PickList(ui::Ui& ui, const store::FamilyTable& families, ListPosition start)
      : ui_(ui), g_(ui.g()), families_(families), count_(families.count()), pos_(start) {
    // Lists shorter than the window show and select only their entries.
    pos_.row = std::min(pos_.row, count_ + 1 - pos_.top);
  }

  int entry() const { return pos_.top + pos_.row - 1; }

  void Draw() {
    Unselect();
    g_.SetFillStyle(1, colour::kMagenta);
    g_.Bar(15, 56, 177, 315);
    g_.SetColor(colour::kBlack);
    for (int i = 1; i <= kRows && pos_.top + i - 1 <= count_; ++i)
      g_.OutTextXY(19, 45 + 13 * i, families_.FamilyName(pos_.top + i - 1));
    Select();
    // The thumb shows where the selection lies in the whole list.
    g_.SetFillStyle(1, colour::kLightGrey);
    g_.Bar(179, 79, 187, 293);
    thumb_y_ = 80 + (count_ > 1 ? static_cast<int>(static_cast<double>(entry()) / (count_ - 1) * 194.0) : 0);
    thumb_y_ = std::min(thumb_y_, 278);
    ui_.DrawBevel(179, thumb_y_, 187, thumb_y_ + 15, false);
  }

  void Unselect() {
    if (saved_.empty()) return;
    g_.PutImage(15, 43 + 13 * saved_row_, saved_.data(), ui::kCopyPut);
    saved_.clear();
  }

  // A key (or a click turned into one) moves the selection.
  void Apply(uint8_t& k) {
    const int last_top = std::max(0, count_ - (kRows - 1));
    switch (k) {
      case base::key::kUp:
        if (pos_.row > 1) {
          --pos_.row;
        } else if (pos_.top > 0) {
          --pos_.top;
        } else {
          ui_.ErrorBeep();
        }
        break;
      case base::key::kDown:
        if (pos_.row < kRows && entry() < count_) {
          ++pos_.row;
        } else if (pos_.row == kRows && pos_.top + kRows <= count_) {
          ++pos_.top;
        } else {
          ui_.ErrorBeep();
        }
        break;
      case base::key::kPgUp:
        if (pos_.top > kRows) {
          pos_.top -= kRows;
        } else {
          if (entry() == 0) ui_.ErrorBeep();
          Home();
        }
        break;
      case base::key::kPgDn:
        if (pos_.top + kRows < count_ - kRows) {
          pos_.top += kRows;
        } else {
          if (pos_.row == kRows || entry() == count_) ui_.ErrorBeep();
          End(last_top);
        }
        break;
      case base::key::kHome: Home(); break;
      case base::key::kEnd: End(last_top); break;
      default: break;
    }
  }

  // Turns a click into a key; 0 when it hit nothing, kMoved when it only
  // moved the selection.
  static constexpr int kMoved = -1;
  int Click(int x, int y) {
    if (x >= 10 && x <= 177 && y >= 56 && y <= 321) {
      const int r = (y - 43) / 13;
      if (r == pos_.row) return base::key::kEnter;
      if (r >= 1 && r <= kRows && pos_.top + r - 1 <= count_) {
        pos_.row = r;
        return kMoved;
      }
      return 0;
    }
    if (x >= 179 && x <= 187) {
      uint8_t k = 0;
      if (y >= 57 && y <= 67) k = base::key::kHome;
      else if (y >= 68 && y <= 78) k = base::key::kPgUp;
      else if (y >= 294 && y <= 304) k = base::key::kPgDn;
      else if (y >= 305 && y <= 315) k = base::key::kEnd;
      else if (y > 78 && y < thumb_y_ + 8) k = base::key::kUp;
      else if (y >= thumb_y_ + 8 && y <= 293) k = base::key::kDown;
      if (k != 0) ui_.machine().Delay(100);  // holding the button repeats
      return k;
    }
    return 0;
  }

 private:
  void Home() { pos_ = {0, 1}; }
  void End(int last_top) {
    pos_.top = last_top;
    pos_.row = count_ - last_top + 1;
  }
  void Select() {
    const int r = pos_.row;
    const uint32_t size = ui::Graphics::ImageSize(15, 43 + 13 * r, 177, 55 + 13 * r);
    saved_.assign(size, 0);
    g_.GetImage(15, 43 + 13 * r, 177, 55 + 13 * r, saved_.data());
    saved_row_ = r;
    g_.SetFillStyle(1, colour::kMagenta);
    g_.Bar(15, 43 + 13 * r, 177, 55 + 13 * r);
    g_.PutImage(15, 43 + 13 * r, saved_.data(), ui::kXorPut);
  }

  ui::Ui& ui_;
  ui::Graphics& g_;
  const store::FamilyTable& families_;
  int count_;
  ListPosition pos_;
  std::vector<uint8_t> saved_;
  int saved_row_ = 1;
  int thumb_y_ = 80;
};

}  // namespace

ListPosition FamilyListStart(int n) {
  const int top = n < kRows ? 0 : n - (kRows - 1);
  return {top, n - top + 1};
}

bool ChooseFamily(Ui& ui, const store::FamilyTable& families, uint8_t& n) {
  base::ScreenState& st = ui.state();
  const base::Screen saved_mode = st.ScreenMode;
  st.ScreenMode = base::Screen::kFamilyList;
  ui.ShowKeyBar(true);
  const auto restore = [&] {
    st.ScreenMode = saved_mode;
    ui.ShowKeyBar(true);
  };
  Window window(ui, 9, 15, 190, 322, true);
  if (!window.opened()) {
    ui.ShowNoMemory();
    restore();
    return false;
  }
  ui::Graphics& g = ui.g();
  const std::string title = ui.texts().Text(base::text::kSelectionTitle);
  ui.DrawTitle(9, 15, 190, title, true, colour::kRed);
  g.SetColor(colour::kBlack);
  g.OutTextXY(19, 45, ui.texts().Text(base::text::kFamilyHeading));
  g.Rectangle(178, 56, 188, 315);
  ui.DrawBevel(179, 57, 187, 67, false);
  ui.DrawBevel(179, 68, 187, 78, false);
  ui.DrawBevel(179, 294, 187, 304, false);
  ui.DrawBevel(179, 305, 187, 315, false);
  g.SetColor(colour::kBlack);
  g.SetFillStyle(1, colour::kBlack);
  g.FillPoly({{183, 70}, {180, 75}, {186, 75}});
  g.FillPoly({{183, 302}, {180, 297}, {186, 297}});

  PickList list(ui, families, FamilyListStart(std::min<int>(n, families.count())));
  uint8_t& k = st.LastKey;
  k = 0;
  while (k != base::key::kEnter && k != base::key::kEsc) {
    list.Draw();
    const bool holding = k == base::key::kUp || k == base::key::kPgUp || k == base::key::kDown || k == base::key::kPgDn;
    ui.WaitKey(!holding);
    if (k == base::key::kClick) {
      const int hit = list.Click(ui.mouse_x, ui.mouse_y);
      k = hit > 0 ? static_cast<uint8_t>(hit) : 0;
      if (k == 0) continue;
    }
    switch (k) {
      case base::key::kF1:
        ui.DrawTitle(9, 15, 190, title, false, colour::kRed);
        ui.ShowInfoScreen();
        ui.DrawTitle(9, 15, 190, title, true, colour::kRed);
        k = 0;
        break;
      case base::key::kEnter: n = static_cast<uint8_t>(list.entry()); break;
      case base::key::kEsc: break;
      case base::key::kUp: case base::key::kDown: case base::key::kPgUp: case base::key::kPgDn: case base::key::kHome: case base::key::kEnd:
        list.Apply(k);
        break;
      default: ui.ErrorBeep(); break;
    }
  }
  const bool chosen = k != base::key::kEsc;
  list.Unselect();
  window.Close();
  restore();
  return chosen;
}

}  // namespace spx::ui
