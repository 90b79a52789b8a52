#include "edit/record_editor.h"

#include <algorithm>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "ui/collection_windows.h"
#include "ui/family_list.h"
#include "ui/form.h"

namespace spx::edit {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using base::Screen;

constexpr int kWidth = 293;
// The map's place lines take clicks on the map: rows on these, columns beside.
bool IsPlaceLine(int l) { return l >= line::kMap && l <= line::kLastColumn; }

std::string MapText(const base::TextTable& t, uint8_t map) {
  switch (map) {
    case 'N': return t.Text(base::text::kNorth) + t.Text(base::text::kBedSuffix);
    case 'S': return t.Text(base::text::kSouth) + t.Text(base::text::kBedSuffix);
    case 'A': return t.Text(base::text::kAnnex);
    case '*': return "******";
    default: return "";
  }
}

// The sorted flag goes when an edit may have moved the plant in the order.
void ClearSortedFlagFor(store::JumpIndex& j, int line_number) {
  const uint8_t kind = j.sort_kind;
  const bool names = line_number == line::kGenus || line_number == line::kSpecies;
  const bool place = IsPlaceLine(line_number);
  if ((names && (kind == store::sort_kind::kGenus || kind == store::sort_kind::kSpecies ||
                 kind == store::sort_kind::kFamily)) ||
      (place && kind == store::sort_kind::kLocation) ||
      (line_number == line::kPot && kind == store::sort_kind::kBowl))
    j.valid = 0;
}

}  // namespace

ui::AfterFeature RecordEditor::OnBrowseKey(uint8_t) {
  EditCurrentRecord();
  // The map may have been covered or changed: the card is drawn anew.
  return ui::AfterFeature::kRedrawMap;
}

void RecordEditor::EditCurrentRecord() {
  base::State& st = c_.state;
  st.ScreenMode = Screen::kRecordForm;
  c_.ui.ShowKeyBar(true);
  RecordForm();
  if (!ui::ReadCurrentRecord(c_.ui, c_.collection).ok()) c_.ui.ShowError(ui::IoErrorText(152));
  c_.card.ForgetShownLayout();
  st.LastKey = 0;
}

int RecordEditor::Bottom() const { return y_ + (filter() ? 210 : new_entry() ? 135 : 150); }

void RecordEditor::FilterForm(store::SelectionRecord& selection) {
  selection_ = &selection;
  y_ = std::min(y_, 225);
  c_.state.ScreenMode = Screen::kFilterForm;
  c_.ui.ShowKeyBar(true);
  RecordForm();
  selection_ = nullptr;
}

bool RecordEditor::OpenWindow() {
  window_.emplace(c_.ui, x_, y_, x_ + kWidth, Bottom(), true);
  if (window_->opened()) return true;
  window_.reset();
  c_.ui.ShowNoMemory();
  return false;
}

void RecordEditor::CloseWindow() {
  c_.ui.DrawCursor(0, 0, colour::kBlack, colour::kWhite, false);
  window_.reset();
}

std::vector<std::string> RecordEditor::Values() const {
  const store::PlantRecord& r = rec();
  std::vector<std::string> v = {r.NAME.str(), r.SPEC.str(),  MapText(c_.ui.texts(), r.KARTE), Letter(r.ORT1),
                                Letter(r.ORT2), r.ORT3.str(), r.ORT4.str(),                    r.SCHALE.str()};
  v.resize(static_cast<size_t>(Lines()));
  if (filter()) {
    const store::SelectionRecord& s = *selection_;
    v[line::kMonth] = s.month;
    v[line::kYear] = s.year;
    v[line::kCd] = Letter(s.cd_digit);
    v[line::kFamily] = s.family == 0 ? std::string(19, '*') : c_.families.FamilyName(s.family);
  }
  return v;
}

std::string RecordEditor::Title() const {
  const base::TextTable& t = c_.ui.texts();
  if (filter()) return t.Text(base::text::kSelectionFormTitle);
  std::string title = t.Text(base::text::kRecordFormTitle);
  if (new_entry()) title += " " + t.Text(base::text::kDictionaryTitle);
  return title;
}

