#include "tools/text_source.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "base/text_table.h"
#include "platform/cp437.h"

namespace spx::tools {

namespace {

namespace layout = base::text_layout;

// Where the entries of one array lie in the table.
struct ArrayInfo {
  const char* name;
  size_t offset;
  int length;     // n of string[n]
  int count;      // range of the first index
  int sub_count;  // range of the second index; 0 = the array takes one index
  // Entries from this first index on lie after the record, from
  // `more_offset` (the screens the record's help has no room for).
  int more_from = 0;
  size_t more_offset = 0;
};

constexpr ArrayInfo Flat(const layout::Array& a) {
  return {a.name, a.offset, a.element_length, a.count, 0};
}

const ArrayInfo kArrays[] = {
    Flat(layout::kS7),
    Flat(layout::kS21),
    Flat(layout::kS20a),
    Flat(layout::kS41),
    Flat(layout::kS23),
    Flat(layout::kS32a),
    Flat(layout::kS24),
    Flat(layout::kS20b),
    Flat(layout::kS32b),
    Flat(layout::kS27),
    Flat(layout::kS40),
    {"KeyBar", layout::kBlock90, layout::kKeyBarLabelLength, layout::kKeyBarSets,
     layout::kKeyBarLabels},
    {"Help", layout::kBlock95, layout::kHelpLineLength, layout::kAllHelpEntries, layout::kHelpLines,
     layout::kHelpEntries, layout::kBlock95More},
    {"Headings", layout::kBlock28, layout::kHeadingLength, layout::kHeadings, 0},
};

const ArrayInfo* FindArray(const std::string& name) {
  for (const ArrayInfo& a : kArrays)
    if (name == a.name) return &a;
  return nullptr;
}

size_t OffsetOf(const ArrayInfo& a, int index, int sub) {
  const size_t element = static_cast<size_t>(a.length) + 1;
  const size_t i = static_cast<size_t>(index);
  if (a.sub_count == 0) return a.offset + i * element;
  // With a second index, sub is one of the array's, never negative.
  const bool more = a.more_from > 0 && index >= a.more_from;
  const size_t first = more ? i - static_cast<size_t>(a.more_from) : i;
  return (more ? a.more_offset : a.offset) +
         (first * static_cast<size_t>(a.sub_count) + static_cast<size_t>(sub)) * element;
}

std::string EntryName(const std::string& array, int index, int sub) {
  std::string s = array + "[" + std::to_string(index) + "]";
  if (sub >= 0) s += "[" + std::to_string(sub) + "]";
  return s;
}

// --- the texts the programs show, which must not stay empty ---

struct Needed {
  const char* array;
  std::vector<int> indices;
};

// Indices of the flat arrays that some screen, printout or message draws.
std::vector<Needed> NeededFlat() {
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  return {
      {"S7", range(0, 12)},      {"S21", range(0, 8)},
      {"S20a", range(0, 6)},     {"S41", range(0, 17)},
      {"S23", range(0, 30)},     {"S32a", range(0, 16)},
      {"S24", range(0, 24)},     {"S20b", range(0, 6)},
      {"S32b", range(0, 34)},    {"S27", range(0, 10)},
      {"S40", range(0, 7)},
      {"Headings", range(0, 3)},
  };
}

// Buttons F1..Fn that the key bar draws with each label set (the most any
// screen using the set shows); the ESC caption (label 8) is drawn always.
constexpr int kKeyBarButtons[layout::kKeyBarSets] = {
    8,  // 0 browse screen, and F1 alone on every other screen
    8,  // 1 record form
    2,  // 2 extended search, question to add a name
    4,  // 3 selection form of the lists
    4,  // 4 data exchange, export file name
    8,  // 5 list screen
    4,  // 6 notes window
    3,  // 7 information window
    4,  // 8 dictionary window
    2,  // 9 synonym line
    3,  // 10 new-record entry
};
constexpr int kEscLabel = 8;
// The list screen draws a ninth button, F9, under its ESC button, with
// label 9 of its set.
constexpr int kListScreenSet = 5, kF9Label = 9;

// --- room where a text is drawn, beyond its array's limit ---

struct Room {
  const char* array;
  int index;
  int columns;  // characters of 8 pixels the place holds
  bool exact;   // the following value or column is placed after exactly this many
  const char* where;
};

const Room kRooms[] = {
    {"S41", 2, 21, false, "a wait window (from x 230, 200 wide)"},
    {"S41", 3, 8, false, "the key bar column"},
    {"S41", 4, 18, false, "the title bar of the F1 window"},
    {"S41", 5, 40, false, "the recovery question window"},
    {"S41", 6, 40, false, "the recovery question window"},
    {"S41", 17, 26, false, "the quit question window"},
    {"S23", 3, 4, false, "the insert mark's bar in the notes window"},
    {"S23", 18, 9, true, "the plant header's label before the number field"},
    {"S23", 20, 7, true, "the plant header's label before the Photo-CD field"},
    {"S23", 24, 9, true, "the plant header's label before the family field (a click area)"},
    {"S23", 27, 10, false, "the space left of the dictionary's name list"},
    {"S23", 28, 10, false, "the space left of the dictionary's name list"},
    {"S24", 5, 9, false, "the list window's column head before the marked count"},
    {"S24", 6, 6, false, "the list window's column head over the bowl"},
    {"S24", 16, 6, false, "the label before the first year field"},
    {"S24", 17, 6, false, "the label before the last year field"},
    {"S32a", 9, 7, false, "the exchange status line before the file name"},
    {"S32a", 10, 6, false, "the exchange status line before the row count"},
    {"S32a", 15, 23, false, "the notice window (from x 210)"},
    {"S32a", 16, 23, false, "the notice window (from x 210)"},
    {"S20b", 3, 18, true, "the printed column head over number and name"},
    {"S20b", 4, 6, true, "the printed column head over the picture number"},
    {"S32b", 10, 18, true, "the information window's label before the date field"},
    {"S32b", 11, 18, true, "the information window's label before the count field"},
    {"S32b", 14, 12, false, "the quick find title (24 columns, 12 of them search text)"},
    {"S32b", 21, 12, true, "the printed flowering table (month heads over the marks)"},
    {"S32b", 29, 9, false, "the key box of the title screen"},
};

// Two texts drawn as one row of button captions of `piece` columns each.
struct Captions {
  const char* array;
  int first, second;
  int buttons, piece, label;  // label: columns redrawn for the chosen button
  const char* where;
};

const Captions kCaptions[] = {
    {"S23", 9, 16, 5, 9, 7, "the captions of the five sort buttons"},
    {"S24", 9, 18, 4, 11, 9, "the captions of the four print format buttons"},
};

// --- parsing ---

struct Entry {
  std::string bytes;  // CP437
  int line = 0;
  const ArrayInfo* array = nullptr;
  int index = 0, sub = 0;
};

class Parser {
 public:
  Parser(const std::string& text, int line) : s_(text), line_(line) {}

