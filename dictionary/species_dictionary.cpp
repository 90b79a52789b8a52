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
constexpr int kRows = 12;                 // rows 1..12 below the accepted name
constexpr int kLastSlot = store::kSynonymSlots - 1;
constexpr int kListX = 114, kListY = 170, kLineHeight = 15;
constexpr int kBandX1 = 110, kBandX2 = 540, kBandY = 166;
constexpr int kBarX1 = 542, kBarX2 = 550;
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
  top_ = 0;
  row_ = std::max(own_, 0);
  while (row_ > kRows) {
    top_ += kRows;
    row_ -= kRows;
  }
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
  g.SetColor(colour::kBlack);
  g.Rectangle(541, 166, 551, 361);
  ui.DrawBevel(kBarX1, 167, kBarX2, 177, false);
  ui.DrawBevel(kBarX1, 178, kBarX2, 188, false);
  ui.DrawBevel(kBarX1, 339, kBarX2, 349, false);
  ui.DrawBevel(kBarX1, 350, kBarX2, 360, false);
  g.SetColor(colour::kBlack);
  g.SetFillStyle(1, colour::kBlack);
  g.FillPoly({{546, 169}, {543, 175}, {549, 175}});
  g.FillPoly({{546, 180}, {543, 186}, {549, 186}});
  g.FillPoly({{546, 347}, {543, 341}, {549, 341}});
  g.FillPoly({{546, 358}, {543, 352}, {549, 352}});
  g.SetColor(colour::kLightGreen);
  g.OutTextXY(30, 170, ui.texts().Text(text::kAccepted));
  g.SetColor(colour::kBlack);
  g.OutTextXY(30, 185, ui.texts().Text(text::kSynonyms));
}

void SpeciesDictionary::Highlight() {
  ui::Graphics& g = c_.ui.g();
  const int y1 = kBandY + kLineHeight * row_, y2 = y1 + kLineHeight;
  band_.assign(ui::Graphics::ImageSize(kBandX1, y1, kBandX2, y2), 0);
  g.GetImage(kBandX1, y1, kBandX2, y2, band_.data());
  band_row_ = row_;
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(kBandX1, y1, kBandX2, y2);
  g.PutImage(kBandX1, y1, band_.data(), ui::kXorPut);
}

void SpeciesDictionary::Unhighlight() {
  if (band_row_ < 0) return;
  c_.ui.g().PutImage(kBandX1, kBandY + kLineHeight * band_row_, band_.data(), ui::kCopyPut);
  band_row_ = -1;
}

void SpeciesDictionary::DrawList() {
  ui::Graphics& g = c_.ui.g();
  band_row_ = -1;
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(kBandX1, kBandY, kBandX2, 361);
  const auto line = [&](int slot, int y) {
    g.SetColor(slot == own_ ? colour::kLightBlue : colour::kBlack);
    g.OutTextXY(kListX, y, slots_[static_cast<size_t>(slot)]);
  };
  line(0, kListY);
  for (int i = 1; i <= kRows && top_ + i <= kLastSlot; ++i) line(top_ + i, kListY + kLineHeight * i);
  g.SetColor(colour::kBlack);
  Highlight();
}

void SpeciesDictionary::DrawThumb() {
  ui::Graphics& g = c_.ui.g();
  g.SetFillStyle(1, colour::kLightGrey);
  g.Bar(kBarX1, 189, kBarX2, 338);
  thumb_y_ = 190 + static_cast<int>(static_cast<double>(top_ + row_) / 40.0 * 139.0);
  c_.ui.DrawBevel(kBarX1, thumb_y_, kBarX2, thumb_y_ + 15, false);
}

void SpeciesDictionary::End() {
  if (last_ > kRows) {
    row_ = kRows;
    top_ = last_ - kRows;
  } else {
    row_ = last_;
    top_ = 0;
  }
}

