#include "edit/record_form.h"

#include <functional>

#include <algorithm>
#include <string>

#include "base/text_utils.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::edit {
namespace {

bool IsDigit(uint8_t k) { return k >= '0' && k <= '9'; }
bool IsLetter(uint8_t k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'); }
uint8_t Upper(uint8_t k) { return static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(k))); }

// OverKey on a field of n characters; false when the line was full.
template <size_t N>
bool Over(base::PascalString<N>& field, int max_length, uint8_t key, FieldState& f) {
  std::string text = field.str();
  const bool fitted = ui::OverType(text, max_length, key, f.column, f.insert);
  field = text;
  return fitted;
}

// Backspace on a text: the character before the column goes.
template <size_t N>
bool BackspaceText(base::PascalString<N>& field, FieldState& f) {
  std::string text = field.str();
  if (f.column <= 1 || f.column - 1 > static_cast<int>(text.size())) {
    if (f.column <= 1) return false;
    f.column = static_cast<int>(text.size()) + 1;
    if (f.column <= 1) return false;
  }
  text.erase(static_cast<size_t>(f.column - 2), 1);
  --f.column;
  field = text;
  return true;
}

template <size_t N>
bool DeleteText(base::PascalString<N>& field, const FieldState& f) {
  std::string text = field.str();
  if (f.column < 1 || f.column > static_cast<int>(text.size())) return true;  // nothing there
  text.erase(static_cast<size_t>(f.column - 1), 1);
  field = text;
  return true;
}

void UpperFirst(base::PascalString<25>& name) {
  std::string text = name.str();
  if (!text.empty()) text[0] = base::UpcaseChar(text[0]);
  name = text;
}

// A row letter as stored: upper case, "J" (no such row) as "I".
uint8_t RowLetter(uint8_t k) {
  const uint8_t up = Upper(k);
  return up == 'J' ? uint8_t{'I'} : up;
}

bool TypeColumn(base::PascalString<2>& field, uint8_t key, FieldState& f, bool* beep) {
  if (key == '*') {
    if (!f.filter) return false;
    field = "**";
    return true;
  }
  if (!IsDigit(key)) return false;
  if (field.str() == "**") {
    field = "";
    f.column = 1;
  }
  *beep = !Over(field, 2, key, f);
  return true;
}

int Number(const base::PascalString<2>& field) { return base::DecimalValue(field.str(), 0); }

}  // namespace

std::string Letter(uint8_t c) { return c == 0 ? std::string() : std::string(1, static_cast<char>(c)); }

bool TypeKey(store::PlantRecord& r, int line_number, uint8_t key, FieldState& f, bool* beep) {
  *beep = false;
  switch (line_number) {
    case line::kGenus: {
      if (key == '*' ? !f.filter : !IsLetter(key)) return false;
      if (f.column <= 1) key = Upper(key);
      *beep = !Over(r.NAME, 25, key, f);
      return true;
    }
    case line::kSpecies:
      if (key == ',' || key == ';') return false;
      *beep = !Over(r.SPEC, 25, key, f);
      return true;
    case line::kMap: {
      const uint8_t up = Upper(key);
      if (up == '*' ? !f.filter : (up != 'A' && up != 'N' && up != 'S')) return false;
      r.KARTE = up;
      return true;
    }
    case line::kFirstRow:
    case line::kLastRow: {
      const uint8_t up = Upper(key);
      if (up == '*' ? !f.filter : !(up >= 'A' && up <= 'T')) return false;
      (line_number == line::kFirstRow ? r.ORT1 : r.ORT2) = RowLetter(key);
      return true;
    }
    case line::kFirstColumn: return TypeColumn(r.ORT3, key, f, beep);
    case line::kLastColumn: return TypeColumn(r.ORT4, key, f, beep);
    case line::kPot:
      // A '*' in the pot matches any digit at its place.
      if (key == '*' ? !f.filter : !IsDigit(key)) return false;
      *beep = !Over(r.SCHALE, 2, key, f);
      return true;
    default: return false;
  }
}

bool Backspace(store::PlantRecord& r, int line_number, FieldState& f) {
  switch (line_number) {
    case line::kGenus: {
      const bool done = BackspaceText(r.NAME, f);
      UpperFirst(r.NAME);
      return done;
    }
    case line::kSpecies: return BackspaceText(r.SPEC, f);
    case line::kFirstRow:
    case line::kLastRow: return true;  // a single letter: taken, nothing to take back
    case line::kFirstColumn:
    case line::kLastColumn: {
      auto& field = line_number == line::kFirstColumn ? r.ORT3 : r.ORT4;
      if (f.column <= 1) return false;
      if (field.str() == "**") {
        field = "";
        f.column = 1;
        return true;
      }
      return BackspaceText(field, f);
    }
    case line::kPot: return BackspaceText(r.SCHALE, f);
    default: return false;
  }
}

