// The browse screen's keys: moving through the collection, the features on
// F1..F8, and the quit question.
#include "core/spinax.h"
#include "ui/text_utils.h"

namespace spx::core {
namespace key = ui::key;

void Spinax::BrowseKey() {
  ui.ForgetCursor();
  if (state.Damaged) return;  // (the data exchange window takes over here)
  if (pending_f7_request) {
    pending_f7_request = false;
    pending_f7_armed = true;
    return;
  }
  if (pending_f7_armed) {
    pending_f7_armed = false;
    state.LastKey = key::kF7;
  } else {
    // Holding a scroll button repeats Up and Down.
    ui.WaitKey(previous_key_ != key::kUp && previous_key_ != key::kDown);
  }
  uint8_t& k = state.LastKey;
  if (k == key::kClick) ui.MouseScroll();
  if (k == key::kClick) ui.MouseKeyBar();
  if (k == key::kClick && card.MouseOnCard()) k = key::kEnter;
  previous_key_ = k;

  const int16_t count = state.RecordCount;
  int16_t& index = state.CurrentIndex;
  const bool quick_find_key = k == '#' || (k >= '0' && k <= '9') || (k >= 'A' && k <= 'z');
  if (quick_find_key) {
    search.QuickFindPrompt(k >= '0' && k <= '9');
    card.HideMarker();
    return;
  }
  switch (k) {
    case key::kEsc: QuitQuestion(); break;
    case key::kF1: ui.ShowInfoScreen(); break;
    case key::kHome: index = 0; break;
    case key::kUp:
      if (--index < 0) {
        index = 0;
        ui.ErrorBeep();
      }
      break;
    case key::kPgUp:
      index = static_cast<int16_t>(index - 20);
      if (index < 0) {
        index = 0;
        ui.ErrorBeep();
      }
      break;
    case key::kEnd: index = static_cast<int16_t>(count - 1); break;
    case key::kDown:
      ++index;  // past the end: the next read pulls it back
      machine.Delay(100);
      break;
    case key::kPgDn:
      index = static_cast<int16_t>(index + 20);
      machine.Delay(100);
      break;
    case key::kSpace:
      if (search.QuickFindMode == edit::quick_mode::kNumber) {
        ui.ErrorBeep();
      } else {
        search.QuickFindRun(true);
      }
      break;
    case key::kF6: search.ExtendedSearchForm(); break;
    case key::kEnter:
      // The picture viewer is not built yet.
      ui.ErrorBeep();
      k = 0;
      break;
    default:
      // The editor and the other features on F2..F5, F7 and F8 are not
      // built yet: refused like any unknown key.
      ui.ErrorBeep();
      break;
  }
  card.HideMarker();
}

void Spinax::QuitQuestion() {
  if (ui.OpenWindow(190, 185, 410, 250, true) == ui::kNoMemory) return;  // ends the program
  ui.DrawTitle(190, 185, 410, texts.S32b(30), true, ui::colour::kLightRed);
  g.SetColor(ui::colour::kBlack);
  g.OutTextXY(198, 220, texts.S41(17));
  if (ui.AskYesNo(200, 250) != 0) {
    ui.CloseWindow(190, 185);
    return;
  }
  ui.Tone(1000, 50);
  ui.WaitKey(true);
  if (state.LastKey == key::kClick) state.LastKey = ui.YesNoClick(200, 250);
  const uint8_t answer = static_cast<uint8_t>(ui::UpcaseChar(static_cast<char>(state.LastKey)));
  state.LastKey = InSet(state.YesSet, answer) || state.LastKey == key::kEsc ? key::kEsc : 0;
  ui.CloseWindow(200, 250);
  ui.CloseWindow(190, 185);
}

}  // namespace spx::core
