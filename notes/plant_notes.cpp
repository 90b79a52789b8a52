// The information window, the notes window and its two sub-editors. The
// decisions of each key are in NoteLines, CalendarCursor and PhotoNumbers;
// here they meet the screen, the mouse and the info file.
#include "notes/plant_notes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/text_utils.h"
#include "base/texts.h"
#include "notes/calendar.h"
#include "notes/note_lines.h"
#include "notes/notes_screens.h"
#include "notes/notes_texts.h"
#include "notes/photo_numbers.h"
#include "ui/dialog_frame.h"
#include "ui/plant_header.h"
#include "ui/family_list.h"

namespace spx::notes {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using base::Screen;

constexpr int kX1 = 150, kX2 = 490;
constexpr int kInformationY1 = 118, kNotesY1 = 165, kY2 = 320;
constexpr int kTitleColour = colour::kRed;
// A pause after a refused Up and after a click on a year button, so that a
// held button does not race.
constexpr uint32_t kPauseMs = 200;

bool IsDigit(uint8_t k) { return k >= '0' && k <= '9'; }

// The keys the information window hands back to the browse screen as they
// are: they find or show plants there.
bool HandedBackAsIs(uint8_t k) {
  return k == key::kEnter || k == key::kSpace || k == '#' || IsDigit(k) || (k >= 65 && k <= 122);
}

void Beeps(ui::Ui& ui, const ui::FormStep& step) {
  for (int i = 0; i < step.beeps; ++i) ui.ErrorBeep();
}

// A click on the key bar, where only help and leaving mean anything.
uint8_t HelpOrLeaveClick(ui::Ui& ui) {
  const uint8_t k = ui.MouseKeyBar(key::kClick);
  return k == key::kF1 || k == key::kEsc ? k : key::kClick;
}

}  // namespace

ui::AfterFeature PlantNotes::OnBrowseKey(uint8_t) {
  const uint8_t hand_over = InformationWindow();
  return hand_over != 0 ? ui::AfterFeature::HandOver(hand_over) : ui::AfterFeature::kShowRecord;
}

// ------------------------------------------------------ information window

void PlantNotes::ShowTimeStamp() {
  platform::FileTime time;
  if (!c_.ui.machine().files.GetFTime(c_.collection.file(), &time).ok()) return;
  const std::string stamp = ui::TimeStampText(time, c_.state.DateFormatLetter);
  if (stamp.empty()) return;
  ui::Graphics& g = c_.ui.g();
  const std::string line = c_.ui.texts().Text(text::kLastChanged) + stamp;
  // The English stamp with its AM/PM is longer than the German one.
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(306, 147, std::clamp(167 + g.TextWidth(line), 462, kX2 - 4), 160);
  g.SetColor(colour::kBlack);
  g.OutTextXY(165, 150, line);
}

void PlantNotes::ShowDictionarySize() {
  if (!dictionary_available.Or(false) || !dictionary_size) return;
  ui::Graphics& g = c_.ui.g();
  const base::TextTable& t = c_.ui.texts();
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(306, 167, 342, 180);
  g.SetColor(colour::kBlack);
  g.OutTextXY(165, 170,
              t.Text(text::kDictionarySize) + base::PadRight(std::to_string(dictionary_size()), 4) +
                  t.Text(text::kNames));
}

void PlantNotes::RecordTodaysFlowering(uint16_t number) {
  const platform::DateTime& today = c_.state.Today;
  store::InfoFields& info = c_.info.edit_info();
  if (store::BloomIndex(today.year, today.month) < 0) {
    // Today lies past the years an info record holds.
    c_.ui.ErrorBeep();
    return;
  }
  info.ToggleBloomBit(today.year, today.month);
  if (!c_.info.WriteInfoRecord(number).ok()) {
    // The window shows what the file holds.
    info.ToggleBloomBit(today.year, today.month);
    c_.ui.ShowError(c_.ui.texts().Text(text::kInfoFileError));
  }
}

