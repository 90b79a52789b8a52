#include "dictionary/species_dictionary.h"

#include <algorithm>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "dictionary/dictionary_screens.h"
#include "dictionary/dictionary_texts.h"
#include "ui/collection_windows.h"
#include "ui/family_list.h"
#include "ui/screen_scope.h"

namespace spx::dictionary {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using base::Screen;

constexpr int kX1 = 20, kY1 = 135, kX2 = 553, kY2 = 365;
constexpr int kRows = 12;  // the synonyms' rows below the accepted name
constexpr int kLastSlot = store::kSynonymSlots - 1;
// Row 1 is the accepted name, rows 2..13 the synonyms.
constexpr ui::ListLayout kList{.rows = kRows + 1,
                               .ground = {110, 166, 540, 361},
                               .pitch = 15,
                               .band_x1 = 110,
                               .band_x2 = 540,
                               .band_y0 = 151,
                               .band_height = 15,
                               .text_x = 114,
                               .text_y0 = 155,
                               .click = {114, 166, 539, 361},
                               .click_y0 = 151,
                               .click_pitch = 15};
// The thumb runs over 40 slots and may pass onto the PgDn button.
constexpr ui::ScrollBarLayout kScrollBar{.outline = {541, 166, 551, 361},
                                         .button_x1 = 542,
                                         .button_x2 = 550,
                                         .track_x1 = 542,
                                         .track_x2 = 550,
                                         .top = 167,
                                         .bottom = 360,
                                         .arrow_height = 6,
                                         .thumb_travel = 139,
                                         .end_arrows = true,
                                         .thumb_in_track = false};
// The window's title bar, where a click accepts.
constexpr ui::Rect kTitleBar{21, 135, 552, 150};
constexpr int kAskX1 = 200, kAskY1 = 185, kAskX2 = 400, kAskY2 = 250;
constexpr int kWaitX1 = 200, kWaitY1 = 200, kWaitX2 = 400, kWaitY2 = 250;
constexpr uint8_t kCtrlY = 25;

bool StartsWithSpec(const std::string& s) { return s.rfind("spec.", 0) == 0; }

bool SameName(const std::string& a, const std::string& b) { return base::CompareNoCase(a, b) == base::kEqual; }

// Whether a control record's map and place can stand in a plant: a map the
// card knows, row letters on it ('*' for none; there is no row J) and
// columns on it (0 for no marker). A damaged SPINAX.CTL must not put into
// SPINAX.DAT a record the card refuses to show.
bool GivesPlace(const store::ControlRecord& r) {
  const ui::CardLayout* map = ui::LayoutOf(r.map);
  if (map == nullptr) return false;
  const auto row_on_map = [&](uint8_t letter) {
    if (letter == '*') return true;
    if (letter < 'A' || letter > 'Z' || letter == 'J') return false;
    return (letter > 'J' ? letter - 'A' - 1 : letter - 'A') < map->rows;
  };
  const auto column_on_map = [&](uint8_t column) { return column <= map->columns; };
  return row_on_map(r.first_row) && row_on_map(r.last_row) && column_on_map(r.first_column) &&
         column_on_map(r.last_column);
}

void TakePlace(store::PlantRecord& plant, const store::ControlRecord& r) {
  plant.ORT1 = r.first_row;
  plant.ORT2 = r.last_row;
  plant.ORT3 = std::to_string(r.first_column);
  plant.ORT4 = std::to_string(r.last_column);
}

// The wait window that stands while the dictionary's files are read.
ui::Window WaitWindow(ui::Ui& ui) {
  ui::Window window(ui, kWaitX1, kWaitY1, kWaitX2, kWaitY2, true);
  if (window.opened()) {
    ui.g().SetColor(colour::kBlack);
    ui.g().OutTextXY(230, 220, ui.texts().Text(base::text::kPleaseWait));
  }
  return window;
}

}  // namespace

SpeciesDictionary::SpeciesDictionary(DictionaryContext context)
    : c_(context), list_(c_.ui.g(), kList, ui::ListKeys::kHeaded, 1), bar_(c_.ui.g(), kScrollBar) {
  list_.SetRoom(store::kSynonymSlots);
}

// ---- The entry point ----

