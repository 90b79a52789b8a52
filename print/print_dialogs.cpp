#include "print/print_dialogs.h"

#include <array>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "print/print_texts.h"
#include "store/selection.h"
#include "ui/dialog_frame.h"

namespace spx::print {
namespace {

namespace key = base::key;
namespace colour = ui::colour;

constexpr int kTitleColour = colour::kLightRed;
constexpr int kTitleMaxLength = 31;
constexpr int kPictureTextMaxLength = 46;
constexpr int kYearDigits = 4;

bool Inside(const ui::Ui& ui, int x1, int y1, int x2, int y2) {
  return ui.mouse_x >= x1 && ui.mouse_x <= x2 && ui.mouse_y >= y1 && ui.mouse_y <= y2;
}

// A one-line input with the line editor: ends with Enter, Esc or a click
// inside `click` (x1, y1, x2, y2). The text is drawn in `bar`.
struct LineInput {
  std::array<int, 4> bar;
  int bar_colour;
  int text_x, text_y;
  int cursor_erase;
  std::array<int, 4> click;
};

void EditLine(ui::Ui& ui, const LineInput& in, std::string& line, int max_length) {
  ui::Graphics& g = ui.g();
  base::ScreenState& st = ui.state();
  st.CursorPos = static_cast<int>(line.size());
  // The cursor of the window below stays in its saved picture.
  ui.ForgetCursor();
  for (;;) {
    g.SetFillStyle(1, in.bar_colour);
    g.Bar(in.bar[0], in.bar[1], in.bar[2], in.bar[3]);
    g.SetColor(colour::kBlack);
    g.OutTextXY(in.text_x, in.text_y, line);
    ui.DrawCursor(in.text_x + 8 * st.CursorPos, in.text_y, colour::kBlack, in.cursor_erase, true);
    const ui::KeyEvent e = ui.WaitKey(true);
    if (e.click() && Inside(ui, in.click[0], in.click[1], in.click[2], in.click[3])) break;
    const uint8_t k = ui.EditKey(line, max_length, e.key);
    if (k == key::kEnter || k == key::kEsc) break;
  }
  ui.DrawCursor(in.text_x + 8 * st.CursorPos, in.text_y, colour::kBlack, in.cursor_erase, false);
}


constexpr int kLabelX = 184, kLabelFirstY = 172, kLabelLineStep = 18;

// The label sheet question's lines: the layouts with the chosen one
// highlighted, the cut marks and, for a sheet, its first label.
void DrawLabelChoice(ui::Ui& ui, const LabelChoice& c, const std::string& first) {
  constexpr int kX = kLabelX, kFirstY = kLabelFirstY, kLineStep = kLabelLineStep;
  const base::TextTable& t = ui.texts();
  ui::Graphics& g = ui.g();
  const int layout = static_cast<int>(c.layout);
  g.SetFillStyle(1, colour::kLightGrey);
  g.Bar(152, 160, 488, 338);
  for (int i = 0; i < kLabelLayouts; ++i) {
    const int y = kFirstY + kLineStep * i;
    if (i == layout) {
      g.SetFillStyle(1, colour::kWhite);
      g.Bar(kX - 6, y - 4, 482, y + 11);
    }
    g.SetColor(i == layout ? colour::kLightGreen : colour::kBlack);
    g.OutTextXY(kX, y, t.Text(text::LabelLayoutName(i)));
  }
  g.SetColor(colour::kBlack);
  g.OutTextXY(kX, 268, t.Text(text::kCutMarks) + t.Text(c.cut_marks ? text::kYes : text::kNo));
  if (c.layout != LabelLayout::kStrip)
    g.OutTextXY(kX, 288, t.Text(text::kFirstLabel) + first + t.Text(text::kOf) +
                             std::to_string(SheetOf(c.layout).labels()));
  g.OutTextXY(kX, 316, t.Text(text::kGoOnOrCancel));
}

// The year range's two fields, the active one white with the cursor.
void DrawYearFields(ui::Ui& ui, const std::array<std::string, 2>& fields, size_t active, size_t cursor) {
  constexpr int kFieldX1 = 313, kFieldX2 = 361, kTextX = 317;
  constexpr std::array<int, 2> kFieldY = {230, 250}, kTextY = {235, 255};
  ui::Graphics& g = ui.g();
  ui.DrawCursor(0, 0, colour::kBlack, colour::kWhite, false);
  for (size_t f = 0; f < 2; ++f) {
    g.SetFillStyle(1, f == active ? colour::kWhite : colour::kMagenta);
    g.Bar(kFieldX1, kFieldY[f], kFieldX2, kFieldY[f] + 15);
    g.SetColor(f == active ? colour::kLightGreen : colour::kBlack);
    g.OutTextXY(kTextX, kTextY[f], fields[f]);
  }
  ui.DrawCursor(kTextX + 8 * static_cast<int>(cursor), kTextY[active], colour::kBlack, colour::kWhite, true);
}

// Enter in the year range: true when it ends the question, with the range
// in `range` when both years are sound; a refused range beeps.
bool TakeYears(ui::Ui& ui, const std::array<std::string, 2>& fields, int year, std::optional<YearRange>* range) {
  // An empty field asks for no table.
  if (fields[0].empty() || fields[1].empty()) return true;
  // Two digits or four, from 1990 to this year.
  const std::optional<int> first = store::TypedYear(fields[0], year);
  const std::optional<int> last = store::TypedYear(fields[1], year);
  if (first && last && *last >= *first) {
    *range = YearRange{*first, *last};
    return true;
  }
  ui.ErrorBeep();
  return false;
}

}  // namespace

ui::DialogEnd PagePrompt(ui::Ui& ui, PaperPrompt prompt) {
  const bool test_line = prompt == PaperPrompt::kWithTestLine;
  const base::TextTable& t = ui.texts();
  ui::DialogFrame window(ui, {.window = {200, 185, 400, test_line ? 270 : 250},
                              .title = t.Text(base::text::kAttentionTitle),
                              .title_colour = kTitleColour});
  if (!window.opened()) {
    ui.TakeKey();
    return ui::DialogEnd::NotOpened();
  }
  ui::Graphics& g = ui.g();
  g.SetColor(colour::kBlack);
  g.OutTextXY(216, 215, t.Text(text::kInsertPaper));
  g.OutTextXY(212, 230, t.Text(text::kPressAKey));
  if (test_line) g.OutTextXY(212, 250, t.Text(text::kTestPrint));
  return ui::DialogEnd::By(window.WaitAnyKey());
}

bool LabelSheetQuestion(ui::Ui& ui, LabelChoice* choice) {
  const base::TextTable& t = ui.texts();
  ui::DialogFrame window(ui, {.window = {150, 140, 490, 340},
                              .title = t.Text(text::kLabelsTitle),
                              .title_colour = kTitleColour});
  if (!window.opened()) return false;
  LabelChoice c = *choice;
  std::string first = std::to_string(c.first);
  bool typed = false;  // the first digit typed replaces the proposed position
  ui.ForgetCursor();
  for (;;) {
    const int layout = static_cast<int>(c.layout);
    const bool sheet = c.layout != LabelLayout::kStrip;
    DrawLabelChoice(ui, c, first);
    const ui::KeyEvent event = ui.WaitKey(true);
    const uint8_t k = event.key;
    if (event.click()) {
      for (int i = 0; i < kLabelLayouts; ++i)
        if (Inside(ui, kLabelX - 6, kLabelFirstY + kLabelLineStep * i - 4, 482,
                   kLabelFirstY + kLabelLineStep * i + 11))
          c.layout = static_cast<LabelLayout>(i);
      continue;
    }
    if (k >= '0' && k <= '9' && sheet) {
      if (!typed || first.size() < 2) {
        first = typed ? first + static_cast<char>(k) : std::string(1, static_cast<char>(k));
        typed = true;
      } else {
        ui.ErrorBeep();
      }
      continue;
    }
    switch (k) {
      case key::kUp:
        c.layout = static_cast<LabelLayout>((layout + kLabelLayouts - 1) % kLabelLayouts);
        break;
      case key::kDown:
        c.layout = static_cast<LabelLayout>((layout + 1) % kLabelLayouts);
        break;
      case key::kF2:
        c.cut_marks = !c.cut_marks;
        break;
      case key::kF1:
        window.ShowInfoScreen();
        break;
      case key::kBackspace:
        if (!first.empty()) first.pop_back();
        typed = true;
        break;
      case key::kEnter: {
        const int n = base::DecimalValue(first, 0);
        if (sheet && (n < 1 || n > SheetOf(c.layout).labels())) {
          ui.ErrorBeep();
          break;
        }
        c.first = sheet ? n : 1;
        *choice = c;
        return true;
      }
      case key::kEsc:
        return false;
      default:
        ui.ErrorBeep();
        break;
    }
  }
}

std::string TitleInput(ui::Ui& ui, std::string proposed) {
  const ui::DialogFrame window(ui, {.window = {165, 200, 443, 250}, .screen = kTitleInputScreen});
  if (!window.opened()) return proposed;
  ui.g().SetColor(colour::kBlack);
  ui.g().OutTextXY(248, 210, ui.texts().Text(text::kTitleLabel));
  EditLine(ui, LineInput{{174, 227, 434, 240}, colour::kWhite, 176, 230, colour::kWhite, {168, 201, 432, 249}},
           proposed, kTitleMaxLength);
  return proposed;
}

std::string PictureText(ui::Ui& ui, int picture) {
  const ui::DialogFrame window(ui, {.window = {109, 200, 496, 250}, .screen = kPictureTextScreen});
  std::string line;
  if (!window.opened()) return line;
  ui.g().SetColor(colour::kBlack);
  ui.g().OutTextXY(216, 210, ui.texts().Text(text::kTextForPicture) + std::to_string(picture) + ":");
  // The cursor sits just below the bar, on the window's grey.
  EditLine(ui,
           LineInput{{118, 230, 487, 240}, colour::kMagenta, 120, 231, colour::kLightGrey, {110, 201, 495, 249}},
           line, kPictureTextMaxLength);
  return line;
}

std::optional<YearRange> YearRangeQuestion(ui::Ui& ui, int year) {
  const base::TextTable& t = ui.texts();
  ui::DialogFrame window(ui, {.window = {215, 200, 425, 275},
                              .title = t.Text(text::kFloweringTable),
                              .title_colour = kTitleColour,
                              .screen = kYearRangeScreen});
  if (!window.opened()) return std::nullopt;
  ui::Graphics& g = ui.g();
  g.SetColor(colour::kBlack);
  g.OutTextXY(265, 235, t.Text(text::kFromYear));
  g.OutTextXY(265, 255, t.Text(text::kToYear));

  std::array<std::string, 2> fields = {std::to_string(year), std::to_string(year)};
  size_t active = 0;
  size_t cursor = fields[0].size();
  const auto activate = [&](size_t f) {
    active = f;
    cursor = fields[f].size();
  };
  ui.ForgetCursor();
  std::optional<YearRange> range;
  for (bool done = false; !done;) {
    DrawYearFields(ui, fields, active, cursor);
    uint8_t k = ui.WaitKey(true).key;
    if (k == key::kClick) {
      if (Inside(ui, 216, 230, 424, 249)) {
        activate(0);
        continue;
      }
      if (Inside(ui, 216, 250, 424, 275)) {
        activate(1);
        continue;
      }
      k = ui.MouseKeyBar(k);
    }
    std::string& field = fields[active];
    if (k >= '0' && k <= '9') {
      if (field.size() < kYearDigits) {
        field.insert(cursor++, 1, static_cast<char>(k));
      } else {
        ui.ErrorBeep();
      }
      continue;
    }
    if (ui::EditLineKey(ui, field, cursor, k)) continue;
    switch (k) {
      case key::kUp:
      case key::kDown:
        activate(1 - active);
        break;
      case key::kF1: window.ShowInfoScreen(); break;
      case key::kEnter: done = TakeYears(ui, fields, year, &range); break;
      case key::kEsc:
        done = true;
        break;
      default:
        ui.ErrorBeep();
        break;
    }
  }
  ui.DrawCursor(0, 0, colour::kBlack, colour::kWhite, false);
  return range;
}

ProgressWindow::ProgressWindow(ui::Ui& ui, int total) : ui_(ui), total_(total) {
  window_.emplace(ui, 200, 150, 400, 200, true);
  if (!window_->opened()) {
    window_.reset();
    return;
  }
  ui::Graphics& g = ui.g();
  g.SetColor(colour::kBlack);
  g.OutTextXY(230, 160, ui.texts().Text(text::kPrinting));
  g.SetFillStyle(1, colour::kWhite);
  g.Bar(220, 180, 380, 190);
}

void ProgressWindow::Show(int done) {
  if (!window_ || total_ <= 0) return;
  const int width = done * 160 / total_;
  if (width == shown_) return;
  shown_ = width;
  ui::Graphics& g = ui_.g();
  g.SetFillStyle(1, colour::kBlack);
  g.Bar(220, 180, 220 + width, 190);
}

}  // namespace spx::print