bool SpeciesDictionary::Click(const ui::KeyEvent& e, uint8_t& k) {
  ui::Ui& ui = c_.ui;
  const int x = e.x, y = e.y;
  if (y >= kY1 && y <= 150 && x >= 21 && x <= 552) {
    k = key::kEnter;
    return true;
  }
  if (y >= 166 && y <= 361 && x >= kListX && x <= 539) {
    const int r = std::min((y - 166) / kLineHeight, kRows);
    const int wanted = r == 0 ? 0 : top_ + r;
    if (r == row_ && wanted == index()) {
      k = key::kF2;
      return true;
    }
    if (r == 0) {
      top_ = 0;  // the accepted name's row is reached with the list at its top
      row_ = 0;
    } else if (wanted > last_) {
      ui.ErrorBeep();
      End();
    } else {
      row_ = r;
    }
    ui.machine().Delay(200);
    return false;
  }
  if (x >= kBarX1 && x <= kBarX2) {
    k = 0;
    if (y >= 167 && y <= 177) k = key::kHome;
    else if (y >= 178 && y <= 188) k = key::kPgUp;
    else if (y >= 339 && y <= 349) k = key::kPgDn;
    else if (y >= 350 && y <= 360) k = key::kEnd;
    else if (y > 188 && y < thumb_y_ + 8) k = key::kUp;
    else if (y >= thumb_y_ + 8 && y <= 338) k = key::kDown;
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
  row_ = 0;
  top_ = 0;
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
      Unhighlight();
      EditGroupLine();
      Highlight();
      refresh_ = true;
      return AfterKey::kStay;
    case key::kF3: Promote(); return AfterKey::kStay;
    case key::kF4: return AfterKey::kLeave;  // the editor enters new plants from here on
    default: MoveKey(k); return AfterKey::kStay;
  }
}

void SpeciesDictionary::MoveKey(uint8_t k) {
  const auto beep = [&] { c_.ui.ErrorBeep(); };
  switch (k) {
    case key::kHome:
      row_ = 0;
      top_ = 0;
      return;
    case key::kEnd: End(); return;
    case key::kUp:
      if (row_ == 1 && top_ > 0) {
        --top_;
      } else if (row_ > 0) {
        --row_;
      } else {
        beep();
      }
      return;
    case key::kDown:
      if (index() >= last_) {
        beep();
      } else if (row_ < kRows) {
        ++row_;
      } else if (top_ + row_ < kLastSlot) {
        ++top_;
      } else {
        beep();
      }
      return;
    case key::kPgUp:
      if (top_ > 11 || (top_ > 0 && row_ == kRows)) {
        top_ = std::max(0, top_ - kRows);
      } else if (top_ > 0 || row_ > 0) {
        top_ = 0;
        row_ = 0;
      } else {
        beep();
      }
      return;
    case key::kPgDn: PageDown(); return;
    default: beep(); return;
  }
}

void SpeciesDictionary::PageDown() {
  if (top_ <= 15) {
    top_ += kRows;
  } else if (row_ > 11) {
    c_.ui.ErrorBeep();
  } else {
    top_ = 29;
    row_ = kRows;
  }
  if (top_ + row_ > last_) {
    c_.ui.ErrorBeep();
    End();
  }
  if (top_ > 0 && row_ == 0) {
    --top_;
    ++row_;
  }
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
      DrawThumb();
      refresh_ = false;
      if (!slots_[static_cast<size_t>(last_)].empty() && last_ < kLastSlot) ++last_;
      const ui::KeyEvent e = ui.WaitKey(true);
      k = e.key;
      if (e.click() && !Click(e, k)) continue;
      after = Key(k);
    }
    Unhighlight();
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
  const int y = kBandY + kLineHeight * row_;
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(kBandX1, y, kBandX2, y + kLineHeight);
  g.SetColor(slot == own_ ? colour::kLightBlue : colour::kBlack);
  g.OutTextXY(kListX, kListY + kLineHeight * row_, line);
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
  const int y = kBandY + kLineHeight * row_;
  int copied = slot;  // Up and Down copy the lines around this one
  uint8_t ended = 0;
  while (ended == 0) {
    DrawLineTitle();
    g.SetFillStyle(1, colour::kWhite);
    g.Bar(kBandX1, y, kBandX2, y + kLineHeight);
    g.SetColor(colour::kBlack);
    g.OutTextXY(kListX, kListY + kLineHeight * row_, line);
    st.CursorPos = static_cast<int>(std::clamp<int>(st.CursorPos, 1, static_cast<int>(line.size()) + 1));
    ui.DrawCursor(106 + 8 * st.CursorPos, 169 + kLineHeight * row_, colour::kBlack, colour::kWhite, true);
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
  const int y = kBandY + kLineHeight * row_;
  if (e.x >= kListX && e.x <= 539 && e.y >= y && e.y <= y + kLineHeight) {
    const int column = (e.x - kListX) / 8 + 1;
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