bool SpeciesDictionary::Lookup(const std::string& name, const std::string& spec) {
  found_ = c_.dictionary.LookupName(name, spec);
  return found_;
}

bool SpeciesDictionary::LookupWithWait(const std::string& name, const std::string& spec) {
  if (rows_wait_) return Lookup(name, spec);
  ui::Window wait = WaitWindow(c_.ui);
  if (!wait.opened()) {
    c_.ui.ShowNoMemory();  // held for rows, the next row tries again
    found_ = false;
    return false;
  }
  if (rows_held_) {
    rows_wait_.emplace(std::move(wait));
    return Lookup(name, spec);
  }
  return Lookup(name, spec);
}

std::shared_ptr<void> SpeciesDictionary::HoldForRows() {
  rows_held_ = true;
  c_.dictionary.Hold();
  return std::shared_ptr<void>(this, [](void* held) {
    auto* self = static_cast<SpeciesDictionary*>(held);
    self->rows_wait_.reset();
    self->rows_held_ = false;
    self->c_.dictionary.LetGo();
  });
}

void SpeciesDictionary::Added() {
  (void)c_.dictionary.Available();  // sets the count and the flag; a failure shows as unavailable
}

bool SpeciesDictionary::TakeUpPlant(NameLookedUp name) {
  if (!c_.dictionary.available()) return false;
  store::PlantRecord& plant = c_.collection.edit_current();
  (void)c_.info.ReadInfoRecord(plant.InfoNumber());  // a plant without notes keeps the buffer's family
  saved_ = plant;
  saved_spec_ = plant.SPEC.str();
  if (name == NameLookedUp::kGenusAlone || StartsWithSpec(saved_spec_)) plant.SPEC = "";
  c_.dictionary.error_code = 0;
  return true;
}

ui::DialogEnd SpeciesDictionary::OpenWindow(Consulting consulting) {
  if (!TakeUpPlant(NameLookedUp::kWholeName)) {
    c_.ui.TakeKey();
    return ui::DialogEnd::NotOpened();
  }
  consulting_ = consulting;
  store::PlantRecord& plant = c_.collection.edit_current();
  // Esc gives the plant back the family it has now, whatever the window
  // does (only a family chosen for a name added keeps on Esc).
  restore_family_ = c_.info.info().FamilyNumber;
  (void)LookupWithWait(plant.NAME.str(), plant.SPEC.str());
  const ui::DialogEnd ended = DictionaryWindow();
  ui::RedrawCard(c_.ui, c_.card, c_.collection, c_.state, false);
  if (c_.dictionary.error_code != 0) c_.ui.ShowError(ui::IoErrorText(c_.dictionary.error_code));
  if (c_.jump_index.sort_kind == store::sort_kind::kLocation ||
      c_.jump_index.sort_kind == store::sort_kind::kFamily)
    c_.jump_index.valid = 0;
  return ended;
}

bool SpeciesDictionary::ListSynonymGroup(store::SynonymList& list) {
  if (!TakeUpPlant(NameLookedUp::kWholeName)) return false;
  store::PlantRecord& plant = c_.collection.edit_current();
  const bool found = LookupWithWait(plant.NAME.str(), plant.SPEC.str());
  if (found) {
    const ui::Window wait = WaitWindow(c_.ui);
    (void)c_.dictionary.ListSynonymGroup(&list);  // an error leaves the list empty: no retry
  }
  plant.SPEC = saved_spec_;
  return found;
}

bool SpeciesDictionary::CompletePlant(Completing what) {
  const bool genus_alone = what == Completing::kFamilyOfTheGenus;
  if (!TakeUpPlant(genus_alone ? NameLookedUp::kGenusAlone : NameLookedUp::kWholeName)) return false;
  store::PlantRecord& plant = c_.collection.edit_current();
  const bool found = LookupWithWait(plant.NAME.str(), plant.SPEC.str());
  if (found) {
    const store::ControlRecord& r = c_.dictionary.cursor.control;
    if (!genus_alone && GivesPlace(r)) TakePlace(plant, r);
    if (FamilyKnown(r.family)) c_.info.edit_info().FamilyNumber = r.family;
  }
  plant.SPEC = saved_spec_;
  return found;
}

