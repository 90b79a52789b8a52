#include "ui/family_list.h"

#include <algorithm>

#include "base/texts.h"
#include "ui/dialog_frame.h"
#include "ui/scroll_bar.h"

namespace spx::ui {
namespace {

namespace key = base::key;
constexpr int kRows = 20;

// Entry 0 is "no family", so the list holds one entry more than the table.
constexpr ListLayout kList{.rows = kRows,
                           .ground = {15, 56, 177, 315},
                           .pitch = 13,
                           .band_x1 = 15,
                           .band_x2 = 177,
                           .band_y0 = 43,
                           .band_height = 12,
                           .text_x = 19,
                           .text_y0 = 45,
                           .click = {10, 56, 177, 321},
                           .click_y0 = 43,
                           .click_pitch = 13};
constexpr ScrollBarLayout kScrollBar{.outline = {178, 56, 188, 315},
                                     .button_x1 = 179,
                                     .button_x2 = 187,
                                     .track_x1 = 179,
                                     .track_x2 = 187,
                                     .top = 57,
                                     .bottom = 315,
                                     .arrow_height = 5,
                                     .thumb_travel = 194};

bool IsListKey(uint8_t k) {
  return k == key::kUp || k == key::kDown || k == key::kPgUp || k == key::kPgDn || k == key::kHome ||
         k == key::kEnd;
}

}  // namespace

ListPosition FamilyListStart(int n) {
  const int top = n < kRows ? 0 : n - (kRows - 1);
  return {top, n - top + 1};
}

bool ChooseFamily(Ui& ui, const store::FamilyTable& families, uint8_t& n) {
  DialogFrame frame(ui, {.window = {9, 15, 190, 322},
                         .title = ui.texts().Text(base::text::kSelectionTitle),
                         .screen = base::Screen::kFamilyList});
  if (!frame.opened()) return false;
  Graphics& g = ui.g();
  g.SetColor(colour::kBlack);
  g.OutTextXY(19, 45, ui.texts().Text(base::text::kFamilyHeading));
  ScrollBar bar(g, kScrollBar);
  bar.DrawFrame();

  const int count = families.count();
  ListPosition start = FamilyListStart(std::min<int>(n, count));
  // Lists shorter than the window show and select only their entries.
  start.row = std::min(start.row, count + 1 - start.top);
  ListView view(g, kList, ListKeys::kStoppingPaged, count + 1, start);
  uint8_t k = 0;
  while (k != key::kEnter && k != key::kEsc) {
    view.Unhighlight();
    view.FillGround();
    g.SetColor(colour::kBlack);
    view.DrawRows([&](const ListRow& r) {
      if (r.entry < view.count()) g.OutTextXY(r.text_x, r.text_y, families.FamilyName(r.entry));
    });
    view.Highlight();
    // The thumb shows where the selection lies in the whole list.
    bar.DrawThumb(view.entry(), count - 1);
    const bool holding = k == key::kUp || k == key::kPgUp || k == key::kDown || k == key::kPgDn;
    const KeyEvent e = ui.WaitKey(!holding);
    k = e.key;
    if (e.click()) {
      const ListClick click = view.Click(e.x, e.y);
      k = click == ListClick::kOnHighlight ? key::kEnter : 0;
      if (click == ListClick::kMissed) {
        k = bar.KeyAt(e.x, e.y);
        if (k != 0) ui.machine().Delay(100);  // holding the button repeats
      }
      if (k == 0) continue;
    }
    if (k == key::kF1) {
      frame.ShowInfoScreen();
      k = 0;
    } else if (k == key::kEnter) {
      n = static_cast<uint8_t>(view.entry());
    } else if (IsListKey(k)) {
      for (int beeps = view.Key(k).beeps; beeps > 0; --beeps) ui.ErrorBeep();
    } else if (k != key::kEsc) {
      ui.ErrorBeep();
    }
  }
  const bool chosen = k != key::kEsc;
  view.Unhighlight();
  frame.Close();
  return chosen;
}

}  // namespace spx::ui
