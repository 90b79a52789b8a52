// The key bar down the right edge: the F-key buttons of the screen that
// owns it, their labels, the ESC button and the scroll buttons.
#include <array>

#include "ui/ui.h"

namespace spx::ui {
namespace {

using base::Screen;

// How many F buttons a screen shows when it depends on a feature.
enum class Count : uint8_t {
  kFixed,            // always `buttons`
  kMapObjects,       // one more when the map objects are on
  kDictionary,       // one more when the dictionary is there
  kNoDictionary,     // one more when the dictionary is not there
};

struct KeyBarEntry {
  Screen screen;
  int label_set;
  int buttons;
  Count count;
  bool scroll;
  bool grey_f6_without_dictionary;
  // A ninth button, F9, under the ESC button where others have their
  // scroll buttons (label 9 of the set).
  bool f9 = false;
};

constexpr std::array<KeyBarEntry, 15> kKeyBars{{
    {Screen::kBrowse, 0, 7, Count::kMapObjects, true, false},
    {Screen::kSearchForm, 2, 1, Count::kDictionary, false, false},
    {Screen::kPlantInformation, 7, 3, Count::kFixed, true, false},
    {Screen::kRecordForm, 1, 7, Count::kMapObjects, true, true},
    {Screen::kRecordFormMapLine, 1, 7, Count::kMapObjects, true, true},
    {Screen::kDictionaryQuestion, 2, 2, Count::kFixed, false, false},
    {Screen::kNotes, 6, 4, Count::kFixed, true, false},
    {Screen::kDictionaryWindow, 8, 3, Count::kNoDictionary, false, false},
    {Screen::kSynonymLine, 9, 2, Count::kFixed, false, false},
    {Screen::kNewRecordEntry, 10, 3, Count::kFixed, false, false},
    {Screen::kDataExchange, 4, 4, Count::kFixed, false, false},
    {Screen::kExportFileName, 4, 4, Count::kFixed, false, false},
    {Screen::kListScreen, 5, 8, Count::kFixed, false, false, true},
    {Screen::kFloweringChart, 5, 2, Count::kFixed, false, false},
    {Screen::kFilterForm, 3, 3, Count::kMapObjects, false, false},
}};
// Every other screen: F1 alone with the browse screen's label.
constexpr KeyBarEntry kOther{Screen::kBrowse, 0, 1, Count::kFixed, false, false};

const KeyBarEntry& EntryFor(Screen mode) {
  for (const KeyBarEntry& e : kKeyBars)
    if (e.screen == mode) return e;
  return kOther;
}

int Buttons(const KeyBarEntry& e, const base::ScreenState& st) {
  switch (e.count) {
    case Count::kFixed: return e.buttons;
    case Count::kMapObjects: return e.buttons + (st.MapObjectsEnabled ? 1 : 0);
    case Count::kDictionary: return e.buttons + (st.DictionaryAvailable ? 1 : 0);
    case Count::kNoDictionary: return e.buttons + (st.DictionaryAvailable ? 0 : 1);
  }
  return e.buttons;
}

}  // namespace

bool KeyBarHasF9(base::Screen mode) { return EntryFor(mode).f9; }

void Ui::ShowKeyBar(bool with_background) {
  const KeyBarEntry& e = EntryFor(state_.ScreenMode);
  const int buttons = Buttons(e, state_);
  // Labels are drawn without their ground: others' would show through.
  const KeyBarLook look{e.label_set, buttons, e.grey_f6_without_dictionary && !state_.DictionaryAvailable, e.scroll,
                        e.f9};
  if (with_background || key_bar_shown_ != look) DrawPanel(569, 0, 639, 479, false);
  key_bar_shown_ = look;
  const auto caption = [&](int k, int y) {
    const std::string label = texts_.KeyBarLabel(e.label_set, k);
    g_.SetColor(colour::kBlack);
    g_.OutTextXY(605 - g_.TextWidth(label) / 2, y, label);
  };
  for (int k = 0; k < buttons; ++k) {
    DrawBevel(592, 14 + 44 * k, 615, 32 + 44 * k, false);
    g_.SetColor(colour::kYellow);
    g_.OutTextXY(597, 20 + 44 * k, "F" + std::to_string(k + 1));
    caption(k, 40 + 44 * k);
  }
  if (look.grey_f6) {
    g_.SetFillStyle(1, colour::kLightGrey);
    g_.Bar(571, 234, 636, 277);
  }
  DrawBevel(586, 364, 620, 382, false);
  g_.SetColor(colour::kYellow);
  g_.OutTextXY(591, 370, "ESC");
  caption(8, 390);
  if (e.f9) {
    DrawBevel(kF9Button.x1, kF9Button.y1, kF9Button.x2, kF9Button.y2, false);
    g_.SetColor(colour::kYellow);
    g_.OutTextXY(597, 429, "F9");
    caption(9, 449);
  }
  if (e.scroll) {
    DrawBevel(586, 423, 620, 443, false);
    DrawBevel(586, 449, 620, 469, false);
    g_.SetColor(colour::kYellow);
    g_.SetFillStyle(1, colour::kYellow);
    g_.FillPoly({{603, 428}, {595, 438}, {611, 438}});
    g_.FillPoly({{603, 464}, {595, 454}, {611, 454}});
  }
  g_.SetColor(colour::kBlack);
}

}  // namespace spx::ui