uint8_t PlantNotes::InformationWindow() {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  ui::Graphics& g = ui.g();
  const base::TextTable& t = ui.texts();
  const Screen saved_screen = st.ScreenMode;
  uint8_t hand_over = 0;
  {
    ui::DialogFrame window(ui, {.window = {kX1, kInformationY1, kX2, kY2},
                                .title = t.Text(text::kPlantInformation),
                                .title_colour = kTitleColour});
    if (!window.opened()) {
      ui.TakeKey();
      return 0;
    }
    st.ScreenMode = screen::kPlantInformation;
    ui.ShowKeyBar(true);
    ShowTimeStamp();
    ShowDictionarySize();

    const uint16_t number = c_.collection.current().InfoNumber();
    if (!c_.info.ReadInfoRecord(number).ok()) {
      ui.ShowError(t.Text(text::kInfoFileError));
    } else {
      g.SetColor(colour::kBlack);
      g.Line(152, 190, 488, 190);
      ui::DrawPlantHeader(ui, c_.collection.current(), c_.info.info(), c_.families);
      hand_over = CalendarKeys(window, number);
    }
  }
  st.ScreenMode = saved_screen;
  ui.ShowKeyBar(true);
  // The key handed back goes on as typed, by the caller.
  ui.TakeKey();
  return hand_over;
}

uint8_t PlantNotes::CalendarKeys(ui::DialogFrame& window, uint16_t number) {
  ui::Ui& ui = c_.ui;
  ui::DialogFrame calendar(ui, CalendarDialog(ui));
  if (calendar.opened()) DrawCalendarHeads(ui);
  CalendarCursor grid(CalendarEndFor(c_.state.Today));
  bool leave = !calendar.opened();
  uint8_t hand_over = 0;
  while (!leave) {
    DrawCalendarGrid(ui, c_.info.info(), grid.top(), std::nullopt);
    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click()) {
      // The year buttons page the calendar; a held one does not race.
      if (OnYearBackButton(e.x, e.y) || OnYearOnButton(e.x, e.y)) {
        k = OnYearBackButton(e.x, e.y) ? key::kPgUp : key::kPgDn;
        ui.machine().Delay(kPauseMs);
      } else {
        k = ui.MouseScroll(k);
        if (k == key::kClick) k = ui.MouseKeyBar(k);
      }
    }
    if (HandedBackAsIs(k)) return k;
    hand_over = CalendarKey(k, &grid, number, window, calendar, &leave);
    if (hand_over != 0) leave = true;
  }
  return hand_over;
}

uint8_t PlantNotes::CalendarKey(uint8_t k, CalendarCursor* grid, uint16_t number, ui::DialogFrame& window,
                                ui::DialogFrame& calendar, bool* leave) {
  ui::Ui& ui = c_.ui;
  const base::State& st = c_.state;
  switch (k) {
    case key::kPgUp:
      if (!grid->Back()) ui.ErrorBeep();
      return 0;
    case key::kPgDn:
      if (!grid->On()) ui.ErrorBeep();
      return 0;
    case key::kF10:
      RecordTodaysFlowering(number);
      return 0;
    case key::kUp:
      if (st.CurrentIndex > 0) return k;
      ui.ErrorBeep();
      ui.machine().Delay(kPauseMs);
      return 0;
    case key::kDown:
      if (st.CurrentIndex < st.RecordCount - 1) return k;
      ui.ErrorBeep();
      return 0;
    case key::kF2:
      return key::kEnter;  // the plant's picture
    case key::kF3:
      return key::kF6;  // the search
    case key::kF1:
      window.DrawTitle(false);
      calendar.DrawTitle(false);
      ui.ShowInfoScreen();
      window.DrawTitle(true);
      calendar.DrawTitle(true);
      return 0;
    case key::kEsc:
      *leave = true;
      return 0;
    default:
      ui.ErrorBeep();
      return 0;
  }
}

// ------------------------------------------------------------ notes window

