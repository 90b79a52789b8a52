// Labels laid out on the label sheets sold for office printers, for a
// destination that makes its own pages (a PDF, a CUPS queue): one label a
// plant in its cell, its number, genus and species in type big enough to
// read on a pot, set smaller only where a long name would not fit. The
// continuous strip of the matrix printer (two across, PrintStream) stays
// for the printer's own bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/drawing.h"

namespace spx::print {

// The layouts the label print offers: the strip, then the sheets.
enum class LabelLayout : uint8_t { kStrip = 0, kA4_3x8, kA4_2x7, kA4_3x7, kLetter_3x10 };
inline constexpr int kLabelLayouts = 5;

// A sheet in points: the page, the grid of labels, where the first label's
// top left corner lies, and the distance from one label to the next.
struct LabelSheet {
  double page_width, page_height;
  int columns, rows;
  double left, top;
  double label_width, label_height;
  double pitch_x, pitch_y;
  int labels() const { return columns * rows; }
};
const LabelSheet& SheetOf(LabelLayout layout);  // not for the strip

// What the label print was last set to, kept in the installation.
struct LabelChoice {
  LabelLayout layout = LabelLayout::kA4_3x8;
  bool cut_marks = false;
  int first = 1;  // the first label to use on the first sheet, 1..labels
};
inline constexpr char kLabelSettingsFile[] = "SPINAX.ETI";
// The choice kept, or the default (A4 3 x 8, no cut marks) when there is
// none or it cannot be read. The first label always starts at 1.
LabelChoice LoadLabelChoice(platform::DosFs& files);
platform::IoResult SaveLabelChoice(platform::DosFs& files, const LabelChoice& choice);

// One label: the three lines as printed (UTF-8).
struct LabelText {
  std::string number, genus, species;
};

// The labels on as many sheets as they need, from the choice's first label
// on; cut marks draw each cell's outline.
std::vector<platform::DrawnPage> LayOutLabels(const LabelChoice& choice, const std::vector<LabelText>& labels);
// The test sheet: every cell's outline, to hold against a sheet of labels.
platform::DrawnPage TestSheet(LabelLayout layout);

// The type of the label lines: the size a line of `characters` gets in a
// label of this sheet (the sheet's size, smaller for a long line).
double LineSize(const LabelSheet& sheet, size_t characters);

}  // namespace spx::print
