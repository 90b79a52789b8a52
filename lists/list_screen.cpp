#include "lists/list_screen.h"

#include <algorithm>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "lists/list_texts.h"
#include "lists/lists_screens.h"
#include "ui/collection_windows.h"
#include "ui/dialog_frame.h"
#include "ui/plant_header.h"

namespace spx::lists {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using base::Screen;
using platform::IoResult;

constexpr int kLines = 20;
constexpr int kX1 = 102, kY1 = 30, kX2 = 533;
// The list's windows, each within what one saved screen area can hold: two
// strips of shadow, the body and the title bar.
constexpr ui::Rect kBottomShadow{102, 346, 533, 350}, kRightShadow{529, 30, 533, 350};
constexpr ui::Rect kBody{102, 50, 533, 350}, kTitleBar{102, 30, 533, 50};
// A line's columns: the plant number, genus, species and pot.
constexpr int kNumberX = 111, kGenusX = 151, kSpeciesX = 316, kPotX = 497;
constexpr ui::ListLayout kList{.rows = kLines,
                               .ground = {108, 80, 520, 340},
                               .pitch = 13,
                               .band_x1 = 108,
                               .band_x2 = 520,
                               .band_y0 = 67,
                               .band_height = 13,
                               .text_x = kNumberX,
                               .text_y0 = 70,
                               .click = {114, 84, 522, 342},
                               .click_y0 = 70,
                               .click_pitch = 13};
constexpr ui::ScrollBarLayout kScrollBar{.outline = {521, 80, 531, 340},
                                         .button_x1 = 522,
                                         .button_x2 = 531,
                                         .track_x1 = 522,
                                         .track_x2 = 530,
                                         .top = 81,
                                         .bottom = 339,
                                         .arrow_height = 6,
                                         .thumb_travel = 197};
// The repeat rate of a button held on the scroll bar, as on the browse screen.
constexpr uint32_t kRepeatMs = 100;

// The pattern as the status line shows it: each name up to its first '*'.
store::PlantRecord Shown(const store::PlantRecord& pattern) {
  store::PlantRecord p = pattern;
  for (auto* name : {&p.NAME, &p.SPEC}) {
    const std::string s = name->str();
    const size_t star = s.find('*');
    if (star != std::string::npos) *name = s.substr(0, star);
  }
  return p;
}

}  // namespace

ListScreen::ListScreen(ListContext context)
    : c_(context), view_(context.ui.g(), kList, ui::ListKeys::kClamping, 0), bar_(context.ui.g(), kScrollBar) {
  selection.Reset();
}

ui::ListView& ListScreen::View() {
  view_.SetCount(c_.list.count());
  return view_;
}

ui::AfterFeature ListScreen::OnBrowseKey(uint8_t) {
  OpenListScreen();
  return ui::AfterFeature::kRedrawMap;
}

// ---- Entry and the list file ----

void ListScreen::OpenListScreen() {
  base::State& st = c_.state;
  ui::Ui& ui = c_.ui;
  st.ScreenMode = screen::kListScreen;
  const int16_t saved_index = st.CurrentIndex;
  // The list goes on every way out, a stop in the middle of it too.
  struct RemoveList {
    store::ListFile& list;
    ~RemoveList() { list.Remove(); }
  } remove_list{c_.list};
  view_.SetPosition({});
  selection.negate.fill(false);
  c_.card.HideMarker();
  if (const IoResult r = c_.list.Create(); !r.ok()) {
    ui.ShowError(ui::IoErrorText(r.code()));
  } else {
    selection.Reset();
    if (BuildList().ok()) {
      c_.card.ShowMarker(selection.pattern, false);
      ui.ShowKeyBar(true);
      if (OpenWindows()) {
        marked_ = c_.list.count();
        full_redraw_card_ = false;
        ListKeys();
        view_.Unhighlight();
        CloseWindows();
      } else {
        ui.ShowNoMemory();
      }
    }
    c_.card.HideMarker();
  }
  c_.list.Remove();
  st.CurrentIndex = saved_index;
  if (!ui::ReadCurrentRecord(ui, c_.collection, c_.state).ok()) ui.ShowError(ui::IoErrorText(152));
  c_.card.ForgetShownLayout();
  st.ScreenMode = Screen::kBrowse;
  ui.ShowKeyBar(true);  // the browse screen's labels, on a clean panel
  ui.TakeKey();
}

