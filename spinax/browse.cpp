// The browse screen's keys: moving through the collection, the F1 window
// and the quit question; every other key goes to the feature the key table
// names, or is refused.
#include "base/text_utils.h"
#include "base/texts.h"
#include "spinax/spinax.h"
#include "ui/dialog_frame.h"

namespace spx::spinax {
namespace key = base::key;

void Spinax::BrowseKey() {
  ui.ForgetCursor();
  if (state.Damaged) return;  // (the data exchange window takes over here)
  uint8_t k = 0;
  if (next_key_ != 0) {
    k = next_key_;
    next_key_ = 0;
    ui.AsTyped(k);
  } else {
    // Holding a scroll button repeats Up and Down.
    k = ui.WaitKey(previous_key_ != key::kUp && previous_key_ != key::kDown).key;
  }
  if (k == key::kClick) k = ui.MouseScroll(k);
  if (k == key::kClick) k = ui.MouseKeyBar(k);
  if (k == key::kClick && card.MouseOnCard()) k = key::kEnter;
  previous_key_ = k;

  const int16_t count = state.RecordCount;
  int16_t& index = state.CurrentIndex;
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
    default:
      if (ui::Feature* feature = FeatureFor(k); feature != nullptr) {
        const ui::AfterFeature after = feature->OnBrowseKey(k);
        switch (after.then()) {
          using Then = ui::AfterFeature::Then;
          case Then::kShowRecord: break;
          case Then::kRedrawMap: card.ForgetShownLayout(); break;
          case Then::kThenInformation: next_key_ = key::kF7; break;
          case Then::kHandOverKey:
            // The key handed back is taken now, as if typed; then F7.
            next_key_ = after.key();
            BrowseKey();
            next_key_ = key::kF7;
            break;
        }
      } else {
        ui.ErrorBeep();
      }
      break;
  }
  card.HideMarker();
}

void Spinax::QuitQuestion() {
  // Without memory for the question the program ends unasked.
  quit_ = true;
  const ui::DialogFrame window(ui, {.window = {190, 185, 410, 250},
                                    .title = texts.Text(base::text::kNoteTitle),
                                    .title_colour = ui::colour::kLightRed,
                                    .without_memory = ui::WithoutMemory::kSilent});
  if (!window.opened()) return;
  g.SetColor(ui::colour::kBlack);
  g.OutTextXY(198, 220, texts.Text(base::text::kReallyQuit));
  ui::Window buttons = ui.AskYesNo(200, 250);
  if (!buttons.opened()) return;
  ui.Tone(1000, 50);
  const ui::KeyEvent e = ui.WaitKey(true);
  const uint8_t k = e.click() ? ui.YesNoClick(200, 250) : e.key;
  const uint8_t answer = static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(k)));
  quit_ = base::InSet(state.YesSet, answer) || k == key::kEsc;
  if (quit_) {
    ui.AsTyped(key::kEsc);
  } else {
    ui.TakeKey();
  }
}

}  // namespace spx::spinax
