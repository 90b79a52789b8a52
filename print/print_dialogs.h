// The windows of a print: the page prompt, the label sheet question, the
// title and picture text inputs, the year range of the plant sheets and
// the progress bar.
#pragma once

#include <optional>
#include <string>

#include "base/screen_mode.h"
#include "print/label_sheets.h"
#include "print/print_screens.h"
#include "print/print_stream.h"
#include "ui/ui.h"

namespace spx::print {

// The screens of the inputs, for their help entries (the key bar shows F1
// alone for them).
constexpr base::Screen kTitleInputScreen = screen::kPrintTitle;
constexpr base::Screen kYearRangeScreen = screen::kYearRange;
constexpr base::Screen kPictureTextScreen = screen::kPictureText;

// "Insert paper and press a key", with the test print line for labels:
// the key that answered.
enum class PaperPrompt { kPlain, kWithTestLine };
ui::DialogEnd PagePrompt(ui::Ui& ui, PaperPrompt prompt);

// Where the labels go, for a destination that makes its own pages: the
// strip or one of the sheets, the cut marks, the first label of a sheet
// begun already. Up and Down choose the layout, F2 switches the cut marks,
// digits give the first label; false after Esc.
bool LabelSheetQuestion(ui::Ui& ui, LabelChoice* choice);

// The title of the plant list or the Photo-CD index, up to 31 characters,
// starting from `proposed`. Esc gives an empty title.
std::string TitleInput(ui::Ui& ui, std::string proposed);

// The flowering table's years: both start at `year`, today's, and neither
// may be later (two digits or four, store::TypedYear). None when the user
// left a field empty or pressed Esc.
std::optional<YearRange> YearRangeQuestion(ui::Ui& ui, int year);

// The line of the Photo-CD index for a picture no marked plant is on.
std::string PictureText(ui::Ui& ui, int picture);

// The bar of the printed share; without memory for the window the print
// goes on without it.
class ProgressWindow {
 public:
  ProgressWindow(ui::Ui& ui, int total);
  void Show(int done);

 private:
  ui::Ui& ui_;
  int total_;
  std::optional<ui::Window> window_;
  int shown_ = -1;  // the bar's filled width; it is drawn again only when it grows
};

}  // namespace spx::print
