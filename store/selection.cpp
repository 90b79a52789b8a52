#include "store/selection.h"

#include "base/text_utils.h"

namespace spx::store {
namespace {

constexpr size_t kNameLength = 25;

std::string Stars(const std::string& s) { return base::PadRight(s, static_cast<int>(kNameLength), '*'); }

// Each position the pattern fixes must differ from the plant's when the
// line is negated, and equal it when not.
bool NameMatches(const std::string& pattern, const std::string& value, bool negate) {
  const std::string p = Stars(pattern), v = Stars(value);
  for (size_t i = 0; i < kNameLength; ++i) {
    if (p[i] == '*') continue;
    if ((p[i] != v[i]) != negate) return false;
  }
  return true;
}

bool PotMatches(const std::string& pattern, const std::string& pot, bool negate) {
  const std::string value = base::PadLeft(pot, 2);
  const std::string p = base::PadLeft(pattern, 2);
  if (p == value) return !negate;
  if (p.find('*') == std::string::npos) return negate;
  if (p == "**") return true;
  if (p[0] == '*') return (p[1] != value[1]) == negate;
  return (p[0] != value[0]) == negate;
}

int Column(const base::PascalString<2>& f) { return base::DecimalValue(f.str(), 0); }

// The pattern's rectangle and the plant's overlap (rows by their letters).
bool PlaceMatches(const PlantRecord& p, const PlantRecord& r) {
  // A pattern that asks for no place takes every plant, those without a
  // place of their own too.
  if (p.ORT1 == '*' && p.ORT2 == '*' && p.ORT3.str() == "**" && p.ORT4.str() == "**") return true;
  const int l1 = p.ORT1 == '*' ? 'A' : p.ORT1;
  const int l2 = (p.ORT2 == '*' ? 'T' : p.ORT2) + 1;
  const int n1 = p.ORT3.str() == "**" ? 0 : Column(p.ORT3);
  const int n2 = (p.ORT4.str() == "**" ? 27 : Column(p.ORT4)) + 1;
  const int r1 = r.ORT1, r2 = r.ORT2 + 1;
  const int q1 = Column(r.ORT3), q2 = Column(r.ORT4) + 1;
  const auto in = [](int v, int from, int to) { return v >= from && v < to; };    // [from, to)
  const auto in_upper = [](int v, int from, int to) { return v > from && v <= to; };  // (from, to]
  return ((in(l1, r1, r2) || in_upper(l2, r1, r2)) && (in(n1, q1, q2) || in_upper(n2, q1, q2))) ||
         (in(r1, l1, l2) && in(q1, n1, n2));
}

bool FloweringMatches(const SelectionRecord& s, const InfoFields& info) {
  const int year = SelectionYear(s);
  const int month = base::DecimalValue(s.month, 0);
  if (s.month_set() && s.year_set()) {
    if (!info.BloomBit(year, month)) return false;
    if (s.first_flowering)
      for (int m = 1; m < month; ++m)
        if (info.BloomBit(year, m)) return false;
    return true;
  }
  if (s.year_set()) {
    for (int m = 1; m <= 12; ++m)
      if (info.BloomBit(year, m)) return true;
    return false;
  }
  if (s.month_set()) {
    for (int y = kFirstBloomYear; y <= kLastBloomYear; ++y)
      if (info.BloomBit(y, month)) return true;
    return false;
  }
  return true;
}

}  // namespace

int TwoDigitYear(int yy) { return yy >= 90 ? 1900 + yy : 2000 + yy; }

std::optional<int> TypedYear(const std::string& digits, int this_year) {
  if (digits.size() != 2 && digits.size() != 4) return std::nullopt;
  for (const char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  const int value = base::DecimalValue(digits, 0);
  const int year = digits.size() == 2 ? TwoDigitYear(value) : value;
  if (year < kFirstBloomYear || year > this_year) return std::nullopt;
  return year;
}

int SelectionYear(const SelectionRecord& s) {
  return s.year_set() && s.year.size() == 2 ? TwoDigitYear(base::DecimalValue(s.year, 0)) : 0;
}

void SelectionRecord::Reset() {
  pattern = PlantRecord{};
  pattern.NAME = std::string(kNameLength, '*');
  pattern.SPEC = std::string(kNameLength, '*');
  pattern.KARTE = '*';
  pattern.ORT1 = '*';
  pattern.ORT2 = '*';
  pattern.ORT3 = "**";
  pattern.ORT4 = "**";
  pattern.SCHALE = "**";
  pattern.IDENT = 0;
  month = "**";
  year = "**";
  cd_digit = '*';
  family = 0;
}

void SelectionRecord::Normalise() {
  pattern.NAME = Stars(pattern.NAME.str());
  pattern.SPEC = Stars(pattern.SPEC.str());
  pattern.SCHALE = base::PadLeft(pattern.SCHALE.str(), 2);
}

bool Selected(const SelectionRecord& s, const PlantRecord& r, InfoFiles& info) {
  using namespace filter_line;
  const PlantRecord& p = s.pattern;
  if (p.KARTE != '*' && (p.KARTE == r.KARTE) == s.negate[kMap]) return false;
  const bool flowering = s.month_set() || s.year_set();
  const bool cd = s.cd_digit != '*';
  if ((flowering || cd) && info.ReadInfoRecord(r.InfoNumber()).ok()) {
    if (flowering && !FloweringMatches(s, info.info())) return false;
    if (cd && (info.info().CD_NR + '0' != s.cd_digit) != s.negate[kCd]) return false;
  }
  if (s.family != 0 && info.ReadInfoRecord(r.InfoNumber()).ok() &&
      (s.family != info.info().FamilyNumber) != s.negate[kFamily])
    return false;
  if (!PotMatches(p.SCHALE.str(), r.SCHALE.str(), s.negate[kPot])) return false;
  if (!NameMatches(p.SPEC.str(), r.SPEC.str(), s.negate[kSpecies])) return false;
  if (!NameMatches(p.NAME.str(), r.NAME.str(), s.negate[kGenus])) return false;
  return PlaceMatches(p, r);
}

}  // namespace spx::store
