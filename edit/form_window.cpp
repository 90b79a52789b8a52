/*
 * Runs the form window that edits a plant record over the collection card. RunForm shows the card
 * and marker, opens the window and enters KeyLoop, which redraws the form before each key, turns
 * clicks into keys and passes them to Key; there the derived class's ModeKey comes before the
 * shared FieldKey. Handlers therefore only change the record, the line or the cursor and leave the
 * drawing to the next round. Whatever needs the screen beneath, such as a redrawn card, another
 * view or the move outline, first closes the window and opens it again afterwards.
 */
#include "edit/form_window.h"

#include <algorithm>

#include "base/keys.h"
#include "base/texts.h"
#include "edit/edit_screens.h"
#include "edit/edit_texts.h"
#include "edit/record_form.h"
#include "ui/collection_windows.h"
#include "ui/form.h"

namespace spx::edit {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using base::Screen;

// The window's right edge, the dimmed title, the move outline with its limits and the click test
// are all reckoned from this width.
constexpr int kWidth = 293;
// The map's place lines take clicks on the map: rows on these, columns beside.
bool IsPlaceLine(int l) { return l >= line::kMap && l <= line::kLastColumn; }

// A map code not listed gives an empty text, so the line simply looks blank.
std::string MapText(const base::TextTable& t, uint8_t map) {
  switch (map) {
    case 'N': return t.Text(base::text::kNorth) + t.Text(base::text::kBedSuffix);
    case 'S': return t.Text(base::text::kSouth) + t.Text(base::text::kBedSuffix);
    case 'A': return t.Text(base::text::kAnnex);
    case '*': return "******";
    default: return "";
  }
}

}  // namespace

// Gives back the key the form ended with, or nothing when the window could not open; the collector
// has then been told by OpenWindow.
std::optional<uint8_t> FormWindow::RunForm() {
  base::State& st = c_.state;
  pending_.clear();
  ui::RecordCard& card = c_.card;
  card.HideMarker();
  card.ShowCard(ShownOnCard());
  card.ShowMarker(Record(), false);
  if (!OpenWindow()) return std::nullopt;
  line_ = 0;
  st.CursorPos = 1;
  return KeyLoop();
}

void FormWindow::FinishForm(Screen after) {
  c_.state.ScreenMode = after;
  CloseWindow();
}

// A window that did not open is dropped at once, so window_ holds a value only while the form is
// really on the screen; KeyLoop tests this.
bool FormWindow::OpenWindow() {
  window_.emplace(c_.ui, place_.x, place_.y, place_.x + kWidth, Bottom(), true);
  if (window_->opened()) return true;
  window_.reset();
  c_.ui.ShowNoMemory();
  return false;
}

void FormWindow::CloseWindow() {
  c_.ui.DrawCursor(0, 0, colour::kBlack, colour::kWhite, false);
  window_.reset();
}

void FormWindow::ReopenOrLeave() {
  if (!OpenWindow()) pending_.assign(1, key::kEsc);
}

void FormWindow::SetScreen(Screen screen) {
  c_.state.ScreenMode = screen;
  c_.ui.ShowKeyBar(true);
}

// The values stand in the order of the form's lines. The resize pads with empty strings for a
// derived class that has more lines and fills them itself.
std::vector<std::string> FormWindow::Values() {
  const store::PlantRecord& r = Record();
  std::vector<std::string> v = {r.NAME.str(), r.SPEC.str(),  MapText(c_.ui.texts(), r.KARTE), Letter(r.ORT1),
                                Letter(r.ORT2), r.ORT3.str(), r.ORT4.str(),                    r.SCHALE.str()};
  v.resize(static_cast<size_t>(Lines()));
  return v;
}

void FormWindow::DimTitle() {
  c_.ui.DrawTitle(place_.x, place_.y, place_.x + kWidth, Title(), false, colour::kBlue);
}