uint8_t PlantNotes::NotesWindow() {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  const base::TextTable& t = ui.texts();
  store::InfoFields& info = c_.info.edit_info();
  const Screen saved_screen = st.ScreenMode;
  uint8_t leave_with = 0;
  {
    ui::DialogFrame window(ui, {.window = {kX1, kNotesY1, kX2, kY2},
                                .title = t.Text(text::kPlantInformation),
                                .title_colour = kTitleColour});
    if (!window.opened()) {
      ui.TakeKey();
      return 0;
    }
    st.ScreenMode = screen::kNotes;
    ui.ShowKeyBar(true);
    const uint16_t number = c_.collection.current().InfoNumber();
    if (!c_.info.ReadInfoRecord(number).ok()) {
      ui.ShowError(t.Text(text::kInfoFileError));
      window.Close();
      st.ScreenMode = saved_screen;
      ui.ShowKeyBar(true);
      ui.TakeKey();
      return 0;
    }
    ui::DrawPlantHeader(ui, c_.collection.current(), info, c_.families);
    NoteLines lines(info);
    // A cursor of the caller's lies under this window; it is not ours to erase.
    ui.ForgetCursor();
    leave_with = NotesKeys(window, &lines);
    lines.StoreInto(info);
    if (!c_.info.WriteInfoRecord(number).ok()) ui.ShowError(t.Text(text::kInfoFileError));
    ui.DrawCursor(152 + 8 * lines.column(), 222 + 20 * lines.line(), colour::kBlack, colour::kWhite,
                  false);
  }
  st.ScreenMode = saved_screen;
  ui.ShowKeyBar(true);
  ui.TakeKey();
  return leave_with;
}

void PlantNotes::DrawNotes(NoteLines& lines, int* shown_line) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  if (c_.state.InsertMode) {
    // Yellow, as the red of the title would hide a red mark.
    g.SetColor(colour::kYellow);
    g.OutTextXY(440, 175, ui.texts().Text(base::text::kInsertMark));
  } else {
    g.SetFillStyle(1, kTitleColour);
    g.Bar(440, 170, 472, 186);
  }
  if (lines.redraw()) {
    ui::DrawNoteLine(ui, lines.line(), lines.text(lines.line()), colour::kWhite);
    lines.Redrawn();
  }
  const bool line_changed = lines.line() != *shown_line;
  if (line_changed) {
    ui::DrawNoteLine(ui, *shown_line, lines.text(*shown_line), colour::kMagenta);
    ui::DrawNoteLine(ui, lines.line(), lines.text(lines.line()), colour::kWhite);
    *shown_line = lines.line();
  }
  ui.DrawCursor(152 + 8 * lines.column(), 222 + 20 * lines.line(), colour::kBlack,
                line_changed ? colour::kMagenta : colour::kWhite, true);
}

uint8_t PlantNotes::NotesKeys(ui::DialogFrame& window, NoteLines* lines) {
  ui::Ui& ui = c_.ui;
  int shown_line = lines->line();
  for (;;) {
    DrawNotes(*lines, &shown_line);
    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click()) {
      const int x = e.x, y = e.y;
      if (lines->Click(x, y)) continue;
      // The picture numbers and the family, then the scroll arrows as pages.
      if (y >= 198 && y <= 209 && x >= 415 && x <= 480) {
        k = key::kF3;
      } else if (y >= 218 && y <= 229 && x >= 235 && x <= 351) {
        k = key::kF4;
      } else {
        k = ui.MouseScroll(k);
        if (k == key::kUp) k = key::kPgUp;
        if (k == key::kDown) k = key::kPgDn;
        if (k == key::kClick) k = ui.MouseKeyBar(k);
      }
      if (k == key::kClick) {
        ui.ErrorBeep();
        continue;
      }
    }
    const ui::FormStep step = lines->Key(k, c_.state.InsertMode);
    Beeps(ui, step);
    if (step.outcome != ui::FormOutcome::kOther) continue;
    if (const std::optional<uint8_t> leave_with = NotesKey(k, window)) return *leave_with;
  }
}

