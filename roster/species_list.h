// The species list of the collection: one entry per run of plants with the
// same genus and species, the number of plants in brackets when there is
// more than one. Runs are counted as the records come (the collection is in
// name order when the list is made; the file is not sorted again here).
//
// Two forms: the lines of SPINAX.ALL, and the page buffer of the printed
// list, four columns of 60 lines, printed as two sides of a sheet.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "store/plant_record.h"

namespace spx::roster {

// "Genus species": the entry text of a plant.
std::string EntryText(const store::PlantRecord& plant);

// The lines of SPINAX.ALL, each ending in CR LF.
class FileList {
 public:
  // The bytes the record's entry adds to the file: nothing when it extends
  // the run, else the end of the previous line and the new entry. *fresh
  // tells whether it began a new entry.
  std::string Add(const std::string& entry, bool* fresh);
  // The end of the last line (nothing for an empty collection).
  std::string Finish() const { return LineEnd(); }
  int entries() const { return entries_; }

 private:
  std::string LineEnd() const;
  std::string previous_;
  int count_ = 0;
  int entries_ = 0;
};

constexpr int kColumns = 4;
constexpr int kPageLines = 60;

// The cells of one sheet: column 1..4, line 1..60, each at most 51
// characters; every cell is 32 blanks until an entry is stored in it.
struct PageBuffer {
  std::array<std::array<std::string, kPageLines>, kColumns> cells;
  PageBuffer() { Blank(); }
  void Blank();
  const std::string& Cell(int column, int line) const {
    return cells[static_cast<size_t>(column - 1)][static_cast<size_t>(line - 1)];
  }
  std::string& Cell(int column, int line) {
    return cells[static_cast<size_t>(column - 1)][static_cast<size_t>(line - 1)];
  }
};

// Which columns go on which side of a sheet: normal 1, 2 on the front and
// 3, 4 on the back; folded 1, 3 on the front and 4, 2 on the back, so that
// a sheet folded down the middle reads in order.
enum class ColumnOrder { kNormal, kFolded };
struct Side {
  int left, right;
};
Side FrontSide(ColumnOrder order);
Side BackSide(ColumnOrder order);
// Whether the back holds anything when the page ended while `column` was
// being filled (5 for a full page).
bool BackHasEntries(ColumnOrder order, int column);
// The 60 lines of a side: `indent` blanks, the left cell padded to 49,
// the right cell, CR LF each; then the form feed.
std::string SideText(const PageBuffer& page, Side side, int indent);
constexpr int kFrontIndent = 7, kBackIndent = 3;

// Fills the page buffer entry by entry and hands over each page to be
// printed, with the column that was being filled.
class PageList {
 public:
  // Prints a page; false when the user cancelled (the list stops).
  using PrintPage = std::function<bool(const PageBuffer& page, int column)>;
  explicit PageList(PrintPage print) : print_(std::move(print)) {}

  // False when a page print was cancelled.
  bool Add(const std::string& entry, bool* fresh);
  // Prints the last page, when anything is on it; false when cancelled.
  bool Finish();
  int entries() const { return entries_; }
  const PageBuffer& page() const { return page_; }

 private:
  void WriteCount();
  PrintPage print_;
  PageBuffer page_;
  int column_ = 1, line_ = 1;
  std::string previous_;
  int count_ = 0;
  int entries_ = 0;
  bool stored_ = false;  // an entry stored since the last printed page
};

}  // namespace spx::roster