  bool Fail(std::string* error, const std::string& message) const {
    *error = "line " + std::to_string(line_) + ": " + message;
    return false;
  }

  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  bool AtCommentOrEnd() {
    SkipSpace();
    return AtEnd() || Peek() == '#';
  }

  std::string Identifier() {
    const size_t start = pos_;
    while (pos_ < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      ++pos_;
    return s_.substr(start, pos_ - start);
  }

  // "[12]": the digits between the brackets; nullopt when the text there
  // is not an index.
  std::optional<std::string> Index() {
    if (Peek() != '[') return std::nullopt;
    size_t p = pos_ + 1;
    while (p < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p]))) ++p;
    if (p == pos_ + 1 || p >= s_.size() || s_[p] != ']') return std::nullopt;
    std::string digits = s_.substr(pos_ + 1, p - pos_ - 1);
    pos_ = p + 1;
    return digits;
  }

  bool Expect(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // A quoted text: UTF-8 converted to CP437, with the escapes \" \\ and
  // \xHH (a CP437 byte as it is).
  bool Quoted(std::string* out, std::string* error) {
    ++pos_;  // the opening quote
    while (true) {
      if (AtEnd()) return Fail(error, "the text has no closing quote");
      const char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        const char e = pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0';
        if (e == '"' || e == '\\') {
          out->push_back(e);
          pos_ += 2;
        } else if (e == 'x' && pos_ + 3 < s_.size() &&
                   std::isxdigit(static_cast<unsigned char>(s_[pos_ + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(s_[pos_ + 3]))) {
          const int byte = std::stoi(s_.substr(pos_ + 2, 2), nullptr, 16);
          if (byte == 0) return Fail(error, "\\x00 cannot stand in a text");
          out->push_back(static_cast<char>(byte));
          pos_ += 4;
        } else {
          return Fail(error, "unknown escape; use \\\", \\\\ or \\xHH");
        }
        continue;
      }
      if (!Character(out, error)) return false;
    }
  }

  // A bare value (Yes, DateFormat): up to white space or a comment.
  bool Bare(std::string* out, std::string* error) {
    while (!AtEnd() && Peek() != ' ' && Peek() != '\t' && Peek() != '#')
      if (!Character(out, error)) return false;
    return true;
  }

 private:
  // One UTF-8 character at the position, appended as its CP437 byte.
  bool Character(std::string* out, std::string* error) {
    const auto lead = static_cast<unsigned char>(s_[pos_]);
    size_t extra = 0;
    char32_t u = 0;
    if (lead < 0x80) {
      u = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, u = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, u = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, u = lead & 0x07;
    } else {
      return Fail(error, "the text is not valid UTF-8");
    }
    if (pos_ + extra >= s_.size() && extra > 0) return Fail(error, "the text is not valid UTF-8");
    for (size_t i = 1; i <= extra; ++i) {
      const auto b = static_cast<unsigned char>(s_[pos_ + i]);
      if ((b & 0xC0) != 0x80) return Fail(error, "the text is not valid UTF-8");
      u = (u << 6) | (b & 0x3F);
    }
    pos_ += 1 + extra;
    if (u < 0x20 || u == 0x7F) return Fail(error, "control characters cannot stand in a text");
    const std::optional<uint8_t> b = platform::UnicodeToCp437(u);
    if (!b || *b < 0x20) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(u));
      return Fail(error, std::string("character ") + hex + " has no place in code page 437");
    }
    out->push_back(static_cast<char>(*b));
    return true;
  }

