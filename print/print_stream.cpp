#include "print/print_stream.h"

#include <utility>

#include "base/text_utils.h"
#include "base/texts.h"
#include "print/print_texts.h"

namespace spx::print {
namespace {

using base::CharStr;
using base::IntToText;
using base::PadLeft;
using base::PadRight;

// The estimate fills pages of 55 lines.
constexpr int kEstimatePage = 55;
constexpr int kGroupLines = 10;
constexpr int kLabelColumn = 29;

std::string Number(int n) { return IntToText(static_cast<int16_t>(n)); }
std::string PlantNumber(const store::PlantRecord& r) { return Number(r.InfoNumber()); }
// Genus and species in exactly `width` columns.
std::string NameIn(const store::PlantRecord& r, int width) {
  return PadRight(r.NAME.str() + " " + r.SPEC.str(), width).substr(0, static_cast<size_t>(width));
}
uint8_t Initial(const store::PlantRecord& r) {
  return r.NAME.length() > 0 ? r.NAME.bytes[1] : 0;
}
// The picture number with its leading zeros: CD 1, picture 4 is "1/004".
std::string CdText(const store::InfoFields& info) {
  return Number(info.CD_NR) + "/" + PadLeft(Number(info.BILD_NR), 3, '0');
}

}  // namespace

Grouping GroupingOf(const store::JumpIndex& index) {
  if (index.valid == 0) return Grouping::kNone;
  if (index.sort_kind == store::sort_kind::kGenus) return Grouping::kGenus;
  if (index.sort_kind == store::sort_kind::kBowl) return Grouping::kBowl;
  return Grouping::kNone;
}

int PlantsPerPage(const std::optional<YearRange>& years) {
  if (!years) return 10;
  const int n = years->last - years->first + 1;
  if (n <= 1) return 7;
  if (n <= 3) return 6;
  if (n <= 5) return 5;
  if (n <= 8) return 4;
  return 3;
}

int EstimateBodyLines(const std::vector<store::PlantRecord>& entries, Grouping grouping) {
  int lines = 0, group = 0;
  // One below the first letter and the first bowl, so that the first entry
  // starts a group.
  uint8_t letter = 'A' - 1;
  std::string bowl = "/";
  const auto extra_line = [&lines] {
    if (lines % kEstimatePage != 0) ++lines;
  };
  bool first = true;
  for (const store::PlantRecord& r : entries) {
    if (grouping == Grouping::kGenus && Initial(r) > letter) {
      group = 1;
      extra_line();
      letter = Initial(r);
    } else if (grouping == Grouping::kBowl && r.SCHALE.str() != bowl) {
      extra_line();
      bowl = r.SCHALE.str();
    } else if (!(first && grouping == Grouping::kNone)) {
      if (group == kGroupLines) {
        extra_line();
        group = 1;
      } else {
        ++group;
      }
    }
    ++lines;
    first = false;
  }
  return lines;
}

// lines / 55 + 0.5 rounded, halves upward: always one more than the whole
// pages the lines fill.
int PageCount(int lines) { return lines / kEstimatePage + 1; }

std::string PlantNumberText(const store::PlantRecord& r) { return PlantNumber(r); }

std::string LocationText(const store::PlantRecord& r) {
  const std::string l(1, static_cast<char>(r.ORT1)), m(1, static_cast<char>(r.ORT2));
  const std::string n = r.ORT3.str(), k = r.ORT4.str();
  const std::string rows = r.ORT1 == r.ORT2 ? l : l + "-" + m;
  return rows + " " + (n == k ? n : n + "-" + k);
}

PrintStream::PrintStream(const base::TextTable& texts, const base::ConfigRecord& config, std::string margin,
                         uint8_t date_letter, const platform::DateTime& date)
    : texts_(texts), config_(config), margin_(std::move(margin)), date_letter_(date_letter), date_(date) {}

platform::PrinterSequences PrintStream::Sequences() const {
  platform::PrinterSequences s;
  for (size_t i = 0; i < s.size(); ++i) s[i] = config_.PrinterCodes[i].str();
  return s;
}

std::string PrintStream::Code(base::PrinterCode code) const {
  return config_.PrinterCodes[static_cast<size_t>(code)].str();
}

// The page length is followed by the number of lines as one byte.
std::string PrintStream::ListSetup() const {
  return Code(base::kReset) + Code(base::kNlqOn) + Code(base::kPageLength) + ";" + Code(base::kCondensedOff) +
         Code(base::kElite);
}

std::string PrintStream::LabelSetup() const {
  return Code(base::kReset) + Code(base::kNlqOn) + Code(base::kPica) + Code(base::kCondensedOn);
}

std::string PrintStream::SheetSetup() const {
  return Code(base::kReset) + Code(base::kNlqOn) + Code(base::kPageLength) + "<" + Code(base::kCondensedOff) +
         Code(base::kElite);
}

std::string PrintStream::DateText() const {
  if (date_letter_ == 'G') return Number(date_.day) + "." + Number(date_.month) + "." + Number(date_.year);
  if (date_letter_ == 'E') return Number(date_.month) + "/" + Number(date_.day) + "/" + Number(date_.year);
  return "";
}

std::string PrintStream::MapText(uint8_t karte) const {
  std::string bed;
  if (karte == 'N') bed = T(base::text::kNorth);
  if (karte == 'S') bed = T(base::text::kSouth);
  if (karte == 'A') bed = T(base::text::kAnnex);
  return base::Center(bed, 6);
}

std::string PrintStream::BedText(uint8_t karte) const {
  if (karte == 'N') return T(base::text::kNorth) + T(base::text::kBedSuffix);
  if (karte == 'S') return T(base::text::kSouth) + T(base::text::kBedSuffix);
  if (karte == 'A') return T(base::text::kAnnex);
  return "";
}

std::string PrintStream::Rule(char ch) const { return margin_ + CharStr(ch, kRuleWidth) + kLineEnd; }

std::string PrintStream::PageHeader(bool photo_index, const std::string& title, int page, int pages) const {
  std::string s = Code(base::kBoldOn);
  const std::string date = DateText();
  if (!date.empty())
    s += margin_ + T(text::kDate) + date + base::Center(title, 35) + T(text::kPage) + Number(page) +
         T(text::kPageOf) + Number(pages);
  const std::string name_head = T(text::kHeadNumberName) + CharStr(' ', 32);
  const std::string heads = photo_index ? T(text::kHeadPhoto) + name_head + T(text::kHeadPlace)
                                        : name_head + T(text::kHeadPhoto) + T(text::kHeadPlace);
  s += std::string(kLineEnd) + kLineEnd + margin_ + heads + kLineEnd + margin_ + CharStr('-', kRuleWidth) +
       kLineEnd + kLineEnd;
  return s + Code(base::kBoldOff);
}

std::string PrintStream::ListLine(const store::PlantRecord& r, const store::InfoFields* info) const {
  const std::string cd = info != nullptr && info->CD_NR != 0 ? " " + CdText(*info) + " " : CharStr(' ', 7);
  return margin_ +
         PadRight(PadLeft(PlantNumber(r), 4) + "  " + NameIn(r, 44) + cd + MapText(r.KARTE) + " " +
                      LocationText(r),
                  73) +
         " " + r.SCHALE.str() + kLineEnd;
}

std::string PrintStream::IndexLine(int picture, const store::PlantRecord& r) const {
  return margin_ +
         PadRight(PadLeft(Number(picture), 4) + "  " + PadLeft(PlantNumber(r), 4) + "  " + NameIn(r, 46) +
                      MapText(r.KARTE) + " " + LocationText(r),
                  73) +
         r.SCHALE.str() + kLineEnd;
}

std::string PrintStream::TypedIndexLine(int picture, const std::string& typed) const {
  return margin_ + PadLeft(Number(picture), 4) + CharStr(' ', 8) + typed + kLineEnd;
}

void PrintStream::StartGroups() {
  group_lines_ = 0;
  letter_ = 'A';
  bowl_ = "0";
  line_ = 1;
}

std::string PrintStream::BeforeListLine(const store::PlantRecord& r, Grouping grouping) {
  std::string separator;
  const auto group_starts = [&] {
    // Not at the top of a page, nor on its last line, where the plant
    // after it would run off the form.
    if (line_ == 1 || line_ == kLinesPerPage) return;
    separator = Rule('-');
    ++line_;
  };
  if (grouping == Grouping::kGenus && Initial(r) > static_cast<uint8_t>(letter_)) {
    group_lines_ = 1;
    group_starts();
    letter_ = static_cast<char>(Initial(r));
    return separator;
  }
  if (grouping == Grouping::kBowl && r.SCHALE.str() != bowl_) {
    group_starts();
    bowl_ = r.SCHALE.str();
    return separator;
  }
  return BlankLineRule();
}

std::string PrintStream::BlankLineRule() {
  if (group_lines_ != kGroupLines) {
    ++group_lines_;
    return "";
  }
  group_lines_ = 1;
  if (line_ == 1 || line_ == kLinesPerPage) return "";  // as a separator
  ++line_;
  return kLineEnd;
}

bool PrintStream::LineDone() { return ++line_ > kLinesPerPage; }

std::string PrintStream::LabelRow(const store::PlantRecord& left, const store::PlantRecord* right) const {
  const auto row = [&](const std::string& a, const std::string& b) {
    return PadRight(a, kLabelColumn) + b + kLineEnd;
  };
  const bool two = right != nullptr;
  return std::string(kLineEnd) + row(PlantNumber(left), two ? PlantNumber(*right) : "") +
         row(left.NAME.str(), two ? right->NAME.str() : "") + row(left.SPEC.str(), two ? right->SPEC.str() : "");
}

std::string PrintStream::TestPattern() const {
  const std::string xs = CharStr('x', 25);
  const std::string xs_row = PadRight(xs, kLabelColumn) + xs + kLineEnd;
  return std::string(kLineEnd) + PadRight("0000", kLabelColumn) + "0000" + kLineEnd + xs_row + xs_row;
}

std::string PrintStream::Sheet(const store::PlantRecord& r, const store::InfoFields& info,
                               const std::string& family, const std::optional<YearRange>& years) const {
  const std::string& m = margin_;
  const std::string cd = info.CD_NR != 0 ? CdText(info) : CharStr(' ', 5);
  std::string s = m + PadRight("  " + r.NAME.str() + " " + r.SPEC.str(), 56) + T(text::kPhotoLabel) + cd +
                  PadLeft(PlantNumber(r), 7) + kLineEnd;
  s += m + PadRight("  " + T(text::kLocationLabel) + BedText(r.KARTE), 28) + info.INFO1.str() + kLineEnd;
  s += m + PadRight(CharStr(' ', 13) + LocationText(r), 28) + info.INFO2.str() + kLineEnd;
  s += m + PadRight("  " + T(base::text::kFamilyHeading), 13) + PadRight(family, 15) + info.INFO3.str() +
       kLineEnd;
  s += m + PadRight("  " + T(text::kPotLabel) + ": " + r.SCHALE.str(), 28) + info.INFO4.str() + kLineEnd;
  if (years) {
    s += m + "  " + T(text::kFlowerChart) + ":  " + T(text::kCalendarHead) + T(text::kCalendarHeadRest) +
         kLineEnd;
    for (int y = years->first; y <= years->last; ++y) {
      s += m + CharStr(' ', 16) + Number(y) + " ";
      for (int month = 1; month <= 12; ++month) s += info.BloomBit(y, month) ? "  x " : "    ";
      s += kLineEnd;
    }
  }
  return s + Rule('-');
}

std::string PrintStream::SheetEnd(int page) const {
  std::string s = Code(base::kBoldOn);
  const std::string date = DateText();
  if (!date.empty()) s += margin_ + T(text::kDate) + date + "  " + T(text::kPage) + Number(page);
  return s + kLineEnd + Rule('=') + Code(base::kBoldOff) + kFormFeed;
}

}  // namespace spx::print
