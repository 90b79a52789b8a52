// The bytes of the four printouts, without the screen: the printer's setup
// sequences, the page heads, the lines of the plant list, the labels, the
// plant sheets and the Photo-CD index, and the state that decides where a
// group of the plant list begins and where a blank line goes. The print's
// dialogs (print/print_output.h) decide what is printed; this says how.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/text_table.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "store/info_record.h"
#include "store/jump_index.h"
#include "store/plant_record.h"

namespace spx::print {

// The lines a page of the plant list and of the Photo-CD index holds.
constexpr int kLinesPerPage = 54;
// The width of the rules under the page heads and between plants.
constexpr int kRuleWidth = 77;
inline constexpr char kLineEnd[] = "\r\n";
inline constexpr char kFormFeed[] = "\f";

// How the plant list groups its lines: by the order of the collection.
enum class Grouping : uint8_t { kNone, kGenus, kBowl };
Grouping GroupingOf(const store::JumpIndex& index);

// The flowering table of the plant sheets: first and last year.
struct YearRange {
  int first = 0, last = 0;
};
// Plants on a page of sheets: fewer as the table grows.
int PlantsPerPage(const std::optional<YearRange>& years);

// The body lines the plant list will take (blank lines and separators
// counted as the print writes them) and the page count the heads show.
int EstimateBodyLines(const std::vector<store::PlantRecord>& entries, Grouping grouping);
int PageCount(int lines);

// "L n", "L n-m", "L-M n-m" or "L-M n" from the rows and columns.
std::string LocationText(const store::PlantRecord& r);
// The plant's number as the labels print it.
std::string PlantNumberText(const store::PlantRecord& r);

class PrintStream {
 public:
  PrintStream(const base::TextTable& texts, const base::ConfigRecord& config, std::string margin,
              uint8_t date_letter, const platform::DateTime& date);

  const std::string& margin() const { return margin_; }
  // The printer's sequences, for the printer's job.
  platform::PrinterSequences Sequences() const;
  std::string Code(base::PrinterCode code) const;
  // What each format sends before its first line.
  std::string ListSetup() const;   // plant list and Photo-CD index: 59 lines a page
  std::string LabelSetup() const;
  std::string SheetSetup() const;  // 60 lines a page

  // The date as the text table's letter writes it; "" for a letter that
  // has no date form (the head then leaves out date and page).
  std::string DateText() const;
  // The bed in six columns (lists) and in words (sheets).
  std::string MapText(uint8_t karte) const;
  std::string BedText(uint8_t karte) const;

  // --- the plant list (format 0) and the Photo-CD index (format 3) ---
  std::string PageHeader(bool photo_index, const std::string& title, int page, int pages) const;
  // `info` is the plant's info record, null when it could not be read.
  std::string ListLine(const store::PlantRecord& r, const store::InfoFields* info) const;
  std::string IndexLine(int picture, const store::PlantRecord& r) const;
  std::string TypedIndexLine(int picture, const std::string& text) const;
  std::string Rule(char ch) const;  // margin + 77 of ch + line end

  // The group state of one print: a new page starts at line 1.
  void StartGroups();
  // What goes before the next plant list line: a separator where a group
  // starts (not at the top of a page), a blank line after every tenth line
  // of a group, or nothing.
  std::string BeforeListLine(const store::PlantRecord& r, Grouping grouping);
  // The blank line after every tenth line of a group (the index has one
  // group).
  std::string BlankLineRule();
  // Counts the line just written; true when the page is full.
  bool LineDone();
  void NewPage() { line_ = 1; }
  int line() const { return line_; }

  // --- labels (format 1), two across ---
  std::string LabelRow(const store::PlantRecord& left, const store::PlantRecord* right) const;
  std::string TestPattern() const;

  // --- plant sheets (format 2) ---
  std::string Sheet(const store::PlantRecord& r, const store::InfoFields& info, const std::string& family,
                    const std::optional<YearRange>& years) const;
  // After the last sheet: date and page, a double rule, a form feed.
  std::string SheetEnd(int page) const;

 private:
  std::string T(base::TextId id) const { return texts_.Text(id); }

  const base::TextTable& texts_;
  const base::ConfigRecord& config_;
  std::string margin_;
  uint8_t date_letter_;
  platform::DateTime date_;
  // The group state.
  int group_lines_ = 0;
  char letter_ = 'A';
  std::string bowl_ = "0";
  int line_ = 1;
};

}  // namespace spx::print