  const std::string& s_;
  int line_;
  size_t pos_ = 0;
};

std::string Join(const std::vector<std::string>& names, size_t most) {
  std::string s;
  for (size_t i = 0; i < names.size() && i < most; ++i) s += (i ? ", " : "") + names[i];
  if (names.size() > most) s += " and " + std::to_string(names.size() - most) + " more";
  return s;
}

}  // namespace

bool BuildTextTable(const std::string& source, std::vector<uint8_t>* bytes, std::string* error,
                    const TextBuildOptions& options, TextBuildReport* report) {
  std::map<std::string, Entry> entries;  // by entry name, "S41[8]"
  std::optional<Entry> yes, date_format;

  std::istringstream in(source);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    Parser p(text, line);
    if (p.AtCommentOrEnd()) continue;

    const std::string name = p.Identifier();
    if (name.empty()) return p.Fail(error, "expected a name such as S41[8]");
    std::vector<std::string> index_texts;
    while (auto index = p.Index()) index_texts.push_back(*index);
    // Indices of more digits than any array has entries count as too large.
    std::vector<long> indices;
    for (const std::string& d : index_texts)
      indices.push_back(d.size() > 6 ? 9999999 : std::stol(d));
    p.SkipSpace();
    if (!p.Expect('=')) return p.Fail(error, "expected '=' after " + name);
    p.SkipSpace();

    if (name == "Yes" || name == "DateFormat") {
      std::optional<Entry>& slot = name == "Yes" ? yes : date_format;
      if (!indices.empty()) return p.Fail(error, name + " takes no index");
      if (slot)
        return p.Fail(error,
                      name + " is given twice (first on line " + std::to_string(slot->line) + ")");
      Entry e{"", line, nullptr, 0, 0};
      if (p.Peek() == '"' ? !p.Quoted(&e.bytes, error) : !p.Bare(&e.bytes, error)) return false;
      if (!p.AtCommentOrEnd()) return p.Fail(error, "unexpected text after the value");
      if (name == "DateFormat" && e.bytes.size() != 1)
        return p.Fail(error, "DateFormat is one letter (G German, E English)");
      if (name == "Yes" && e.bytes.find('Y') == std::string::npos)
        return p.Fail(error, "Yes must hold Y: a click on the Yes button answers with it");
      slot = e;
      continue;
    }

    const ArrayInfo* a = FindArray(name);
    if (!a) {
      std::string known;
      for (const ArrayInfo& k : kArrays) known += std::string(" ") + k.name;
      return p.Fail(error, "unknown array '" + name + "' (known:" + known + " Yes DateFormat)");
    }
    const size_t wanted = a->sub_count ? 2 : 1;
    if (indices.size() != wanted)
      return p.Fail(error,
                    name + (wanted == 2 ? " takes two indices, as " + std::string(name) + "[0][1]"
                                        : " takes one index, as " + std::string(name) + "[0]"));
    if (indices[0] >= a->count)
      return p.Fail(error, "index " + index_texts[0] + " is out of range: " + name + " has " +
                               std::to_string(a->count) + " entries (0.." +
                               std::to_string(a->count - 1) + ")");
    if (wanted == 2 && indices[1] >= a->sub_count)
      return p.Fail(error, "index " + index_texts[1] + " is out of range: each " + name +
                               " entry has " + std::to_string(a->sub_count) + " (0.." +
                               std::to_string(a->sub_count - 1) + ")");
    const std::string key = EntryName(name, static_cast<int>(indices[0]),
                                      wanted == 2 ? static_cast<int>(indices[1]) : -1);
    if (auto it = entries.find(key); it != entries.end())
      return p.Fail(
          error, key + " is given twice (first on line " + std::to_string(it->second.line) + ")");
    if (p.Peek() != '"') return p.Fail(error, "expected a quoted text after '='");
    Entry e{"", line, a, static_cast<int>(indices[0]),
            wanted == 2 ? static_cast<int>(indices[1]) : 0};
    if (!p.Quoted(&e.bytes, error)) return false;
    if (!p.AtCommentOrEnd()) return p.Fail(error, "unexpected text after the closing quote");
    if (static_cast<int>(e.bytes.size()) > a->length)
      return p.Fail(error, key + " is " + std::to_string(e.bytes.size()) + " characters; string[" +
                               std::to_string(a->length) + "] holds at most " +
                               std::to_string(a->length));
    entries.emplace(key, e);
  }

  // Room where texts are drawn.
  auto text_of = [&](const std::string& key) -> const Entry* {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  };
  for (const Room& r : kRooms) {
    const std::string key = EntryName(r.array, r.index, -1);
    const Entry* e = text_of(key);
    if (!e || e->bytes.empty()) continue;
    const int n = static_cast<int>(e->bytes.size());
    if (n > r.columns || (r.exact && n != r.columns)) {
      *error = "line " + std::to_string(e->line) + ": " + key + " is " + std::to_string(n) +
               " characters; " + r.where + (r.exact ? " needs exactly " : " has room for ") +
               std::to_string(r.columns);
      return false;
    }
  }
  for (const Captions& c : kCaptions) {
    const Entry* first = text_of(EntryName(c.array, c.first, -1));
    const Entry* second = text_of(EntryName(c.array, c.second, -1));
    if (!first || !second) continue;
    const std::string row = first->bytes + second->bytes;
    for (int b = 0; b < c.buttons; ++b) {
      // b counts from 0 and the pieces of kCaptions are positive.
      const size_t at = static_cast<size_t>(b * c.piece), width = static_cast<size_t>(c.piece);
      const std::string piece = row.size() > at ? row.substr(at, width) : "";
      const size_t end = piece.find_last_not_of(' ');
      const int used = end == std::string::npos ? 0 : static_cast<int>(end) + 1;
      const bool last = b == c.buttons - 1;
      if (used > c.label || (last && row.size() > static_cast<size_t>(c.buttons * c.piece))) {
        *error = "line " + std::to_string(second->line) + ": " + c.array + "[" +
                 std::to_string(c.first) + "] + " + c.array + "[" + std::to_string(c.second) +
                 "] are read as " + c.where + ", " + std::to_string(c.piece) +
                 " columns each; caption " + std::to_string(b + 1) + " has room for " +
                 std::to_string(c.label);
        return false;
      }
    }
  }

  // Texts the programs show that were left empty.
  std::vector<std::string> missing;
  auto need = [&](const std::string& key) {
    const Entry* e = text_of(key);
    if (!e || e->bytes.empty()) missing.push_back(key);
  };
  if (!date_format) missing.push_back("DateFormat");
  if (!yes || yes->bytes.empty()) missing.push_back("Yes");
  for (const Needed& n : NeededFlat())
    for (int i : n.indices) need(EntryName(n.array, i, -1));
  for (int set = 0; set < layout::kKeyBarSets; ++set) {
    for (int k = 0; k < kKeyBarButtons[set]; ++k) need(EntryName("KeyBar", set, k));
    need(EntryName("KeyBar", set, kEscLabel));
  }
  need(EntryName("KeyBar", kListScreenSet, kF9Label));
  for (int m = 0; m < layout::kAllHelpEntries; ++m) need(EntryName("Help", m, 0));
  if (!missing.empty() && !options.allow_missing) {
    *error = std::to_string(missing.size()) + (missing.size() == 1 ? " text" : " texts") +
             " the programs show " + (missing.size() == 1 ? "is" : "are") +
             " missing: " + Join(missing, 12);
    return false;
  }

  // Lay out the table.
  std::vector<uint8_t> table(layout::kExtendedSize, 0);
  int texts = 0;
  for (const auto& [key, e] : entries) {
    const size_t offset = OffsetOf(*e.array, e.index, e.sub);
    table[offset] = static_cast<uint8_t>(e.bytes.size());
    std::copy(e.bytes.begin(), e.bytes.end(), table.begin() + static_cast<long>(offset) + 1);
    if (!e.bytes.empty()) ++texts;
  }
  if (yes)
    for (const char ch : yes->bytes) {
      const auto c = static_cast<unsigned char>(ch);
      table[layout::kHead32 + c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    }
  if (date_format) table[layout::kDateFormatLetter] = static_cast<uint8_t>(date_format->bytes[0]);

  *bytes = std::move(table);
  if (report) {
    report->texts = texts;
    report->missing = missing;
  }
  return true;
}

}  // namespace spx::tools