void FormWindow::Draw() {
  ui::Ui& ui = c_.ui;
  const base::TextTable& t = ui.texts();
  const int x = place_.x, y = place_.y;
  DrawStatusLine();
  const ui::FormLayout layout{x,      y,      x + kWidth, Title(),    colour::kBlue, x + 240, y + 10, x + 10,
                              x + 80, y + 30, x + 78,     x + 288, 3,             10,      Bottom() - 5,
                              x + 72};
  // Indexed by line number, so the order must match the values, and Lines() may not exceed the
  // twelve labels here.
  static constexpr base::TextId kLabels[] = {base::text::kLabelGenus,    base::text::kLabelSpecies,
                                             base::text::kLabelBed,      text::kLabelFirstRow,
                                             text::kLabelLastRow,  text::kLabelFirstColumn,
                                             text::kLabelLastColumn, base::text::kLabelPot,
                                             text::kLabelMonth,    text::kLabelYear,
                                             text::kLabelCd,       base::text::kLabelFamily};
  std::vector<std::string> labels;
  for (int i = 0; i < Lines(); ++i) labels.push_back(t.Text(kLabels[i]));
  const std::vector<std::string> values = Values();
  const int column = ShownColumn(line_, c_.state.CursorPos,
                                 static_cast<int>(values[static_cast<size_t>(line_)].size()));
  ui::DrawForm(ui, layout, line_, column, labels, values);
  // The negation boxes of the lines (all off outside the lists' selection).
  ui::Graphics& g = ui.g();
  for (int i = 0; i < Lines(); ++i) {
    g.SetFillStyle(1, Negated(i) ? colour::kRed : colour::kLightGrey);
    g.Bar(x + 69, y + 29 + 15 * i, x + 76, y + 38 + 15 * i);
  }
  g.SetColor(colour::kBlack);
  DrawMore();
}

// The record is normalised in the buffer before it is written, so the buffer keeps the normalised
// form even when the write fails. An error is shown here; callers need only stop.
bool FormWindow::SavePlant() {
  Normalise(c_.collection.edit_current(), c_.card.shown_layout());
  const platform::IoResult r = c_.collection.Write(c_.state.CurrentIndex, c_.collection.current());
  if (!r.ok()) c_.ui.ShowError(ui::IoErrorText(r.code()));
  return r.ok();
}

// When the plant is to be saved first and that fails, the form stays open and `run` is not called.
// Otherwise `run` has the screen without the form, and the form ends if its window cannot be
// opened again.
Leave FormWindow::HandOver(Saving saving, const std::function<void()>& run) {
  if (saving == Saving::kPlantFirst && !SavePlant()) return Leave::kStay;
  CloseWindow();
  run();
  return OpenWindow() ? Leave::kStay : Leave::kDiscard;
}

// The window is closed first so that card and marker are drawn without the form over them. The
// marker is hidden before the card changes and shown again for the record's new place.
void FormWindow::RedrawForPlace() {
  CloseWindow();
  ui::RecordCard& card = c_.card;
  card.HideMarker();
  if (card.ShowCard(ShownOnCard())) c_.ui.ShowKeyBar(true);
  card.ShowMarker(Record(), false);
  ReopenOrLeave();
}

void FormWindow::AfterFieldEdit(int line_number) {
  if (IsPlaceLine(line_number)) RedrawForPlace();
}

// True means the click was on the map and is used up, even if refused; false lets Click try the
// scroll bar and the key bar.
bool FormWindow::MapClick(int mx, int my) {
  const int shown = c_.card.shown_layout();
  if (shown == 0) return false;
  const ui::CardLayout& l = ui::Layout(shown);
  if (!(mx < l.click_x && my < l.click_y)) return false;
  store::PlantRecord& r = Record();
  if (line_ == line::kMap) {
    // The photo of the cell clicked, the form off the screen meanwhile.
    if (!hooks_.cell_photo) {
      Refuse();
      return true;
    }
    CloseWindow();
    hooks_.cell_photo(r);
    ReopenOrLeave();
    return true;
  }
  // With cells of 20 pixels, a click at x 45, y 185 gives row 9, which would be J and becomes K,
  // and column 3.
  int row = my / l.cell;
  if ('A' + row > 'I') ++row;  // there is no row J
  const uint8_t letter = static_cast<uint8_t>('A' + row);
  const std::string column = std::to_string(mx / l.cell + 1);
  // A click sets row and column of one corner together, whichever of the two lines the cursor is
  // on: first row with first column, last row with last column.
  if (line_ == line::kFirstRow || line_ == line::kFirstColumn) {
    r.ORT1 = letter;
    r.ORT3 = column;
  } else if (line_ == line::kLastRow || line_ == line::kLastColumn) {
    r.ORT2 = letter;
    r.ORT4 = column;
  } else {
    Refuse();
    return true;
  }
  AfterPlaceClick();
  RedrawForPlace();
  return true;
}