void ListScreen::ListKeys() {
  uint8_t last = key::kEnter;  // the first pass draws everything
  for (;;) {
    Redraw(last);
    // A button held on the scroll bar repeats; elsewhere a click is
    // over when the button is let go.
    const ui::KeyEvent e = c_.ui.WaitKey(!scroll_held_);
    uint8_t k = e.key;
    scroll_held_ = false;
    if (e.click() && !Click(e, k)) {
      last = 0;
      continue;
    }
    last = k;
    if (const ui::ListStep step = View().Key(k); step.taken) {
      Refuse(step.beeps);
      continue;
    }
    if (ListKey(k)) return;
    // The list may have changed under the highlight; an empty one
    // refuses every key.
    Refuse(View().Clamp(last));
  }
}

bool ListScreen::ListKey(uint8_t k) {
  ui::Ui& ui = c_.ui;
  switch (k) {
    case key::kEsc: return true;
    case key::kEnter:
    case key::kF6: return !EntryPicture();
    case key::kSpace: ToggleMark(); return false;
    case key::kF1:
      DrawTitle(false);
      ui.ShowInfoScreen();
      DrawTitle(true);
      return false;
    case key::kF2:
      if (marked_ == 0) {
        Refuse();
      } else {
        Print();
      }
      return false;
    case key::kF3: return !NewSelection();
    case key::kF4:
      if (marked_ == 0) {
        ui.ShowNotice(ui.texts().Text(text::kNothingMarked));
      } else if (!hooks.export_marked) {
        Refuse();
      } else {
        CloseWindows();
        hooks.export_marked();
        return !OpenWindows();
      }
      return false;
    case key::kF5: UnmarkAll(); return false;
    case key::kF7: Information(); return false;
    case key::kF8: PictureSequence(); return false;
    case key::kF9:
      if (marked_ == 0) {
        ui.ShowNotice(ui.texts().Text(text::kNothingMarked));
      } else if (!hooks.flowering_chart) {
        Refuse();
      } else {
        DrawTitle(false);
        hooks.flowering_chart();
        ui.ShowKeyBar(true);
        DrawTitle(true);
      }
      return false;
    default: Refuse(); return false;
  }
}

bool ListScreen::EntryPicture() {
  if (!hooks.picture_viewer) {
    Refuse();
    return true;
  }
  store::PlantRecord entry;
  if (!c_.list.Read(View().entry(), &entry).ok()) return true;
  std::vector<store::PlantRecord> all;
  if (c_.collection.ReadAll(&all).ok()) {
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].InfoNumber() == entry.InfoNumber()) {
        c_.state.CurrentIndex = static_cast<int16_t>(i);
        c_.collection.set_current(all[i]);
        break;
      }
  }
  CloseWindows();
  hooks.picture_viewer(false, 1);
  return OpenWindows();
}

IoResult ListScreen::BuildList() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  ui::DialogFrame window(ui, {.window = ui::kMessageWindow});
  if (!window.opened()) return platform::io::kNotEnoughMemory;
  g.SetColor(colour::kBlack);
  g.OutTextXY(240, 210, ui.texts().Text(text::kBuildingList));
  IoResult r = c_.list.Create();
  std::vector<store::PlantRecord> all, chosen;
  if (r.ok()) r = c_.collection.ReadAll(&all);
  if (r.ok()) {
    g.SetFillStyle(1, colour::kWhite);
    g.Bar(220, 230, 380, 240);
    g.SetFillStyle(1, colour::kBlack);
    const int n = static_cast<int>(all.size());
    int drawn = 0;
    for (int j = 1; j <= n; ++j) {
      store::PlantRecord& p = all[static_cast<size_t>(j - 1)];
      const int width = j * 160 / n;
      if (width != drawn) {
        g.Bar(220, 230, 220 + width, 240);
        drawn = width;
      }
      if (!store::Selected(selection, p, c_.info)) continue;
      store::ListFile::SetMark(p, true);
      chosen.push_back(p);
    }
    r = c_.list.Append(chosen);
  }
  marked_ = c_.list.count();
  window.Close();
  if (!r.ok()) ui.ShowError(ui::IoErrorText(r.code()));
  return r;
}