void RecordEditor::DrawTitle(bool active) {
  c_.ui.DrawTitle(x_, y_, x_ + kWidth, Title(), active, colour::kBlue);
}

void RecordEditor::Draw() {
  ui::Ui& ui = c_.ui;
  const base::TextTable& t = ui.texts();
  if (!filter()) c_.card.DrawStatusLine(c_.collection.current, c_.state.CurrentIndex, c_.state.RecordCount, true);
  const ui::FormLayout layout{x_,      y_,      x_ + kWidth, Title(),    colour::kBlue, x_ + 240, y_ + 10, x_ + 10,
                              x_ + 80, y_ + 30, x_ + 78,     x_ + 288, 3,             10,       Bottom() - 5,
                              x_ + 72};
  static constexpr base::TextId kLabels[] = {base::text::kLabelGenus,    base::text::kLabelSpecies,
                                             base::text::kLabelBed,      base::text::kLabelFirstRow,
                                             base::text::kLabelLastRow,  base::text::kLabelFirstColumn,
                                             base::text::kLabelLastColumn, base::text::kLabelPot,
                                             base::text::kLabelMonth,    base::text::kLabelYear,
                                             base::text::kLabelCd,       base::text::kLabelFamily};
  std::vector<std::string> labels;
  for (int i = 0; i < Lines(); ++i) labels.push_back(t.Text(kLabels[i]));
  const std::vector<std::string> values = Values();
  const int column = ShownColumn(line_, c_.state.CursorPos,
                                 static_cast<int>(values[static_cast<size_t>(line_)].size()));
  ui::DrawForm(ui, layout, line_, column, labels, values);
  // The negation boxes of the lines (all off outside the lists' selection).
  ui::Graphics& g = ui.g();
  for (int i = 0; i < Lines(); ++i) {
    const bool negated = filter() && selection_->negate[static_cast<size_t>(i)];
    g.SetFillStyle(1, negated ? colour::kRed : colour::kLightGrey);
    g.Bar(x_ + 69, y_ + 29 + 15 * i, x_ + 76, y_ + 38 + 15 * i);
  }
  g.SetColor(colour::kBlack);
  if (filter()) {
    const store::SelectionRecord& s = *selection_;
    if (s.cd_digit != '*') {
      const std::string name = s.cd_digit == '0' ? t.Text(base::text::kNoCd)
                                                 : c_.config.CdNames[static_cast<size_t>(s.cd_digit - '1')].str();
      g.OutTextXY(x_ + 160, y_ + 30 + 15 * line::kCd, ("(" + name + ")").substr(0, 14));
    }
    if (s.first_flowering) {
      g.SetColor(colour::kRed);
      g.OutTextXY(x_ + 150, y_ + 150, t.Text(base::text::kFirstBloom));
      g.SetColor(colour::kBlack);
    }
  }
}

bool RecordEditor::Save() {
  Normalise(rec(), c_.card.shown_layout());
  const platform::IoResult r = c_.collection.WriteCurrentRecord();
  if (!r.ok()) c_.ui.ShowError(ui::IoErrorText(r.code()));
  return r.ok();
}

void RecordEditor::RedrawForPlace() {
  // The window comes off so that the card shows the plant's new place.
  CloseWindow();
  ui::RecordCard& card = c_.card;
  card.HideMarker();
  // A pattern for any map shows the plant's map under it.
  const store::PlantRecord& shown = filter() && rec().KARTE == '*' ? c_.collection.current : rec();
  if (card.ShowCard(shown)) c_.ui.ShowKeyBar(true);
  card.ShowMarker(rec(), false);
  if (!OpenWindow()) pending_.assign(1, key::kEsc);
}

void RecordEditor::AfterFieldEdit(int line_number) {
  if (filter()) {
    if (IsPlaceLine(line_number)) RedrawForPlace();
    return;
  }
  ClearSortedFlagFor(c_.jump_index, line_number);
  if (Complete(c_.collection.current)) complete_ = true;
  if (IsPlaceLine(line_number)) RedrawForPlace();
}