bool SpeciesDictionary::FamilyKnown(uint8_t family) const { return family <= c_.families.count(); }

// ---- The window ----

std::string SpeciesDictionary::PlantName() const {
  const store::PlantRecord& p = c_.collection.edit_current();
  return p.NAME.str() + " " + p.SPEC.str();
}

void SpeciesDictionary::ComputeLastIndex() {
  last_ = kLastSlot;
  for (int i = 0; i <= kLastSlot; ++i) {
    if (slots_[static_cast<size_t>(i)].empty()) {
      last_ = i;
      break;
    }
  }
}

void SpeciesDictionary::FindOwnIndex() {
  own_ = -1;
  const std::string own = PlantName();
  for (int i = 0; i <= kLastSlot; ++i)
    if (!slots_[static_cast<size_t>(i)].empty() && SameName(slots_[static_cast<size_t>(i)], own)) {
      own_ = i;
      break;
    }
}

void SpeciesDictionary::CursorToOwn() {
  FindOwnIndex();
  int top = 0, row = std::max(own_, 0);  // row 0 the accepted name
  while (row > kRows) {
    top += kRows;
    row -= kRows;
  }
  list_.SetPosition({top, row + 1});
}

std::string SpeciesDictionary::TitleText(Title title) const {
  return c_.ui.texts().Text(title == Title::kSynonymGroup ? text::kSynonymGroup : base::text::kDictionaryTitle);
}

void SpeciesDictionary::DrawTitle(Title title) {
  c_.ui.DrawTitle(kX1, kY1, kX2, TitleText(title), true, colour::kBlue);
}

void SpeciesDictionary::DimTitle(Title title) {
  c_.ui.DrawTitle(kX1, kY1, kX2, TitleText(title), false, colour::kBlue);
}

void SpeciesDictionary::DrawFrame() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  DrawTitle(Title::kDictionary);
  bar_.DrawFrame();
  g.SetColor(colour::kLightGreen);
  g.OutTextXY(30, 170, ui.texts().Text(text::kAccepted));
  g.SetColor(colour::kBlack);
  g.OutTextXY(30, 185, ui.texts().Text(text::kSynonyms));
}

void SpeciesDictionary::DrawList() {
  ui::Graphics& g = c_.ui.g();
  list_.DropHighlight();
  list_.FillGround();
  list_.DrawRows([&](const ui::ListRow& r) {
    if (r.entry > kLastSlot) return;
    g.SetColor(r.entry == own_ ? colour::kLightBlue : colour::kBlack);
    g.OutTextXY(r.text_x, r.text_y, slots_[static_cast<size_t>(r.entry)]);
  });
  g.SetColor(colour::kBlack);
  list_.Highlight();
}

bool SpeciesDictionary::Click(const ui::KeyEvent& e, uint8_t& k) {
  ui::Ui& ui = c_.ui;
  const int x = e.x, y = e.y;
  if (kTitleBar.Contains(x, y)) {
    k = key::kEnter;
    return true;
  }
  switch (list_.Click(x, y)) {
    case ui::ListClick::kOnHighlight: k = key::kF2; return true;
    case ui::ListClick::kNoEntry: ui.ErrorBeep(); [[fallthrough]];
    case ui::ListClick::kMoved: ui.machine().Delay(200); return false;
    case ui::ListClick::kMissed: break;
  }
  if (x >= kScrollBar.track_x1 && x <= kScrollBar.track_x2) {
    k = bar_.KeyAt(x, y);  // above or below the bar: nothing
    if (k == 0) return false;
    ui.machine().Delay(100);
    return true;
  }
  k = ui.MouseKeyBar(k);
  return k != key::kClick;
}

void SpeciesDictionary::Accept() {
  store::PlantRecord& plant = c_.collection.edit_current();
  // An empty species is "spec."; one that was "spec. ..." comes back whole.
  if (plant.SPEC.length() == 0) plant.SPEC = StartsWithSpec(saved_spec_) ? saved_spec_ : "spec.";
  if (const platform::IoResult r = c_.collection.Write(c_.state.CurrentIndex, plant); !r.ok())
    c_.dictionary.error_code = r.code();
}