bool Delete(store::PlantRecord& r, int line_number, FieldState& f) {
  switch (line_number) {
    case line::kGenus: {
      DeleteText(r.NAME, f);
      UpperFirst(r.NAME);
      return true;
    }
    case line::kSpecies: return DeleteText(r.SPEC, f);
    case line::kPot: return DeleteText(r.SCHALE, f);
    case line::kFirstColumn:
    case line::kLastColumn: {
      auto& field = line_number == line::kFirstColumn ? r.ORT3 : r.ORT4;
      if (field.str() == "**") {
        field = "";
        return true;
      }
      return DeleteText(field, f);
    }
    default: return false;
  }
}


namespace {

// A month or year as typed: '*' is "any", a digit stays only when the
// value is then one the line can mean.
bool TypeDate(std::string& value, uint8_t key, FieldState& f, const std::function<bool(const std::string&)>& valid) {
  if (key == '*') {
    value = "**";
    f.column = 1;
    return true;
  }
  if (!IsDigit(key)) return false;
  std::string typed = value == "**" ? std::string() : value;
  int column = value == "**" ? 1 : f.column;
  (void)ui::OverType(typed, 2, key, column, f.insert);  // a full line is refused below
  if (!valid(typed)) return false;
  value = typed;
  f.column = column;
  return true;
}

bool ValidMonth(const std::string& v) {
  const int m = base::DecimalValue(v, -1);
  return m >= 1 && m <= 12;
}
// Two digits that are a year up to this one, or one that two can begin.
bool ValidYear(const std::string& v, int this_year) {
  if (v.size() != 1) return store::TypedYear(v, this_year).has_value();
  for (char next = '0'; next <= '9'; ++next)
    if (store::TypedYear(v + next, this_year)) return true;
  return false;
}

}  // namespace

bool TypeFilterKey(store::SelectionRecord& s, int line_number, uint8_t key, FieldState& f, int this_year) {
  switch (line_number) {
    case line::kMonth: return TypeDate(s.month, key, f, ValidMonth);
    case line::kYear:
      return TypeDate(s.year, key, f, [this_year](const std::string& v) { return ValidYear(v, this_year); });
    case line::kCd:
      if (key != '*' && !IsDigit(key)) return false;
      s.cd_digit = key;
      return true;
    default: return false;
  }
}

bool FilterBackspace(store::SelectionRecord& s, int line_number, FieldState& f) {
  if (line_number == line::kCd) {
    s.cd_digit = '*';
    return true;
  }
  std::string& value = line_number == line::kMonth ? s.month : s.year;
  if (line_number != line::kMonth && line_number != line::kYear) return false;
  if (f.column <= 1 || value == "**" || value.empty()) return false;
  const size_t at = std::min(static_cast<size_t>(f.column - 2), value.size() - 1);
  value.erase(at, 1);
  f.column = static_cast<int>(at) + 1;
  return true;
}

int ShownColumn(int line_number, int column, int value_length) {
  switch (line_number) {
    case line::kGenus:
    case line::kSpecies:
    case line::kFirstColumn:
    case line::kLastColumn:
    case line::kPot:
    case line::kMonth:
    case line::kYear: return std::min(column, value_length + 1);
    default: return 1;
  }
}

bool Negatable(int line_number) {
  return line_number == line::kGenus || line_number == line::kSpecies || line_number == line::kMap ||
         line_number == line::kPot || line_number == line::kCd || line_number == line::kFamily;
}

void Normalise(store::PlantRecord& r, int shown_map) {
  r.NAME = base::Trim(r.NAME.str());
  r.SPEC = base::Trim(r.SPEC.str());
  const std::string pot = r.SCHALE.str();
  if (pot.size() == 2 && pot[0] == '0') r.SCHALE = pot.substr(1);
  if (r.ORT2 < r.ORT1) std::swap(r.ORT1, r.ORT2);
  if (Number(r.ORT4) < Number(r.ORT3)) std::swap(r.ORT3, r.ORT4);
  if (shown_map < 1 || shown_map > 3) return;
  static constexpr uint8_t kLastRow[] = {'T', 'R', 'O'};
  static constexpr int kColumns[] = {27, 13, 14};
  const uint8_t last_row = kLastRow[shown_map - 1];
  const int columns = kColumns[shown_map - 1];
  for (uint8_t* row : {&r.ORT1, &r.ORT2})
    if (*row >= 'A' && *row <= 'Z' && *row > last_row) *row = last_row;
  for (auto* column : {&r.ORT3, &r.ORT4}) {
    const std::string text = column->str();
    if (base::DecimalValue(text, -1) > columns) *column = std::to_string(columns);
  }
}

bool Complete(const store::PlantRecord& r) {
  // The first character byte counts even behind a length of 0: a new
  // record's empty genus still carries its "?".
  const auto first = [](const auto& field) { return field.bytes[1]; };
  return first(r.NAME) != '?' && first(r.SPEC) != '?';
}

}  // namespace spx::edit
