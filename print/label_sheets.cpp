#include "print/label_sheets.h"

#include <algorithm>

#include "platform/cp437.h"

namespace spx::print {
namespace {

constexpr double kInch = 72.0;  // points
constexpr double kMm = kInch / 25.4;
constexpr double kA4Width = 210 * kMm, kA4Height = 297 * kMm;
constexpr double kLetterWidth = 8.5 * kInch, kLetterHeight = 11 * kInch;

// The sheets as their makers give them: A4 3 x 8 and 3 x 7 without gaps
// (the labels fill the width, the rest of the height is shared above and
// below), A4 2 x 7 with its 2.5 mm gap, Letter 3 x 10 with its 1/8 inch gap.
const LabelSheet kSheets[] = {
    {kA4Width, kA4Height, 3, 8, 0, 0.5 * kMm, 70 * kMm, 37 * kMm, 70 * kMm, 37 * kMm},
    {kA4Width, kA4Height, 2, 7, 4.65 * kMm, 15.15 * kMm, 99.1 * kMm, 38.1 * kMm, 101.6 * kMm,
     38.1 * kMm},
    {kA4Width, kA4Height, 3, 7, 0, 0.45 * kMm, 70 * kMm, 42.3 * kMm, 70 * kMm, 42.3 * kMm},
    {kLetterWidth, kLetterHeight, 3, 10, 0.1875 * kInch, 0.5 * kInch, 2.625 * kInch, 1 * kInch, 2.75 * kInch,
     1 * kInch},
};

// Inside a label the type keeps this far from its edges, so that a sheet
// fed a little askew still shows every character.
constexpr double kPadding = 3 * kMm;
// Lines are this many times their type's size apart.
constexpr double kLeading = 1.25;
// The biggest type: 14 points, for the wider labels too (a number and a
// name, not a poster).
constexpr double kLargest = 14;
// The printed font (DejaVu Sans Mono) sets each character 0.602 of its
// size wide; reckoning a little wider keeps every line inside its label.
constexpr double kAdvance = 0.61;

size_t Characters(const std::string& utf8) {
  size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

double CellX(const LabelSheet& s, int column) { return s.left + column * s.pitch_x; }
double CellY(const LabelSheet& s, int row) { return s.top + row * s.pitch_y; }

platform::DrawnPage EmptyPage(const LabelSheet& s) {
  platform::DrawnPage page;
  page.width = s.page_width;
  page.height = s.page_height;
  return page;
}

// A cell's outline, a thin black line.
platform::DrawnBox Outline(const LabelSheet& s, int cell) {
  return {CellX(s, cell % s.columns), CellY(s, cell / s.columns), s.label_width, s.label_height, 0x000000, false};
}

// The three lines, each as big as the label allows, the block centred in
// the label's height.
void SetLabel(const LabelSheet& s, int cell, const LabelText& label, platform::DrawnPage* page) {
  const std::string lines[] = {label.number, label.genus, label.species};
  double sizes[3], height = 0;
  for (int i = 0; i < 3; ++i) {
    sizes[i] = LineSize(s, Characters(lines[i]));
    height += sizes[i] * kLeading;
  }
  const double x = CellX(s, cell % s.columns) + kPadding;
  double y = CellY(s, cell / s.columns) + (s.label_height - height) / 2;
  for (int i = 0; i < 3; ++i) {
    y += sizes[i] * kLeading;
    if (lines[i].empty()) continue;
    // The baseline sits a fifth of the line above its foot, so that the
    // descenders stay in the line.
    page->texts.push_back({x, y - sizes[i] * (kLeading - 1) - sizes[i] * 0.2, sizes[i], i == 0, 0x000000, lines[i]});
  }
}

}  // namespace

const LabelSheet& SheetOf(LabelLayout layout) {
  const int i = std::clamp(static_cast<int>(layout) - 1, 0, kLabelLayouts - 2);
  return kSheets[i];
}

double LineSize(const LabelSheet& s, size_t characters) {
  const double width = s.label_width - 2 * kPadding;
  const double height = s.label_height - 2 * kPadding;
  // Three lines fill the height at most.
  const double by_height = std::min(kLargest, height / (3 * kLeading));
  if (characters == 0) return by_height;
  return std::min(by_height, width / (static_cast<double>(characters) * kAdvance));
}

std::vector<platform::DrawnPage> LayOutLabels(const LabelChoice& choice, const std::vector<LabelText>& labels) {
  const LabelSheet& s = SheetOf(choice.layout);
  std::vector<platform::DrawnPage> pages;
  int cell = std::clamp(choice.first, 1, s.labels()) - 1;
  for (size_t k = 0; k < labels.size(); ++k) {
    if (pages.empty() || cell == s.labels()) {
      if (!pages.empty()) cell = 0;
      pages.push_back(EmptyPage(s));
    }
    if (choice.cut_marks) pages.back().boxes.push_back(Outline(s, cell));
    SetLabel(s, cell, labels[k], &pages.back());
    ++cell;
  }
  return pages;
}

platform::DrawnPage TestSheet(LabelLayout layout) {
  const LabelSheet& s = SheetOf(layout);
  platform::DrawnPage page = EmptyPage(s);
  for (int cell = 0; cell < s.labels(); ++cell) {
    page.boxes.push_back(Outline(s, cell));
    // Each cell its position, as the first label is asked for.
    page.texts.push_back({CellX(s, cell % s.columns) + kPadding, CellY(s, cell / s.columns) + kPadding + 10, 10,
                          false, 0x000000, std::to_string(cell + 1)});
  }
  return page;
}

LabelChoice LoadLabelChoice(platform::DosFs& files) {
  LabelChoice choice;
  std::vector<uint8_t> bytes;
  if (!files.ReadWholeFile(kLabelSettingsFile, &bytes).ok() || bytes.size() < 2) return choice;
  if (bytes[0] < kLabelLayouts) choice.layout = static_cast<LabelLayout>(bytes[0]);
  choice.cut_marks = bytes[1] != 0;
  return choice;
}

platform::IoResult SaveLabelChoice(platform::DosFs& files, const LabelChoice& choice) {
  return files.WriteWholeFile(kLabelSettingsFile,
                              {static_cast<uint8_t>(choice.layout), static_cast<uint8_t>(choice.cut_marks ? 1 : 0)});
}

}  // namespace spx::print