void SpeciesDictionary::GiveBack() {
  store::PlantRecord& plant = c_.collection.edit_current();
  // The plant gets back what it had; the dictionary keeps its changes.
  plant = saved_;
  if (const platform::IoResult r = c_.collection.Write(c_.state.CurrentIndex, plant); !r.ok())
    c_.dictionary.error_code = r.code();
  if (c_.info.ReadInfoRecord(plant.InfoNumber()).ok()) {
    c_.info.edit_info().FamilyNumber = restore_family_;
    if (const platform::IoResult r = c_.info.WriteInfoRecord(plant.InfoNumber()); !r.ok())
      c_.dictionary.error_code = r.code();
  }
}

void SpeciesDictionary::Promote() {
  const int i = index();
  if (i == 0 || slots_[static_cast<size_t>(i)].empty()) {
    c_.ui.ErrorBeep();
    return;
  }
  std::swap(slots_[0], slots_[static_cast<size_t>(i)]);
  list_.SetPosition({});
  bool found = false;
  if (const platform::IoResult r = c_.dictionary.PromoteName(slots_[0], &found); !r.ok())
    c_.dictionary.error_code = r.code();
  refresh_ = true;
}

SpeciesDictionary::AfterKey SpeciesDictionary::Key(uint8_t k) {
  ui::Ui& ui = c_.ui;
  switch (k) {
    case key::kEnter: Accept(); return AfterKey::kLeave;
    case key::kEsc: GiveBack(); return AfterKey::kLeave;
    case key::kF1:
      DimTitle(Title::kDictionary);
      ui.ShowInfoScreen();
      DrawTitle(Title::kDictionary);
      ui.machine().Delay(200);
      return AfterKey::kStay;
    case key::kF2:
      if (consulting_ != Consulting::kBetweenNewPlants && (name_missing_ || index() == 0 || index() == own_)) {
        ui.ErrorBeep();
        return AfterKey::kStay;
      }
      list_.Unhighlight();
      EditGroupLine();
      list_.Highlight();
      refresh_ = true;
      return AfterKey::kStay;
    case key::kF3: Promote(); return AfterKey::kStay;
    case key::kF4: return AfterKey::kLeave;  // the editor enters new plants from here on
    default: MoveKey(k); return AfterKey::kStay;
  }
}

void SpeciesDictionary::MoveKey(uint8_t k) {
  const ui::ListStep step = list_.Key(k);
  if (!step.taken) c_.ui.ErrorBeep();
  for (int beeps = step.beeps; beeps > 0; --beeps) c_.ui.ErrorBeep();
}

ui::DialogEnd SpeciesDictionary::DictionaryWindow() {
  ui::Ui& ui = c_.ui;
  const ui::ScreenScope scope(ui, screen::kDictionaryWindow);
  uint8_t k = 0;
  {
    ui::Window window(ui, kX1, kY1, kX2, kY2, true);
    if (!window.opened()) {
      ui.ShowNoMemory();
      ui.TakeKey();
      return ui::DialogEnd::NotOpened();
    }
    DrawFrame();
    refresh_ = true;
    AfterKey after = AfterKey::kStay;
    while (after == AfterKey::kStay) {
      if (refresh_) {
        GroupRefresh();
        ComputeLastIndex();
        CursorToOwn();
      }
      FindOwnIndex();
      DrawList();
      bar_.DrawThumb(list_.entry(), kLastSlot);  // over the synonyms
      refresh_ = false;
      if (!slots_[static_cast<size_t>(last_)].empty() && last_ < kLastSlot) ++last_;
      list_.SetCount(last_ + 1);
      const ui::KeyEvent e = ui.WaitKey(true);
      k = e.key;
      if (e.click() && !Click(e, k)) continue;
      after = Key(k);
    }
    list_.Unhighlight();
  }
  return ui::DialogEnd::By(k);
}

void SpeciesDictionary::AskPosition(std::string* before, std::string* after) const {
  const store::DictionaryCursor& c = c_.dictionary.cursor;
  if (c.beyond_end) {
    *before = c.current;
    after->clear();
  } else {
    *before = c.before_current;
    *after = c.current;
  }
}