void FormWindow::MoveWindow() {
  // The window's outline follows the arrows (and a click puts it there);
  // Enter or Esc ends and the window opens at its new place.
  base::State& st = c_.state;
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const Screen saved = st.ScreenMode;
  st.ScreenMode = screen::kMoveWindow;
  const int height = Height();
  CloseWindow();
  int nx = place_.x, ny = place_.y;
  // Drawn in XOR mode, so a second call at the same place erases the outline. Calls must come in
  // pairs around any change of nx or ny, or a stray frame stays behind.
  const auto outline = [&] {
    g.SetWriteMode(ui::kXorPut);
    g.SetLineStyle(ui::kDashedLine, 0, ui::kThickWidth);
    g.SetColor(colour::kBrown);
    g.Rectangle(nx, ny, nx + kWidth, ny + height);
    g.SetLineStyle(ui::kSolidLine, 0, ui::kNormWidth);
    g.SetWriteMode(ui::kCopyPut);
    g.SetColor(colour::kBlack);
  };
  // The outline's corner goes where the mouse is, held on the screen.
  const auto follow_mouse = [&] {
    outline();
    // The largest x is 560 - 293 - 7 = 260; the arrow keys' limits below keep the outline inside
    // the same bounds in steps of 10.
    nx = std::clamp(ui.mouse_x, 1, 560 - kWidth - 7);
    ny = std::clamp(ui.mouse_y, 1, 435 - height - 7);
    outline();
  };
  outline();
  for (bool done = false; !done;) {
    const std::optional<ui::KeyEvent> e = ui.WaitKeyOrMotion();
    if (!e) {
      follow_mouse();
      continue;
    }
    uint8_t k = e->key;
    if (e->click()) {
      k = ui.MouseKeyBar(k);
      if (k == key::kClick) {
        follow_mouse();
        continue;
      }
    }
    // The outline is erased before the key acts, which also keeps it off the help screen, and is
    // drawn again below unless the move has ended.
    outline();
    switch (k) {
      case key::kUp: if (ny > 11) ny -= 10; break;
      case key::kDown: if (ny + height < 418) ny += 10; break;
      case key::kLeft: if (nx > 11) nx -= 10; break;
      case key::kRight: if (nx + kWidth < 544) nx += 10; break;
      case key::kF1: ui.ShowInfoScreen(); break;
      case key::kEnter:
      case key::kEsc: done = true; break;
      default:
        // F2-F8 from the key bar are not taken here.
        if (!(k >= key::kF2 && k <= key::kF8)) Refuse();
        break;
    }
    if (!done) outline();
  }
  ui.TakeKey();
  // Enter and Esc both keep the new place; there is no way back to the old one here.
  place_.x = nx;
  place_.y = ny;
  st.ScreenMode = saved;
  ui.ShowKeyBar(true);
  ReopenOrLeave();
}

Leave FormWindow::Key(uint8_t k) {
  if (const std::optional<Leave> leave = ModeKey(k)) return *leave;
  return FieldKey(k);
}