// ---- The windows ----

bool ListScreen::OpenWindows() {
  ui::Graphics& g = c_.ui.g();
  windows_.clear();
  windows_.reserve(4);
  for (const ui::Rect& r : {kBottomShadow, kRightShadow, kBody, kTitleBar}) {
    windows_.emplace_back(c_.ui, r.x1, r.y1, r.x2, r.y2, false);
    if (!windows_.back().opened()) {
      CloseWindows();
      return false;
    }
  }
  // The strips are the list's shadow.
  g.SetFillStyle(1, colour::kDarkGrey);
  g.Bar(106, 346, 533, 350);
  g.Bar(529, 34, 533, 350);
  DrawTitle(true);
  bar_.DrawFrame();
  view_.DropHighlight();
  return true;
}

void ListScreen::CloseWindows() {
  view_.Unhighlight();
  while (!windows_.empty()) windows_.pop_back();  // in reverse order of opening
}

void ListScreen::DrawTitle(bool active) {
  c_.ui.DrawTitle(kX1, kY1, kX2, c_.ui.texts().Text(text::kPlantList), active, colour::kRed);
}

void ListScreen::DrawMarkedCount() {
  ui::Graphics& g = c_.ui.g();
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(369, 58, 406, 70);
  g.SetColor(colour::kBlack);
  g.OutTextXY(372, 61, std::to_string(marked_));
}

void ListScreen::DrawLine(const ui::ListRow& row) {
  ui::Graphics& g = c_.ui.g();
  store::PlantRecord r;
  if (row.entry >= c_.list.count() || !c_.list.Read(row.entry, &r).ok()) return;
  const int y = row.text_y;
  g.SetColor(store::ListFile::Marked(r) ? colour::kBlack : colour::kCyan);
  g.OutTextXY(kNumberX, y, base::PadLeft(std::to_string(r.InfoNumber()), 4));
  g.OutTextXY(kGenusX, y, r.NAME.str().substr(0, 20));
  g.OutTextXY(kSpeciesX, y, r.SPEC.str().substr(0, 22));
  g.OutTextXY(kPotX, y, r.SCHALE.str());
  g.SetColor(colour::kBlack);
}

void ListScreen::Redraw(uint8_t k) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  ui::ListView& view = View();
  const int entries = view.count();
  c_.card.DrawStatusLine(Shown(selection.pattern), view.entry(), entries, full_redraw_card_);
  full_redraw_card_ = false;
  view.Unhighlight();
  if (k == key::kSpace) {
    // Only the line that changed: its band first in the list's colour.
    const int row = view.position().row;
    view.FillBand(row, colour::kMagenta);
    DrawLine(view.Row(row));
    DrawMarkedCount();
  } else {
    ui::ListPosition p = view.position();
    p.top = std::max(0, std::min(p.top, entries - kLines));
    view.SetPosition(p);
    DrawMarkedCount();
    view.FillGround();
    g.SetColor(colour::kBlack);
    const base::TextTable& t = ui.texts();
    g.OutTextXY(119, 61, t.Text(text::kListHeadGenus));
    g.OutTextXY(292, 61, t.Text(text::kListHeadSpecies));
    g.OutTextXY(470, 61, t.Text(text::kListHeadPot));
    view.DrawRows([&](const ui::ListRow& row) { DrawLine(row); });
  }
  if (entries > 1) {
    bar_.DrawThumb(view.entry(), entries - 1);
  } else {
    bar_.ClearTrack();
  }
  view.Highlight();
}

// ---- Keys and clicks ----

bool ListScreen::Click(const ui::KeyEvent& e, uint8_t& k) {
  ui::Ui& ui = c_.ui;
  const int x = e.x, y = e.y;
  if (const uint8_t scroll = bar_.KeyAt(x, y); scroll != 0) {
    k = scroll;
    scroll_held_ = true;
    ui.machine().Delay(kRepeatMs);
    return true;
  }
  switch (View().Click(x, y)) {
    case ui::ListClick::kOnHighlight: k = key::kSpace; return true;
    case ui::ListClick::kMoved:
    case ui::ListClick::kNoEntry: return false;
    case ui::ListClick::kMissed: break;
  }
  k = ui.MouseKeyBar(k);
  return k != key::kClick;
}