void SpeciesDictionary::AddWithGenus(const std::string& text, uint16_t link) {
  store::Dictionary& d = c_.dictionary;
  store::PlantRecord& plant = c_.collection.edit_current();
  std::string name, spec;
  store::SplitDisplayName(text, &name, &spec);
  const auto add = [&](const std::string& species, uint16_t with_link) {
    if (Lookup(name, species)) return true;
    if (d.error_code != 0) return false;
    bool full = false;
    const platform::IoResult r = d.InsertName(store::Dictionary::DataOf(plant, c_.info.info().FamilyNumber, with_link), &full);
    Added();
    if (full) {
      c_.ui.ShowError(c_.ui.texts().Text(text::kDictionaryFull));
      return false;
    }
    return r.ok();
  };
  if (!add("", 0)) return;
  // The group's accepted name may have moved down by the genus (the store keeps the cursor's ordinal in step).
  const uint16_t target = link == 0 ? 0 : d.cursor.accepted;
  if (!spec.empty()) (void)add(spec, target);
}

void SpeciesDictionary::GroupRefresh() {
  ui::Ui& ui = c_.ui;
  store::Dictionary& d = c_.dictionary;
  store::PlantRecord& plant = c_.collection.edit_current();
  const ui::Window wait = WaitWindow(ui);
  for (size_t i = 1; i < slots_.size(); ++i) slots_[i].clear();
  if (found_) {
    plant.SPEC = saved_spec_;
    const store::ControlRecord& r = d.cursor.control;
    // A record that cannot be a place on its map gives none: the plant keeps its own.
    if (GivesPlace(r)) {
      plant.KARTE = r.map;
      TakePlace(plant, r);
    }
    if (FamilyKnown(r.family) && c_.info.ReadInfoRecord(plant.InfoNumber()).ok()) {
      c_.info.edit_info().FamilyNumber = r.family;
      if (const platform::IoResult w = c_.info.WriteInfoRecord(plant.InfoNumber()); !w.ok()) d.error_code = w.code();
    }
    if (StartsWithSpec(plant.SPEC.str())) plant.SPEC = "";
    if (const platform::IoResult w = c_.collection.Write(c_.state.CurrentIndex, plant); !w.ok())
      d.error_code = w.code();
    if (const platform::IoResult l = d.ListSynonymGroup(&slots_); !l.ok()) d.error_code = l.code();
    name_missing_ = false;
    return;
  }
  name_missing_ = true;
  DimTitle(Title::kSynonymGroup);
  std::string before, after;
  AskPosition(&before, &after);
  const std::string key = d.cursor.key;
  const uint8_t answer = AddQuestion(before, after, key, Question::kWithNeighbours);
  if (base::InSet(c_.state.YesSet, answer)) {
    uint8_t family = c_.info.info().FamilyNumber;
    if (ui::ChooseFamily(ui, c_.families, family)) {
      restore_family_ = family;
      if (c_.info.ReadInfoRecord(plant.InfoNumber()).ok()) {
        c_.info.edit_info().FamilyNumber = family;
        if (const platform::IoResult w = c_.info.WriteInfoRecord(plant.InfoNumber()); !w.ok())
          d.error_code = w.code();
      }
      AddWithGenus(PlantName(), 0);
      // The plant's own name now heads its group.
      if (Lookup(plant.NAME.str(), plant.SPEC.str())) {
        d.cursor.accepted = static_cast<uint16_t>(d.cursor.ordinal + 1);
        name_missing_ = false;
      }
    }
  }
  DrawTitle(Title::kSynonymGroup);
  slots_[0] = PlantName();
}

// ---- A synonym line ----

void SpeciesDictionary::EditGroupLine() {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  const int slot = index();
  std::string& line = slots_[static_cast<size_t>(slot)];
  const std::string remembered = line;
  {
    // The list's key bar is back before the line is drawn into its band.
    const ui::ScreenScope scope(ui, screen::kSynonymLine);
    st.CursorPos = static_cast<int>(line.size() + 1);
    const uint8_t ended = TypeGroupLine(slot, line, remembered);
    ui.DrawCursor(0, 0, colour::kBlack, colour::kWhite, false);
    if (line != remembered) StoreGroupLine(ended, line, remembered);
    std::string name, spec;
    store::SplitDisplayName(slots_[0], &name, &spec);
    (void)Lookup(name, spec);
  }
  // The line goes back into the list's band.
  ui::Graphics& g = ui.g();
  const ui::ListRow row = list_.Row(list_.position().row);
  list_.FillBand(row.row, colour::kMagenta);
  g.SetColor(slot == own_ ? colour::kLightBlue : colour::kBlack);
  g.OutTextXY(row.text_x, row.text_y, line);
  g.SetColor(colour::kBlack);
}

