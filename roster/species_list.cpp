#include "roster/species_list.h"

namespace spx::roster {
namespace {

constexpr size_t kBlankCell = 32;
constexpr size_t kEntryInCell = 39;  // of the entry text
constexpr size_t kEntryBeforeCount = 34;
constexpr size_t kLeftCellWidth = 49;

std::string CountText(int count) { return " (" + std::to_string(count) + ")"; }

}  // namespace

std::string EntryText(const store::PlantRecord& plant) { return plant.NAME.str() + " " + plant.SPEC.str(); }

std::string FileList::LineEnd() const {
  if (count_ > 1) return CountText(count_) + "\r\n";
  return count_ == 1 ? "\r\n" : "";
}

std::string FileList::Add(const std::string& entry, bool* fresh) {
  *fresh = count_ == 0 || entry != previous_;
  if (!*fresh) {
    ++count_;
    return "";
  }
  std::string out = LineEnd() + entry;
  previous_ = entry;
  count_ = 1;
  ++entries_;
  return out;
}

void PageBuffer::Blank() {
  for (auto& column : cells)
    for (std::string& cell : column) cell.assign(kBlankCell, ' ');
}

Side FrontSide(ColumnOrder order) { return order == ColumnOrder::kFolded ? Side{1, 3} : Side{1, 2}; }
Side BackSide(ColumnOrder order) { return order == ColumnOrder::kFolded ? Side{4, 2} : Side{3, 4}; }

bool BackHasEntries(ColumnOrder order, int column) {
  return order == ColumnOrder::kFolded ? column > 1 : column > 2;
}

std::string SideText(const PageBuffer& page, Side side, int indent) {
  std::string out;
  for (int line = 1; line <= kPageLines; ++line) {
    std::string left = page.Cell(side.left, line);
    if (left.size() < kLeftCellWidth) left.resize(kLeftCellWidth, ' ');
    out += std::string(static_cast<size_t>(indent), ' ') + left + page.Cell(side.right, line) + "\r\n";
  }
  out += '\f';
  return out;
}

void PageList::WriteCount() {
  std::string& cell = page_.Cell(column_, line_);
  cell = cell.substr(0, kEntryBeforeCount) + CountText(count_);
}

bool PageList::Add(const std::string& entry, bool* fresh) {
  *fresh = count_ == 0 || entry != previous_;
  if (!*fresh) {
    ++count_;
    return true;
  }
  if (count_ > 0) {
    if (count_ > 1) WriteCount();
    if (++line_ == kPageLines + 1) {
      ++column_;
      line_ = 1;
    }
    if (column_ == kColumns + 1) {
      const bool go_on = print_(page_, column_);
      stored_ = false;
      column_ = 1;
      page_.Blank();
      if (!go_on) return false;
    }
  }
  page_.Cell(column_, line_) = entry.substr(0, kEntryInCell);
  stored_ = true;
  previous_ = entry;
  count_ = 1;
  ++entries_;
  return true;
}

bool PageList::Finish() {
  if (!stored_) return true;
  if (count_ > 1) WriteCount();
  stored_ = false;
  return print_(page_, column_);
}

}  // namespace spx::roster
