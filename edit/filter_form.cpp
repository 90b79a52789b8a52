/*
 * Edits the list screen's selection pattern on the form that plant records use too. Run sets the
 * screen and leaves the key loop to the base class, which offers each key to ModeKey first; an
 * empty answer hands the key on to the shared field editing. Keys change the caller's selection
 * record at once, so the key Run gives back is what tells the caller whether the pattern was
 * taken.
 */
#include "edit/filter_form.h"

#include <algorithm>

#include "base/keys.h"
#include "base/texts.h"
#include "edit/edit_screens.h"
#include "edit/edit_texts.h"
#include "ui/family_list.h"

namespace spx::edit {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using base::Screen;

}  // namespace

ui::DialogEnd FilterForm::Run(base::Screen back_to) {
  // With a height of 210, a top at 225 puts the bottom at 435; a place left at y 300 is moved up
  // to 225.
  place_.y = std::min(place_.y, 225);  // the taller form stays on the screen
  SetScreen(screen::kFilterForm);
  const std::optional<uint8_t> ended = RunForm();
  if (!ended) return ui::DialogEnd::NotOpened();
  FinishForm(back_to);
  return ui::DialogEnd::By(*ended);
}

std::string FilterForm::Title() const { return c_.ui.texts().Text(text::kSelectionFormTitle); }

const store::PlantRecord& FilterForm::ShownOnCard() {
  return s_.pattern.KARTE == '*' ? c_.collection.current() : s_.pattern;
}

std::vector<std::string> FilterForm::Values() {
  // The base class sizes the vector to Lines(), so the indexes past the plant's own lines exist
  // before they are filled here.
  std::vector<std::string> v = FormWindow::Values();
  v[line::kMonth] = s_.month;
  v[line::kYear] = s_.year;
  v[line::kCd] = Letter(s_.cd_digit);
  v[line::kFamily] = s_.family == 0 ? std::string(19, '*') : c_.families.FamilyName(s_.family);
  return v;
}

void FilterForm::DrawMore() {
  const base::TextTable& t = c_.ui.texts();
  ui::Graphics& g = c_.ui.g();
  const int x = place_.x, y = place_.y;
  if (s_.cd_digit != '*') {
    // Digit '1' is the first name, so '3' reads CdNames[2]. The cut to 14 characters counts the
    // opening bracket: a name of 13 characters already loses the closing one.
    const std::string name = s_.cd_digit == '0' ? t.Text(text::kNoCd)
                                                : c_.config.CdNames[static_cast<size_t>(s_.cd_digit - '1')].str();
    g.OutTextXY(x + 160, y + 30 + 15 * line::kCd, ("(" + name + ")").substr(0, 14));
  }
  if (s_.first_flowering) {
    g.SetColor(colour::kRed);
    g.OutTextXY(x + 150, y + 150, t.Text(text::kFirstBloom));
    g.SetColor(colour::kBlack);
  }
}

std::optional<Leave> FilterForm::ModeKey(uint8_t k) {
  switch (k) {
    case key::kTab: {
      const int l = line();
      if (!Negatable(l)) return Refused();
      s_.negate[static_cast<size_t>(l)] = !s_.negate[static_cast<size_t>(l)];
      return Leave::kStay;
    }
    case key::kF2: MoveWindow(); return Leave::kStay;
    case key::kF3: s_.first_flowering = !s_.first_flowering; return Leave::kStay;
    case key::kF4: return PictureView();
    case key::kF5: case key::kF6: case key::kF7: case key::kF8: case '#':
    case key::kPgUp: case key::kPgDn: case key::kShiftTab:
      return Refused();
    case key::kEnter:
      // Enter is refused, and the form stays, while the year has fewer than two characters or is
      // set to something TypedYear does not accept.
      if (s_.year.size() < 2 || (s_.year_set() && !store::TypedYear(s_.year, c_.state.Today.year)))
        return Refused();
      Normalise(s_.pattern, c_.card.shown_layout());
      return Leave::kSave;
    case key::kEsc: return Leave::kDiscard;
    // Lines down to the pot are fields of the plant record and go on to FieldKey; the lines below
    // them are held in the selection itself.
    default: return line() > line::kPot ? OwnLineKey(k) : std::nullopt;
  }
}

Leave FilterForm::PictureView() {
  if (s_.pattern.KARTE == '*') {
    c_.ui.ShowNotice(c_.ui.texts().Text(text::kNoBedChosen));
    return Leave::kStay;
  }
  if (!hooks_.picture_view) return Refused();
  return HandOver(Saving::kNothing, [this] { hooks_.picture_view(s_.pattern); });
}

std::optional<Leave> FilterForm::OwnLineKey(uint8_t k) {
  base::State& st = c_.state;
  const int l = line();
  if (k == key::kBackspace) {
    FieldState f{st.CursorPos, st.InsertMode, false};
    if (!FilterBackspace(s_, l, f)) return Refused();
    st.CursorPos = f.column;
    AfterFieldEdit(l);
    return Leave::kStay;
  }
  if (k < 32 || k > 126) return std::nullopt;
  if (l == line::kFamily) {
    if (k == '*') {
      s_.family = 0;
    } else {
      // Any printable key but "*" opens the family list; afterwards the form's screen and key bar
      // are set again.
      DimTitle();
      (void)ui::ChooseFamily(c_.ui, c_.families, s_.family);  // Esc keeps the family
      SetScreen(screen::kFilterForm);
    }
    return Leave::kStay;
  }
  FieldState f{st.CursorPos, st.InsertMode, true};
  if (!TypeFilterKey(s_, l, k, f, c_.state.Today.year)) return Refused();
  st.CursorPos = f.column;
  return Leave::kStay;
}

}  // namespace spx::edit