void SpeciesDictionary::DrawLineTitle() {
  ui::Ui& ui = c_.ui;
  DrawTitle(Title::kSynonymGroup);
  if (c_.state.InsertMode) {
    ui.g().SetColor(colour::kRed);
    ui.g().OutTextXY(493, 145, ui.texts().Text(base::text::kInsertMark));
    ui.g().SetColor(colour::kBlack);
  }
}

uint8_t SpeciesDictionary::TypeGroupLine(int slot, std::string& line, const std::string& remembered) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  base::State& st = c_.state;
  const ui::ListRow row = list_.Row(list_.position().row);
  int copied = slot;  // Up and Down copy the lines around this one
  uint8_t ended = 0;
  while (ended == 0) {
    DrawLineTitle();
    list_.FillBand(row.row, colour::kWhite);
    g.SetColor(colour::kBlack);
    g.OutTextXY(row.text_x, row.text_y, line);
    st.CursorPos = static_cast<int>(std::clamp<int>(st.CursorPos, 1, static_cast<int>(line.size()) + 1));
    // The cursor's cell: a character's width left of the column, a row above the text.
    ui.DrawCursor(row.text_x + 8 * (st.CursorPos - 1), row.text_y - 1, colour::kBlack, colour::kWhite, true);
    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click() && !LineClickGivesKey(e, line, k)) continue;
    if (TypeIntoLine(line, k)) continue;
    ended = LineKey(slot, line, remembered, copied, k);
  }
  return ended;
}

bool SpeciesDictionary::LineClickGivesKey(const ui::KeyEvent& e, const std::string& line, uint8_t& k) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  const ui::ListRow row = list_.Row(list_.position().row);
  if (e.x >= kList.click.x1 && e.x <= kList.click.x2 && e.y >= row.band.y1 && e.y <= row.band.y2) {
    const int column = (e.x - row.text_x) / 8 + 1;
    if (column > static_cast<int>(line.size()) + 1) {
      ui.ErrorBeep();
      st.CursorPos = static_cast<int>(line.size() + 1);
    } else {
      st.CursorPos = static_cast<int>(column);
    }
    return false;
  }
  k = ui.MouseKeyBar(k);
  if (k != key::kClick) return true;
  ui.ErrorBeep();
  return false;
}

bool SpeciesDictionary::TypeIntoLine(std::string& line, uint8_t k) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  if (!(k >= 32 && k <= 126 && k != ',' && k != ';')) return false;
  const int column = st.CursorPos;
  if (column == 1) k = static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(k)));
  if (k == ' ' && column == 1) {
    ui.ErrorBeep();
    return true;
  }
  if (k != ' ') {
    // The genus holds 24 characters and the species 25; a name without
    // a space is a genus of at most 25.
    std::string typed = line;
    int at = column;
    (void)ui::OverType(typed, store::kMaxKey, k, at, st.InsertMode);  // only the parts' lengths count here
    const size_t space = typed.find(' ');
    const bool too_long = space == std::string::npos ? typed.size() > 25
                                                     : space > 24 || typed.size() - space - 1 > 25;
    if (too_long) {
      ui.ErrorBeep();
      return true;
    }
  }
  ui.OverKey(line, store::kMaxKey, k);
  return true;
}