bool RecordEditor::MapClick(int mx, int my) {
  const int shown = c_.card.shown_layout();
  if (shown == 0) return false;
  const ui::CardLayout& l = ui::Layout(shown);
  if (!(mx < l.click_x && my < l.click_y)) return false;
  store::PlantRecord& r = rec();
  if (line_ == line::kMap) {
    // The photo of the cell clicked, the form off the screen meanwhile.
    if (!hooks.cell_photo) {
      Refuse();
      return true;
    }
    CloseWindow();
    hooks.cell_photo(rec());
    if (!OpenWindow()) pending_.assign(1, key::kEsc);
    return true;
  }
  int row = my / l.cell;
  if ('A' + row > 'I') ++row;  // there is no row J
  const uint8_t letter = static_cast<uint8_t>('A' + row);
  const std::string column = std::to_string(mx / l.cell + 1);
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
  if (!filter() && c_.jump_index.sort_kind == store::sort_kind::kLocation) c_.jump_index.valid = 0;
  if (!filter() && Complete(r)) complete_ = true;
  RedrawForPlace();
  return true;
}

void RecordEditor::MoveWindow() {
  // The window's outline follows the arrows (and a click puts it there);
  // Enter or Esc ends and the window opens at its new place.
  base::State& st = c_.state;
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const Screen saved = st.ScreenMode;
  st.ScreenMode = Screen::kMoveWindow;
  const int height = Bottom() - y_;
  CloseWindow();
  int nx = x_, ny = y_;
  const auto outline = [&] {
    g.SetWriteMode(ui::kXorPut);
    g.SetLineStyle(ui::kDashedLine, 0, ui::kThickWidth);
    g.SetColor(colour::kBrown);
    g.Rectangle(nx, ny, nx + kWidth, ny + height);
    g.SetLineStyle(ui::kSolidLine, 0, ui::kNormWidth);
    g.SetWriteMode(ui::kCopyPut);
    g.SetColor(colour::kBlack);
  };
  const auto clamp = [&] {
    nx = std::clamp(nx, 1, 560 - kWidth - 7);
    ny = std::clamp(ny, 1, 435 - height - 7);
  };
  outline();
  uint8_t& k = st.LastKey;
  for (bool done = false; !done;) {
    // The outline's corner follows the mouse.
    if (ui.WaitKeyOrMotion()) {
      outline();
      nx = ui.mouse_x;
      ny = ui.mouse_y;
      clamp();
      outline();
      continue;
    }
    if (k == key::kClick) {
      ui.MouseKeyBar();
      if (k == key::kClick) {
        outline();
        nx = ui.mouse_x;
        ny = ui.mouse_y;
        clamp();
        outline();
        continue;
      }
    }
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
  k = 0;
  x_ = nx;
  y_ = ny;
  st.ScreenMode = saved;
  ui.ShowKeyBar(true);
  if (!OpenWindow()) pending_.assign(1, key::kEsc);
}

RecordEditor::Leave RecordEditor::Dictionary() {
  base::State& st = c_.state;
  ui::Ui& ui = c_.ui;
  CloseWindow();
  const uint8_t ended = hooks.consult_dictionary();
  if (ended == key::kEnter || ended == key::kEsc) st.NewRecordEntry = false;
  st.ScreenMode = new_entry() ? Screen::kNewRecordEntry : Screen::kRecordForm;
  ui.ShowKeyBar(true);
  if (!OpenWindow()) return Leave::kDiscard;
  if (ended == key::kF4 && new_entry()) {
    // The next new plant: a copy of this one, to be named.
    if (hooks.insert_record && hooks.insert_record()) {
      complete_ = false;
      new_plant_ = c_.collection.current.IDENT;
      line_ = line::kGenus;
      st.CursorPos = 1;
    } else {
      st.NewRecordEntry = false;
      CloseWindow();
      st.ScreenMode = Screen::kRecordForm;
      ui.ShowKeyBar(true);
      if (!OpenWindow()) return Leave::kDiscard;
    }
  }
  line_ = std::min(line_, Lines() - 1);
  return Leave::kStay;
}

// The keys that differ while new plants are entered one after another.
RecordEditor::Leave RecordEditor::NewEntryKey(uint8_t k, bool* handled) {
  *handled = true;
  switch (k) {
    case key::kEnter:
      // A named plant goes on to the dictionary window, and from there to the next.
      if (!complete_) {
        Refuse();
        return Leave::kStay;
      }
      if (Save()) pending_.assign(1, key::kF6);
      return Leave::kStay;
    case key::kEsc:
      // The new plant is dropped (an older one stepped to stays), then the
      // dictionary window opens for the plant shown.
      if (c_.collection.current.IDENT == new_plant_ && hooks.confirm_delete && c_.state.RecordCount > 1) {
        hooks.confirm_delete(true, [this] { CloseWindow(); });
        if (!window_ && !OpenWindow()) return Leave::kDiscard;
      }
      complete_ = Complete(c_.collection.current);
      if (complete_) pending_.assign(1, key::kF6);
      else Refuse();
      return Leave::kStay;
    case key::kF2: MoveWindow(); return Leave::kStay;
    case key::kF3:
      if (!hooks.picture_view) {
        Refuse();
        return Leave::kStay;
      }
      CloseWindow();
      hooks.picture_view(c_.collection.current);
      if (!OpenWindow()) return Leave::kDiscard;
      return Leave::kStay;
    default: *handled = false; return Leave::kStay;
  }
}

// The keys that differ in the filter form.
RecordEditor::Leave RecordEditor::FilterKey(uint8_t k, bool* handled) {
  *handled = true;
  store::SelectionRecord& s = *selection_;
  base::State& st = c_.state;
  switch (k) {
    case key::kTab:
      if (!Negatable(line_)) Refuse();
      else s.negate[static_cast<size_t>(line_)] = !s.negate[static_cast<size_t>(line_)];
      return Leave::kStay;
    case key::kF2: MoveWindow(); return Leave::kStay;
    case key::kF3: s.first_flowering = !s.first_flowering; return Leave::kStay;
    case key::kF4:
      if (rec().KARTE == '*') {
        c_.ui.ShowNotice(c_.ui.texts().Text(base::text::kNoBedChosen));
      } else if (!hooks.picture_view) {
        Refuse();
      } else {
        CloseWindow();
        hooks.picture_view(rec());
        if (!OpenWindow()) return Leave::kDiscard;
      }
      return Leave::kStay;
    case key::kF5: case key::kF6: case key::kF7: case key::kF8: case '#':
    case key::kPgUp: case key::kPgDn: case key::kShiftTab:
      Refuse();
      return Leave::kStay;
    case key::kEnter:
      if (s.year.size() < 2) {
        Refuse();
        return Leave::kStay;
      }
      Normalise(rec(), c_.card.shown_layout());
      return Leave::kSave;
    case key::kEsc: return Leave::kDiscard;
    default: break;
  }
  if (line_ > line::kPot && k >= 32 && k <= 126) {
    if (line_ == line::kFamily) {
      if (k == '*') {
        s.family = 0;
      } else {
        DrawTitle(false);
        (void)ui::ChooseFamily(c_.ui, c_.families, s.family);  // Esc keeps the family
        st.ScreenMode = Screen::kFilterForm;
        c_.ui.ShowKeyBar(true);
      }
      return Leave::kStay;
    }
    FieldState f{st.CursorPos, st.InsertMode, true};
    if (!TypeFilterKey(s, line_, k, f)) Refuse();
    else st.CursorPos = f.column;
    return Leave::kStay;
  }
  *handled = false;
  return Leave::kStay;
}

RecordEditor::Leave RecordEditor::Key(uint8_t k) {
  if (filter()) {
    bool handled = false;
    const Leave leave = FilterKey(k, &handled);
    if (handled) return leave;
  }
  if (new_entry()) {
    bool handled = false;
    const Leave leave = NewEntryKey(k, &handled);
    if (handled) return leave;
  }
  base::State& st = c_.state;
  ui::Ui& ui = c_.ui;
  FieldState f{st.CursorPos, st.InsertMode, false};
  const auto keep_column = [&] { st.CursorPos = f.column; };
  const auto step_to = [&](int index) {
    st.CurrentIndex = static_cast<int16_t>(index);
    ui::RedrawCard(ui, c_.card, c_.collection, false);
  };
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
      if (st.CursorPos <= 1) {
        Refuse();
      } else {
        --st.CursorPos;
      }
      return Leave::kStay;
    case key::kRight:
      if (st.CursorPos >= kLastColumn) {
        Refuse();
      } else {
        ++st.CursorPos;
      }
      return Leave::kStay;
    case key::kHome: st.CursorPos = 1; return Leave::kStay;
    case key::kEnd: st.CursorPos = kLastColumn; return Leave::kStay;
    case key::kIns: st.InsertMode = !st.InsertMode; return Leave::kStay;
    case key::kDel:
      if (line_ > line::kPot || !Delete(rec(), line_, f)) {
        Refuse();
        return Leave::kStay;
      }
      keep_column();
      AfterFieldEdit(line_);
      if (!IsPlaceLine(line_)) RedrawForPlace();  // the card is redrawn after every deletion
      return Leave::kStay;
    case key::kBackspace:
      if (!(line_ > line::kPot && filter() ? FilterBackspace(*selection_, line_, f) : Backspace(rec(), line_, f))) {
        Refuse();
        return Leave::kStay;
      }
      keep_column();
      AfterFieldEdit(line_);
      return Leave::kStay;
    case key::kF1: {
      DrawTitle(false);
      const Screen saved = st.ScreenMode;
      if (line_ == line::kMap) st.ScreenMode = Screen::kRecordFormMapLine;
      ui.ShowInfoScreen();
      st.ScreenMode = saved;
      return Leave::kStay;
    }
    case key::kF2:
      if (!complete_ || !hooks.insert_record) {
        Refuse();
        return Leave::kStay;
      }
      if (!Save()) return Leave::kStay;
      if (hooks.insert_record()) complete_ = false;
      return Leave::kStay;
    case key::kF3:
      if (st.RecordCount <= 1 || !hooks.confirm_delete) {
        Refuse();
        return Leave::kStay;
      }
      hooks.confirm_delete(false, [this] { CloseWindow(); });
      if (!window_ && !OpenWindow()) return Leave::kDiscard;
      complete_ = Complete(c_.collection.current);
      return Leave::kStay;
    case key::kF4:
      if (!complete_ || !hooks.sort_collection) {
        Refuse();
        return Leave::kStay;
      }
      if (!Save()) return Leave::kStay;
      CloseWindow();
      hooks.sort_collection();
      ui.FlushKeyboard();
      st.ScreenMode = Screen::kRecordForm;
      ui.ShowKeyBar(true);
      if (!OpenWindow()) return Leave::kDiscard;
      return Leave::kStay;
    case key::kF5: MoveWindow(); return Leave::kStay;
    case key::kF8:
      if (!hooks.picture_view) {
        Refuse();
        return Leave::kStay;
      }
      CloseWindow();
      hooks.picture_view(rec());
      if (!OpenWindow()) return Leave::kDiscard;
      return Leave::kStay;
    case key::kF6:
      if (!complete_ || !hooks.consult_dictionary) {
        Refuse();
        return Leave::kStay;
      }
      if (!Save()) return Leave::kStay;
      return Dictionary();
    case key::kF7: {
      if (new_entry() || !hooks.notes_window) {
        Refuse();
        return Leave::kStay;
      }
      if (complete_ && !Save()) return Leave::kStay;
      CloseWindow();
      const uint8_t back = hooks.notes_window();
      st.ScreenMode = Screen::kRecordForm;
      ui.ShowKeyBar(true);
      if (!OpenWindow()) return Leave::kDiscard;
      // Left for a neighbour: step there, then open the notes again.
      if (back == key::kPgUp || back == key::kPgDn) pending_ = {back, key::kF7};
      return Leave::kStay;
    }
    case '#':
      if (!complete_ || !hooks.quick_find_number) {
        Refuse();
        return Leave::kStay;
      }
      if (!Save()) return Leave::kStay;
      CloseWindow();
      st.LastKey = '#';
      hooks.quick_find_number();
      st.ScreenMode = Screen::kRecordForm;
      ui::RedrawCard(ui, c_.card, c_.collection, false);
      if (!OpenWindow()) return Leave::kDiscard;
      return Leave::kStay;
    case key::kPgUp:
    case key::kShiftTab:
      if (!complete_ || st.CurrentIndex == 0) {
        Refuse();
        return Leave::kStay;
      }
      if (!Save()) return Leave::kStay;
      step_to(st.CurrentIndex - 1);
      return Leave::kStay;
    case key::kPgDn:
    case key::kTab:
      if (!complete_) {
        Refuse();
        return Leave::kStay;
      }
      if (!Save()) return Leave::kStay;
      if (st.CurrentIndex + 1 >= st.RecordCount) {
        if (!hooks.insert_record) {
          Refuse();
          return Leave::kStay;
        }
        // Past the last plant a new one is made, a copy to be named.
        const int16_t last = st.CurrentIndex;
        st.CurrentIndex = static_cast<int16_t>(st.RecordCount);
        if (hooks.insert_record()) {
          complete_ = false;
        } else {
          st.CurrentIndex = last;
        }
        Refuse();
        ui::RedrawCard(ui, c_.card, c_.collection, false);
        return Leave::kStay;
      }
      step_to(st.CurrentIndex + 1);
      return Leave::kStay;
    case key::kEnter:
      if (complete_) return Save() ? Leave::kSave : Leave::kStay;
      return Leave::kDiscard;
    case key::kEsc: return Leave::kDiscard;
    default: break;
  }
  if (k >= 32 && k <= 126) {
    bool beep = false;
    f.filter = filter();
    if (!TypeKey(rec(), line_, k, f, &beep)) {
      Refuse();
      return Leave::kStay;
    }
    keep_column();
    if (beep) Refuse();
    AfterFieldEdit(line_);
    return Leave::kStay;
  }
  Refuse();
  return Leave::kStay;
}