void ListScreen::ToggleMark() {
  store::PlantRecord r;
  const int index = View().entry();
  if (!c_.list.Read(index, &r).ok()) {
    Refuse();
    return;
  }
  const bool now = !store::ListFile::Marked(r);
  store::ListFile::SetMark(r, now);
  if (const IoResult w = c_.list.Write(index, r); !w.ok()) {
    c_.ui.ShowError(ui::IoErrorText(w.code()));
    return;
  }
  marked_ += now ? 1 : -1;
}

void ListScreen::UnmarkAll() {
  DrawTitle(false);
  UnmarkEntries();
  DrawTitle(true);
}

void ListScreen::UnmarkEntries() {
  ui::Ui& ui = c_.ui;
  ui::DialogFrame window(ui, {.window = ui::kMessageWindow});
  if (!window.opened()) return;
  ui.g().SetColor(colour::kBlack);
  ui.g().OutTextXY(240, 220, ui.texts().Text(base::text::kPleaseWait));
  for (int i = 0; i < c_.list.count(); ++i) {
    store::PlantRecord r;
    if (!c_.list.Read(i, &r).ok()) continue;
    store::ListFile::SetMark(r, false);
    if (const IoResult w = c_.list.Write(i, r); !w.ok()) {
      window.Close();
      ui.ShowError(ui::IoErrorText(w.code()));
      return;
    }
  }
  marked_ = 0;
}

void ListScreen::Information() {
  DrawTitle(false);
  ShowInformation();
  DrawTitle(true);
}

void ListScreen::ShowInformation() {
  ui::Ui& ui = c_.ui;
  ui::DialogFrame window(ui, {.window = {150, 165, 490, 320}, .title = ui.texts().Text(text::kPlantInformation)});
  if (!window.opened()) return;
  store::PlantRecord& r = c_.collection.edit_current();
  if (!c_.list.Read(View().entry(), &r).ok()) return;
  if (!c_.info.ReadInfoRecord(r.InfoNumber()).ok()) return;
  ui::DrawPlantHeader(ui, r, c_.info.info(), c_.families);
  (void)ui.WaitKey(true);  // any key closes it
  ui.TakeKey();
}

bool ListScreen::NewSelection() {
  base::State& st = c_.state;
  ui::Ui& ui = c_.ui;
  CloseWindows();
  if (hooks.filter_form) {
    if (hooks.filter_form(selection).by(key::kEsc)) selection.Reset();
    else selection.Normalise();
  }
  c_.card.HideMarker();
  st.ScreenMode = screen::kListScreen;
  c_.card.ForgetShownLayout();
  if (!full_redraw_card_)
    full_redraw_card_ = c_.card.ShowCard(selection.pattern.KARTE == '*' ? c_.collection.current() : selection.pattern);
  ui.ShowKeyBar(true);
  c_.card.ShowMarker(selection.pattern, false);
  const bool built = BuildList().ok();
  if (!OpenWindows() || !built) return false;
  view_.SetPosition({});
  marked_ = c_.list.count();
  return true;
}

// ---- Printing and the pictures ----

int ListScreen::ChooseFormat() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  base::State& st = c_.state;
  st.ScreenMode = screen::kPrintFormat;
  ui.ShowKeyBar(true);
  ui::DialogFrame window(ui, {.window = {140, 195, 498, 260}, .title = ui.texts().Text(base::text::kSelectionTitle)});
  if (!window.opened()) return -1;
  g.SetColor(colour::kBlack);
  g.OutTextXY(234, 222, ui.texts().Text(text::kPrintFormat));
  const std::string labels = ui.texts().Text(text::kFormatLabels) + ui.texts().Text(text::kFormatLabelsRest);
  int chosen = print_format;
  for (;;) {
    for (int i = 0; i < 4; ++i) ui.DrawBevel(146 + 88 * i, 236, 226 + 88 * i, 253, i == chosen);
    g.SetColor(colour::kBlack);
    g.OutTextXY(150, 241, labels);
    g.SetColor(colour::kLightGreen);
    g.OutTextXY(150 + 88 * chosen, 241, labels.substr(static_cast<size_t>(11 * chosen), 9));
    g.SetColor(colour::kBlack);
    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click()) {
      if (e.y >= 231 && e.y <= 252 && e.x >= 149 && e.x <= 489) {
        const int box = std::min((e.x - 140) / 88, 3);
        if (box == chosen) return chosen;
        chosen = box;
        continue;
      }
      k = ui.MouseKeyBar(k);
      if (k == key::kClick) continue;
    }
    switch (k) {
      case key::kLeft: chosen = (chosen + 3) % 4; break;
      case key::kRight: chosen = (chosen + 1) % 4; break;
      case key::kEnter: return chosen;
      case key::kEsc: return -1;
      case key::kF1: window.ShowInfoScreen(); break;
      default: Refuse(); break;
    }
  }
}