uint8_t SpeciesDictionary::LineKey(int slot, std::string& line, const std::string& remembered, int& copied,
                                   uint8_t k) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  const int column = st.CursorPos;
  switch (k) {
    case key::kBackspace:
      if (column == 1) {
        ui.ErrorBeep();
      } else {
        line.erase(static_cast<size_t>(column - 2), 1);
        --st.CursorPos;
      }
      return 0;
    case key::kDel:
      if (static_cast<size_t>(column) <= line.size()) line.erase(static_cast<size_t>(column - 1), 1);
      return 0;
    case key::kLeft:
      if (column <= 1) ui.ErrorBeep();
      else --st.CursorPos;
      return 0;
    case key::kRight:
      if (static_cast<size_t>(column) > line.size()) ui.ErrorBeep();
      else ++st.CursorPos;
      return 0;
    case key::kHome: st.CursorPos = 1; return 0;
    case key::kEnd: st.CursorPos = static_cast<int>(line.size() + 1); return 0;
    case key::kIns: st.InsertMode = !st.InsertMode; return 0;
    case key::kUp:
    case key::kDown: {
      const int next = copied + (k == key::kUp ? -1 : 1);
      if (column != 1 || next < 0 || next > kLastSlot) {
        ui.ErrorBeep();
        return 0;
      }
      copied = next;
      line = slots_[static_cast<size_t>(copied)];
      return 0;
    }
    case kCtrlY:
    case key::kF2: line.clear(); return k;
    case key::kEsc: line = remembered; return k;
    // Enter ends the line even when the genus question was answered on the
    // way: the old name is unlinked all the same.
    case key::kEnter: return LineAccepted(slot, line) ? key::kEnter : 0;
    case key::kF1: ui.ShowInfoScreen(); return 0;
    default: ui.ErrorBeep(); return 0;
  }
}

uint8_t SpeciesDictionary::LineAccepted(int slot, std::string& line) {
  ui::Ui& ui = c_.ui;
  if (line.empty()) return key::kEnter;
  line = base::Trim(line);
  if (!line.empty()) line[0] = base::UpcaseChar(line[0]);
  uint8_t ended = key::kEnter;
  if (line.find(' ') == std::string::npos) {
    ui.DrawCursor(0, 0, colour::kBlack, colour::kWhite, false);
    ended = AddQuestion("", "", line, Question::kGenusAlone);
    if (!base::InSet(c_.state.YesSet, ended)) return 0;
  }
  for (int i = 0; i <= kLastSlot; ++i)
    if (i != slot && slots_[static_cast<size_t>(i)] == line) {
      ui.ErrorBeep();
      return 0;
    }
  return ended;
}

void SpeciesDictionary::StoreGroupLine(uint8_t ended, std::string& line, const std::string& remembered) {
  bool unlinked = true;
  if (ended == key::kF2) {
    DimTitle(Title::kSynonymGroup);
    if (base::InSet(c_.state.YesSet, AskDeletion())) {
      (void)UnlinkName(remembered);  // the name goes all the same, and its link with it
      std::string name, spec;
      store::SplitDisplayName(remembered, &name, &spec);
      if (!remembered.empty() && Lookup(name, spec)) {
        if (const platform::IoResult r = c_.dictionary.DeleteName(); !r.ok()) c_.dictionary.error_code = r.code();
        Added();
      }
    } else {
      line = remembered;
    }
    DrawLineTitle();
  } else if (ended == key::kEnter || ended == kCtrlY) {
    unlinked = UnlinkName(remembered);
  }
  // A name typed over one that is still in the group would join it beside
  // the old one: the change stops where it failed.
  if (!line.empty() && unlinked) LinkTypedName(line);
}

bool SpeciesDictionary::UnlinkName(const std::string& name) {
  if (name.empty()) return true;
  bool found = false;
  const platform::IoResult r = c_.dictionary.LinkName(name, true, &found);
  if (!r.ok()) c_.dictionary.error_code = r.code();
  return r.ok();
}

uint8_t SpeciesDictionary::AskDeletion() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  base::State& st = c_.state;
  ui::Window ask(ui, kAskX1, kAskY1, kAskX2, kAskY2, true);
  if (!ask.opened()) {
    ui.ShowNoMemory();
    ui.TakeKey();
    return 0;
  }
  const std::string ask_title = ui.texts().Text(base::text::kNoteTitle);
  ui.DrawTitle(kAskX1, kAskY1, kAskX2, ask_title, true, colour::kLightRed);
  const Screen mode = st.ScreenMode;
  st.ScreenMode = Screen::kConfirmDelete;
  g.SetColor(colour::kBlack);
  g.OutTextXY(230, 215, ui.texts().Text(base::text::kPleaseConfirm));
  g.OutTextXY(230, 235, ui.texts().Text(base::text::kDeleteThisEntry));
  ui.Tone(1500, 100);
  const uint8_t answer = ui.WaitAnswer(true, 200, 250, kAskX1, kAskY1, kAskX2, ask_title, colour::kLightRed);
  st.ScreenMode = mode;
  return answer;
}