void RecordEditor::RecordForm() {
  base::State& st = c_.state;
  ui::Ui& ui = c_.ui;
  st.NewRecordEntry = false;
  complete_ = true;
  pending_.clear();
  ui::RecordCard& card = c_.card;
  // The map objects' label goes before the marker, as it came after it.
  if (!filter() && hooks.remove_map_objects) hooks.remove_map_objects();
  card.HideMarker();
  card.ShowCard(filter() && rec().KARTE == '*' ? c_.collection.current : rec());
  card.ShowMarker(rec(), false);
  if (!OpenWindow()) return;
  line_ = 0;
  st.CursorPos = 1;
  uint8_t& k = st.LastKey;
  Leave leave = Leave::kStay;
  while (leave == Leave::kStay) {
    if (!window_) break;
    Draw();
    if (!pending_.empty()) {
      k = pending_.front();
      pending_.erase(pending_.begin());
    } else {
      ui.WaitKey(true);
    }
    if (k == key::kClick) {
      const int mx = ui.mouse_x, my = ui.mouse_y;
      if (mx >= x_ && mx <= x_ + kWidth && my >= y_ && my <= Bottom()) {
        if (my > y_ + 10 && my < y_ + 20) {
          k = key::kEnter;
        } else if (my > y_ + 30 && my < Bottom()) {
          const int l = (my - y_ - 30) / 15;
          if (l < Lines()) {
            line_ = l;
            if (mx > x_ + 80) st.CursorPos = (mx - x_ - 80) / 8 + 1;
            // In the filter form the box beside a line negates it.
            if (filter() && mx > x_ + 68 && mx < x_ + 78) {
              k = key::kTab;
              leave = Key(k);
            }
          }
          continue;
        } else {
          continue;
        }
      } else if (MapClick(mx, my)) {
        continue;
      } else {
        ui.MouseScroll();
        if (k == key::kUp) k = key::kPgUp;
        else if (k == key::kDown) k = key::kPgDn;
        else ui.MouseKeyBar();
        if (k == key::kClick) {
          Refuse();
          continue;
        }
      }
    }
    leave = Key(k);
  }
  // An incomplete plant does not stay in the collection.
  if (!complete_ && hooks.delete_record) hooks.delete_record();
  st.NewRecordEntry = false;
  st.ScreenMode = filter() ? Screen::kListScreen : Screen::kRecordForm;
  CloseWindow();
  if (!filter() && hooks.remove_map_objects) hooks.remove_map_objects();
}

}  // namespace spx::edit