void ListScreen::Print() {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  DrawTitle(false);
  const auto done = [&] {
    st.ScreenMode = screen::kListScreen;
    ui.ShowKeyBar(true);
    ui.TakeKey();
    DrawTitle(true);
  };
  const int format = ChooseFormat();
  if (format < 0) return done();
  print_format = format;
  if (!c_.jump_index.valid && format != 3) {
    // Groups follow the order: an unsorted collection is printed on request.
    st.ScreenMode = screen::kPrintQuestion;
    ui.ShowKeyBar(true);
    ui::DialogFrame ask(ui, {.window = {200, 185, 405, 250},
                             .title = ui.texts().Text(base::text::kNoteTitle),
                             .title_colour = colour::kLightRed});
    if (!ask.opened()) return done();
    ui.g().SetColor(colour::kBlack);
    ui.g().OutTextXY(210, 210, ui.texts().Text(text::kNotSorted));
    ui.g().OutTextXY(210, 230, ui.texts().Text(text::kPrintAnyway));
    ui.Tone(800, 200);
    const uint8_t answer = ask.WaitYesNo(200, 250);
    ask.Close();
    if (!base::InSet(st.YesSet, answer)) return done();
  }
  if (!hooks.print) {
    Refuse();
    return done();
  }
  st.ScreenMode = base::Screen::kPrinting;
  const std::string margin = base::CharStr(' ', std::min<int>(c_.config.LeftMargin, 99));
  if (format < 3) {
    hooks.print(format, margin, 0);
  } else if (selection.cd_digit == '*') {
    ui.ShowNotice(ui.texts().Text(text::kNoCdChosen));
  } else {
    // Every plant of that CD, all marked.
    const uint8_t digit = selection.cd_digit;
    const bool first_flowering = selection.first_flowering;
    selection.Reset();
    selection.negate.fill(false);
    selection.cd_digit = digit;
    selection.first_flowering = first_flowering;
    if (BuildList().ok()) {
      view_.SetPosition({});
      Redraw(key::kEnter);
      hooks.print(3, margin, digit);
    }
  }
  done();
}

void ListScreen::PictureSequence() {
  ui::Ui& ui = c_.ui;
  if (c_.config.PictureExt.str() == ".PCD" && selection.cd_digit == '*') {
    ui.ShowNotice(ui.texts().Text(text::kNoCdChosen));
    return;
  }
  if (marked_ == 0) {
    ui.ShowNotice(ui.texts().Text(text::kNothingMarked));
    return;
  }
  if (!hooks.picture_viewer) {
    Refuse();
    return;
  }
  uint8_t delay = '1';
  {
    const ui::ScreenScope asking(ui, screen::kSlideDelay, screen::kListScreen);
    ui::DialogFrame window(ui, {.window = ui::kMessageWindow});
    if (window.opened()) {
      ui.g().SetColor(colour::kBlack);
      ui.g().OutTextXY(260, 210, ui.texts().Text(text::kDelay));
      for (;;) {
        const uint8_t k = ui.WaitKey(true).key;
        if (k >= '0' && k <= '6') {
          delay = k;
          ui.g().OutTextXY(257, 232, std::string(1, static_cast<char>(k)) + "0" + ui.texts().Text(text::kSeconds));
          ui.machine().Delay(1000);
          break;
        }
        if (k == key::kEnter || k == key::kEsc) break;
        if (k == key::kF1) {
          ui.ShowInfoScreen();
          continue;
        }
        Refuse();
      }
    }
  }
  CloseWindows();
  hooks.picture_viewer(true, static_cast<uint8_t>(delay - '0'));
  (void)OpenWindows();  // without memory the list stays closed until the next key redraws it
}

}  // namespace spx::lists