void SpeciesDictionary::LinkTypedName(const std::string& line) {
  store::Dictionary& d = c_.dictionary;
  bool found = false;
  const platform::IoResult r = d.LinkName(line, false, &found);
  if (found) return;
  if (!r.ok()) {
    c_.ui.ShowError(ui::IoErrorText(r.code()));
    return;
  }
  // A name the dictionary does not have yet may be added to the group.
  DimTitle(Title::kSynonymGroup);
  std::string before, after;
  AskPosition(&before, &after);
  const uint8_t answer = AddQuestion(before, after, d.cursor.key, Question::kWithNeighbours);
  if (base::InSet(c_.state.YesSet, answer)) AddWithGenus(line, 1);
  DrawLineTitle();
}

// ---- The questions ----

uint8_t SpeciesDictionary::AddQuestion(const std::string& before, const std::string& after, const std::string& added,
                                       Question question) {
  const bool with_position = question == Question::kWithNeighbours;
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const auto cut = [](const std::string& s) { return s.substr(0, store::kMaxKey); };
  const ui::ScreenScope scope(ui, with_position ? screen::kDictionaryQuestion : screen::kGenusQuestion);
  uint8_t answer = 0;
  {
    ui::Window window(ui, kAskX1, kAskY1, kAskX2, kAskY2, true);
    if (!window.opened()) {
      ui.ShowNoMemory();
    } else {
      const std::string title = ui.texts().Text(base::text::kNoteTitle);
      ui.DrawTitle(kAskX1, kAskY1, kAskX2, title, true, colour::kLightRed);
      g.SetColor(colour::kBlack);
      if (with_position) {
        g.OutTextXY(230, 215, ui.texts().Text(base::text::kPleaseConfirm));
        g.OutTextXY(230, 235, ui.texts().Text(text::kAddNewName));
      } else {
        g.OutTextXY(210, 220, ui.texts().Text(text::kAddGenusAlone));
      }
      ui::Window buttons = ui.AskYesNo(200, 250);
      ui.Tone(1500, 100);
      for (;;) {
        uint8_t k = ui.WaitKey(true).key;
        if (k == key::kClick) {
          const uint8_t button = ui.YesNoClick(200, 250);
          if (button != 0) {
            k = button;
          } else {
            k = ui.MouseKeyBar(k);
            if (k == key::kClick) continue;
          }
        }
        if (k == key::kF1) {
          ui.DrawTitle(kAskX1, kAskY1, kAskX2, title, false, colour::kLightRed);
          ui.ShowInfoScreen();
          ui.DrawTitle(kAskX1, kAskY1, kAskX2, title, true, colour::kLightRed);
          continue;
        }
        if (k == key::kF2) {
          if (with_position) {
            NeighboursView(cut(before), cut(after), cut(added));
          } else {
            ui.ErrorBeep();
          }
          ui.DrawTitle(kAskX1, kAskY1, kAskX2, title, true, colour::kLightRed);
          continue;
        }
        answer = k;
        break;
      }
    }
  }
  return answer;
}

void SpeciesDictionary::NeighboursView(const std::string& before, const std::string& after,
                                       const std::string& added) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const int w = static_cast<int>(std::max({before.size(), after.size(), added.size(), size_t{20}}));
  const int x2 = 220 + 8 * w;
  ui::Window window(ui, 200, 285, x2, 355, true);
  if (!window.opened()) {
    ui.ShowNoMemory();
    return;
  }
  ui.DrawTitle(200, 285, x2, ui.texts().Text(text::kNeighbours), true, colour::kLightRed);
  g.SetColor(colour::kBlack);
  g.OutTextXY(210, 310, store::DisplayForm(before));
  g.SetColor(colour::kLightGreen);
  g.OutTextXY(210, 325, store::DisplayForm(added));
  g.SetColor(colour::kBlack);
  g.OutTextXY(210, 340, store::DisplayForm(after));
  (void)ui.WaitKey(true);  // any key closes it
  ui.TakeKey();
}

}  // namespace spx::dictionary
