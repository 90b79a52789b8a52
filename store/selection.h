// What the list screen selects: a pattern record in the plant record's
// layout ('*' at a position matches any character), the flowering month
// and year, the Photo-CD digit, the family, the first-flowering option and
// one negation flag per line of the filter form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "store/info_files.h"
#include "store/plant_record.h"

namespace spx::store {

// The filter form's lines that carry a meaning of their own.
namespace filter_line {
constexpr int kGenus = 0, kSpecies = 1, kMap = 2, kPot = 7, kMonth = 8, kYear = 9, kCd = 10, kFamily = 11;
}  // namespace filter_line
constexpr int kFilterLines = 12;

struct SelectionRecord {
  PlantRecord pattern;
  std::string month = "**";  // "**": any; else 1..12
  std::string year = "**";   // "**": any; else two digits (SelectionYear)
  uint8_t cd_digit = '*';    // '*': any
  uint8_t family = 0;        // 0: any
  bool first_flowering = false;  // kept for the run, not part of a reset
  std::array<bool, kFilterLines> negate{};

  // Every plant: the patterns all '*', no month, year, CD or family.
  void Reset();
  // After the filter form: the name patterns filled with '*' to 25, the pot
  // right-justified to two characters.
  void Normalise();
  bool month_set() const { return !month.empty() && month != "**"; }
  bool year_set() const { return !year.empty() && year != "**"; }
};

// A year typed as two digits: 90..99 the 1990s, 00..89 the 2000s.
int TwoDigitYear(int yy);
// The year digits typed into the filter or the plant sheets' range mean:
// two digits as TwoDigitYear, four as they stand; none unless within
// 1990..this_year (a year after today's cannot have flowered yet).
std::optional<int> TypedYear(const std::string& digits, int this_year);
// The year a selection asks for (its two digits), 0 for none.
int SelectionYear(const SelectionRecord& s);

// Whether a plant is selected. The plant's info record is read (into the
// shared buffer) when flowering, CD or family are asked for; a plant whose
// info record cannot be read passes those criteria.
bool Selected(const SelectionRecord& s, const PlantRecord& r, InfoFiles& info);

}  // namespace spx::store