std::optional<uint8_t> PlantNotes::NotesKey(uint8_t k, ui::DialogFrame& window) {
  ui::Ui& ui = c_.ui;
  store::InfoFields& info = c_.info.edit_info();
  switch (k) {
    case key::kF1:
      window.ShowInfoScreen();
      return std::nullopt;
    case key::kF2:
      FlowerCalendar();
      return std::nullopt;
    case key::kF3:
      PictureNumberEntry();
      ui::DrawPhotoNumbers(ui, info);
      return std::nullopt;
    case key::kF4: {
      uint8_t family = info.FamilyNumber;
      if (ui::ChooseFamily(ui, c_.families, family)) info.FamilyNumber = family;
      ui::DrawFamily(ui, info, c_.families);
      return std::nullopt;
    }
    case key::kPgUp:
    case key::kShiftTab:
      if (c_.state.CurrentIndex > 0) return key::kPgUp;
      ui.ErrorBeep();
      return std::nullopt;
    case key::kPgDn:
    case key::kTab:
      return key::kPgDn;
    case key::kEsc:
      return 0;
    default:
      ui.ErrorBeep();
      return std::nullopt;
  }
}

void PlantNotes::FlowerCalendar() {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  store::InfoFields& info = c_.info.edit_info();
  const Screen saved_screen = st.ScreenMode;
  {
    ui::DialogFrame window(ui, CalendarDialog(ui));
    if (!window.opened()) return;
    DrawCalendarHeads(ui);
    st.ScreenMode = screen::kFloweringCalendar;
    CalendarCursor cursor(CalendarEndFor(st.Today));
    for (bool leave = false; !leave;) {
      DrawCalendarGrid(ui, info, cursor.top(), CalendarCell{cursor.row(), cursor.month()});
      const ui::KeyEvent e = ui.WaitKey(true);
      uint8_t k = e.key;
      if (e.click()) {
        const int x = e.x, y = e.y;
        if (const std::optional<CalendarCell> cell = CalendarCellAt(x, y)) {
          if (cell->row == cursor.row() && cell->month == cursor.month()) {
            k = key::kEnter;
          } else {
            if (!cursor.Select(cell->row, cell->month)) ui.ErrorBeep();
            continue;
          }
        } else if (OnYearBackButton(x, y)) {
          k = key::kUp;
        } else if (OnYearOnButton(x, y)) {
          k = key::kDown;
        } else {
          k = HelpOrLeaveClick(ui);
        }
      }
      bool moved = true;
      switch (k) {
        case key::kEnter:
          info.ToggleBloomBit(cursor.year(), cursor.month());
          break;
        case key::kUp:
          moved = cursor.Up();
          break;
        case key::kDown:
          moved = cursor.Down();
          break;
        case key::kLeft:
          moved = cursor.Left();
          break;
        case key::kRight:
          moved = cursor.Right();
          break;
        case key::kF1:
          ui.ShowInfoScreen();
          break;
        case key::kEsc:
          leave = true;
          break;
        default:
          moved = false;
          break;
      }
      if (!moved) ui.ErrorBeep();
    }
  }
  st.ScreenMode = saved_screen;
  ui.TakeKey();
}

void PlantNotes::PictureNumberEntry() {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  ui::Graphics& g = ui.g();
  store::InfoFields& info = c_.info.edit_info();
  const Screen saved_screen = st.ScreenMode;
  st.ScreenMode = screen::kPhotoNumbers;
  PhotoNumbers entry(info.CD_NR, info.BILD_NR);
  while (entry.step() != PhotoNumbers::Step::kDone) {
    const bool on_cd = entry.step() == PhotoNumbers::Step::kCd;
    g.SetFillStyle(1, on_cd ? colour::kWhite : colour::kMagenta);
    g.Bar(414, 197, 425, 210);
    g.SetColor(colour::kBlack);
    g.OutTextXY(416, 200, std::to_string(entry.cd()));
    if (!on_cd) {
      g.SetFillStyle(1, colour::kWhite);
      g.Bar(445, 197, 481, 210);
      g.SetColor(colour::kBlack);
      g.OutTextXY(448, 200, entry.picture_text());
    }
    uint8_t k = ui.WaitKey(true).key;
    if (k == key::kClick) k = HelpOrLeaveClick(ui);
    const ui::FormStep step = entry.Key(k);
    Beeps(ui, step);
    if (step.outcome != ui::FormOutcome::kOther) continue;
    if (k == key::kF1) {
      ui.ShowInfoScreen();
    } else {
      ui.ErrorBeep();
    }
  }
  info.CD_NR = entry.cd();
  info.BILD_NR = entry.picture();
  st.ScreenMode = saved_screen;
  ui.TakeKey();
}

}  // namespace spx::notes