Leave FormWindow::FieldKey(uint8_t k) {
  base::State& st = c_.state;
  // The editing functions work on this copy of the cursor state; the column goes back to the
  // shared state only when the key was accepted.
  FieldState f{st.CursorPos, st.InsertMode, false};
  switch (k) {
    case key::kUp:
      line_ = (line_ + Lines() - 1) % Lines();
      st.CursorPos = 1;
      return Leave::kStay;
    case key::kDown:
      line_ = (line_ + 1) % Lines();
      st.CursorPos = 1;
      return Leave::kStay;
    case key::kLeft:
      if (st.CursorPos <= 1) return Refused();
      --st.CursorPos;
      return Leave::kStay;
    case key::kRight:
      if (st.CursorPos >= kLastColumn) return Refused();
      ++st.CursorPos;
      return Leave::kStay;
    case key::kHome: st.CursorPos = 1; return Leave::kStay;
    case key::kEnd: st.CursorPos = kLastColumn; return Leave::kStay;
    case key::kIns: st.InsertMode = !st.InsertMode; return Leave::kStay;
    case key::kDel:
      if (line_ > line::kPot || !Delete(Record(), line_, f)) return Refused();
      st.CursorPos = f.column;
      // This redraws the card for a place line; the next line does so for the others, so each
      // deletion redraws it once.
      AfterFieldEdit(line_);
      if (!IsPlaceLine(line_)) RedrawForPlace();  // the card is redrawn after every deletion
      return Leave::kStay;
    case key::kBackspace:
      if (!Backspace(Record(), line_, f)) return Refused();
      st.CursorPos = f.column;
      AfterFieldEdit(line_);
      return Leave::kStay;
    case key::kF1: {
      DimTitle();
      const Screen saved = st.ScreenMode;
      // The map line has a help page of its own, picked by the screen number, which is put back
      // right after.
      if (line_ == line::kMap) st.ScreenMode = screen::kRecordFormMapLine;
      c_.ui.ShowInfoScreen();
      st.ScreenMode = saved;
      return Leave::kStay;
    }
    default: break;
  }
  if (k < 32 || k > 126) return Refused();
  bool beep = false;
  f.filter = TakesAnyValue();
  if (!TypeKey(Record(), line_, k, f, &beep)) return Refused();
  st.CursorPos = f.column;
  // TypeKey can accept a character and still ask for the signal, so the edit stands here, unlike a
  // refused key.
  if (beep) Refuse();
  AfterFieldEdit(line_);
  return Leave::kStay;
}

// A result means the click is dealt with; an empty one means k now holds the key that KeyLoop is
// to carry out.
std::optional<Leave> FormWindow::Click(const ui::KeyEvent& e, uint8_t& k) {
  ui::Ui& ui = c_.ui;
  const int mx = e.x, my = e.y;
  const int x = place_.x, y = place_.y;
  if (mx >= x && mx <= x + kWidth && my >= y && my <= Bottom()) {
    // The title bar is Enter; a line takes the cursor where it was clicked.
    if (my > y + 10 && my < y + 20) {
      k = key::kEnter;
      return std::nullopt;
    }
    if (my > y + 30 && my < Bottom()) {
      const int l = (my - y - 30) / 15;
      if (l < Lines()) {
        line_ = l;
        if (mx > x + 80) c_.state.CursorPos = (mx - x - 80) / 8 + 1;
        // The box beside a line negates it.
        if (NegationBoxesTakeClicks() && mx > x + 68 && mx < x + 78) {
          k = key::kTab;
          return Key(k);
        }
      }
    }
    return Leave::kStay;
  }
  if (MapClick(mx, my)) return Leave::kStay;
  k = ui.MouseScroll(k);
  // Up and Down from the scroll bar become page keys, because the arrow keys move between the
  // form's lines.
  if (k == key::kUp) k = key::kPgUp;
  else if (k == key::kDown) k = key::kPgDn;
  else k = ui.MouseKeyBar(k);
  if (k == key::kClick) return Refused();
  return std::nullopt;
}

uint8_t FormWindow::KeyLoop() {
  uint8_t k = 0;
  Leave leave = Leave::kStay;
  while (leave == Leave::kStay) {
    if (!window_) break;
    Draw();
    ui::KeyEvent e;
    if (!pending_.empty()) {
      e.key = pending_.front();
      pending_.erase(pending_.begin());
      c_.ui.AsTyped(e.key);
    } else {
      e = c_.ui.WaitKey(true);
    }
    // Click may replace k, so a form ended by its title bar gives back Enter, not the click.
    k = e.key;
    if (e.click()) {
      if (const std::optional<Leave> clicked = Click(e, k)) {
        leave = *clicked;
        continue;
      }
    }
    leave = Key(k);
  }
  return k;
}

}  // namespace spx::edit
