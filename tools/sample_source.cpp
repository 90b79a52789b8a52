#include "tools/sample_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/cp437.h"
#include "tools/source_text.h"

namespace spx::tools {
namespace {

constexpr size_t kFamilyLength = 19;
constexpr int kMaxFamilies = 100;
constexpr size_t kNoteLength = 40;
constexpr size_t kBitmapSize = 1024;
constexpr int kMaxNotes = 4;
constexpr int kHighestCd = 9;  // the notes window takes one digit

// The grids of the three bed maps, as the record card lays them out.
struct MapGrid {
  char letter;
  int columns, rows;
};
constexpr MapGrid kMaps[] = {{'N', 27, 19}, {'S', 13, 17}, {'A', 14, 14}};

// Row letters skip 'J', which would print like 'I'.
char RowLetterOf(int row) { return static_cast<char>('A' + row + (row >= 9 ? 1 : 0)); }

struct Line {
  int number = 0;
  std::string text;  // CP437, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// First word and the rest, both trimmed.
std::pair<std::string, std::string> SplitWord(const std::string& s) {
  size_t e = 0;
  while (e < s.size() && !IsBlank(s[e])) ++e;
  return {s.substr(0, e), Trim(s.substr(e))};
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::string rest = Trim(s);
  while (!rest.empty()) {
    auto [word, tail] = SplitWord(rest);
    words.push_back(word);
    rest = tail;
  }
  return words;
}

// A decimal number of at most five digits, nothing else.
std::optional<int> Number(const std::string& s) {
  if (s.empty() || s.size() > 5) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool HasUpper(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool HasControl(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 32; });
}

std::string Quoted(const std::string& cp437) { return "\"" + platform::Cp437ToUtf8(cp437) + "\""; }

class Source {
 public:
  Source(const std::string& file, std::string* error) : file_(file), error_(error) {}

  bool Fail(int line, const std::string& what) {
    *error_ = file_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  // The lines that carry something, in CP437: comments ('#' first) and
  // blank lines are dropped.
  bool Lines(const std::string& text, std::vector<Line>* out) {
    std::vector<tools::SourceLine> lines;
    int bad = 0;
    if (!tools::SourceLines(text, &lines, &bad)) return Fail(bad, "a character outside code page 437 (or not UTF-8)");
    for (const tools::SourceLine& l : lines) {
      const int number = l.number;
      const std::string trimmed = Trim(l.text);
      if (trimmed.empty() || trimmed[0] == '#') continue;
      out->push_back({number, trimmed});
    }
    return true;
  }

 private:
  std::string file_;
  std::string* error_;
};

// One plant block while it is read.
struct Block {
  SamplePlant p;
  int number = 0;
  bool has_place = false, has_bowl = false, has_family = false, has_photo = false;
  int notes = 0;
};

class CollectionReader {
 public:
  CollectionReader(const std::string& file, const std::vector<std::string>& families,
                   std::string* error)
      : src_(file, error), families_(families) {}

  bool Read(const std::string& text, std::vector<SamplePlant>* plants) {
    std::vector<Line> lines;
    if (!src_.Lines(text, &lines)) return false;
    std::optional<Block> block;
    for (const Line& line : lines) {
      const auto [keyword, rest] = SplitWord(line.text);
      if (keyword == "plant") {
        if (block && !Finish(*block, plants)) return false;
        block.emplace();
        if (!Plant(line.number, rest, &*block)) return false;
        continue;
      }
      if (!block) return src_.Fail(line.number, "\"" + keyword + "\" before the first plant");
      bool ok = false;
      if (keyword == "place") {
        ok = Once(line.number, "place", &block->has_place) && Place(line.number, rest, &*block);
      } else if (keyword == "bowl") {
        ok = Once(line.number, "bowl", &block->has_bowl) && Bowl(line.number, rest, &*block);
      } else if (keyword == "family") {
        ok = Once(line.number, "family", &block->has_family) && Family(line.number, rest, &*block);
      } else if (keyword == "photo") {
        ok = Once(line.number, "photo", &block->has_photo) && Photo(line.number, rest, &*block);
      } else if (keyword == "bloom") {
        ok = Bloom(line.number, rest, &*block);
      } else if (keyword == "note") {
        ok = Note(line.number, rest, &*block);
      } else {
        ok = src_.Fail(line.number, "unknown line \"" + keyword + "\"");
      }
      if (!ok) return false;
    }
    if (block && !Finish(*block, plants)) return false;
    if (plants->empty()) return src_.Fail(1, "the collection has no plants");
    return true;
  }

 private:
  bool Once(int line, const char* what, bool* seen) {
    if (*seen) return src_.Fail(line, std::string("a second ") + what + " line for this plant");
    *seen = true;
    return true;
  }

  // plant <number> <genus> <species>
  bool Plant(int line, const std::string& rest, Block* b) {
    b->p.line = line;
    const auto [num, names] = SplitWord(rest);
    const auto n = Number(num);
    if (!n || *n < 1 || *n > kHighestPlantNumber) {
      return src_.Fail(line, "plant number \"" + num + "\" is not a number 1.." +
                                 std::to_string(kHighestPlantNumber));
    }
    if (const auto seen = first_line_.find(*n); seen != first_line_.end()) {
      return src_.Fail(line, "plant number " + std::to_string(*n) + " is used twice (first at line " +
                                 std::to_string(seen->second) + ")");
    }
    first_line_[*n] = line;
    b->number = *n;
    b->p.plant.IDENT = static_cast<uint16_t>(*n);

    const auto [genus, species] = SplitWord(names);
    if (genus.empty() || species.empty()) return src_.Fail(line, "a plant needs a genus and a species");
    if (genus.size() > decltype(b->p.plant.NAME)::kCapacity) {
      return src_.Fail(line, "genus " + Quoted(genus) + " is longer than 25 characters");
    }
    if (species.size() > decltype(b->p.plant.SPEC)::kCapacity) {
      return src_.Fail(line, "species " + Quoted(species) + " is longer than 25 characters");
    }
    if (genus[0] < 'A' || genus[0] > 'Z' || HasUpper(genus.substr(1))) {
      return src_.Fail(line, "genus " + Quoted(genus) + " is not capitalised");
    }
    if (HasUpper(species)) return src_.Fail(line, "species " + Quoted(species) + " is not lower case");
    b->p.plant.NAME = genus;
    b->p.plant.SPEC = species;
    return true;
  }

  // A cell "C12": row letter and column; column 0 is a row without marker.
  bool Cell(int line, const std::string& s, const MapGrid& map, int* row, int* column) {
    const std::string where = "cell \"" + s + "\" ";
    const std::string grid = std::string("map ") + map.letter + " has rows A.." +
                             RowLetterOf(map.rows - 1) + " and columns 1.." +
                             std::to_string(map.columns);
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'Z') {
      return src_.Fail(line, where + "is not a row letter and a column");
    }
    if (s[0] == 'J') return src_.Fail(line, where + "uses row J, which the maps skip (I, then K)");
    *row = s[0] - 'A' - (s[0] > 'J' ? 1 : 0);
    const auto c = Number(s.substr(1));
    if (!c) return src_.Fail(line, where + "is not a row letter and a column");
    *column = *c;
    if (*row >= map.rows || *column > map.columns) {
      return src_.Fail(line, where + "is outside the map: " + grid);
    }
    return true;
  }

  // place <map> * | place <map> <cell>[-<cell>]
  bool Place(int line, const std::string& rest, Block* b) {
    const std::vector<std::string> w = Words(rest);
    if (w.size() != 2) return src_.Fail(line, "place needs a map and cells (or *)");
    const MapGrid* map = nullptr;
    for (const MapGrid& m : kMaps) {
      if (w[0].size() == 1 && w[0][0] == m.letter) map = &m;
    }
    if (map == nullptr) return src_.Fail(line, "map \"" + w[0] + "\" is not N, S or A");
    store::PlantRecord& r = b->p.plant;
    r.KARTE = static_cast<uint8_t>(map->letter);
    if (w[1] == "*") {
      r.ORT1 = r.ORT2 = '*';
      r.ORT3 = r.ORT4 = std::string("**");
      return true;
    }
    const size_t dash = w[1].find('-');
    const std::string first = w[1].substr(0, dash);
    const std::string last = dash == std::string::npos ? first : w[1].substr(dash + 1);
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    if (!Cell(line, first, *map, &row1, &col1) || !Cell(line, last, *map, &row2, &col2)) return false;
    if ((col1 == 0) != (col2 == 0)) {
      return src_.Fail(line, "a place without marker has column 0 in both cells");
    }
    r.ORT1 = static_cast<uint8_t>(RowLetterOf(row1));
    r.ORT2 = static_cast<uint8_t>(RowLetterOf(row2));
    r.ORT3 = std::to_string(col1);
    r.ORT4 = std::to_string(col2);
    return true;
  }

  bool Bowl(int line, const std::string& rest, Block* b) {
    const auto n = Number(rest);
    if (!n || *n > 99) return src_.Fail(line, "bowl \"" + rest + "\" is not a number 0..99");
    b->p.plant.SCHALE = std::to_string(*n);
    return true;
  }

  bool Family(int line, const std::string& rest, Block* b) {
    const auto it = std::find(families_.begin(), families_.end(), rest);
    if (it == families_.end()) return src_.Fail(line, "unknown family " + Quoted(rest));
    b->p.info.FamilyNumber = static_cast<uint8_t>(it - families_.begin() + 1);
    return true;
  }

  // photo <CD> <picture>; 0 0 = none.
  bool Photo(int line, const std::string& rest, Block* b) {
    const std::vector<std::string> w = Words(rest);
    const auto cd = w.size() == 2 ? Number(w[0]) : std::nullopt;
    const auto picture = w.size() == 2 ? Number(w[1]) : std::nullopt;
    if (!cd || !picture || *cd > kHighestCd || *picture > 255) {
      return src_.Fail(line, "photo needs a Photo-CD number 0..9 and a picture number 0..255");
    }
    if ((*cd == 0) != (*picture == 0)) {
      return src_.Fail(line, "a photo has both a Photo-CD and a picture number, or neither");
    }
    b->p.info.CD_NR = static_cast<uint8_t>(*cd);
    b->p.info.BILD_NR = static_cast<uint8_t>(*picture);
    return true;
  }

  // bloom <year>: <month> ...; <year>: <month> ...
  bool Bloom(int line, const std::string& rest, Block* b) {
    size_t pos = 0;
    while (pos <= rest.size()) {
      size_t end = rest.find(';', pos);
      if (end == std::string::npos) end = rest.size();
      const std::string group = Trim(rest.substr(pos, end - pos));
      pos = end + 1;
      const size_t colon = group.find(':');
      const std::vector<std::string> months =
          colon == std::string::npos ? std::vector<std::string>{} : Words(group.substr(colon + 1));
      if (colon == std::string::npos || months.empty()) {
        return src_.Fail(line, "flowering is written \"year: month month ...; year: ...\"");
      }
      const std::string year_text = Trim(group.substr(0, colon));
      const auto year = Number(year_text);
      if (!year || *year < store::kFirstBloomYear || *year > store::kLastInfoBloomYear) {
        return src_.Fail(line, "flowering year \"" + year_text + "\" is outside 1990..2009");
      }
      for (const std::string& m : months) {
        const auto month = Number(m);
        if (!month || *month < 1 || *month > 12) {
          return src_.Fail(line, "month \"" + m + "\" is not 1..12");
        }
        if (b->p.info.BloomBit(*year, *month)) {
          return src_.Fail(line, "month " + m + " of " + year_text + " is given twice");
        }
        b->p.info.ToggleBloomBit(*year, *month);
      }
    }
    return true;
  }

  bool Note(int line, const std::string& rest, Block* b) {
    if (b->notes == kMaxNotes) return src_.Fail(line, "a plant has at most four note lines");
    if (rest.size() > kNoteLength) {
      return src_.Fail(line, "note is longer than 40 characters (" + std::to_string(rest.size()) + ")");
    }
    if (HasControl(rest)) return src_.Fail(line, "a note holds a control character or tab");
    store::InfoFields& f = b->p.info;
    base::PascalString<40>* lines[] = {&f.INFO1, &f.INFO2, &f.INFO3, &f.INFO4};
    *lines[b->notes++] = rest + std::string(kNoteLength - rest.size(), ' ');
    return true;
  }

  bool Finish(Block& b, std::vector<SamplePlant>* plants) {
    const std::string which = "plant " + std::to_string(b.number);
    if (!b.has_place) return src_.Fail(b.p.line, which + " has no place line");
    if (!b.has_bowl) return src_.Fail(b.p.line, which + " has no bowl line");
    store::InfoFields& f = b.p.info;
    base::PascalString<40>* lines[] = {&f.INFO1, &f.INFO2, &f.INFO3, &f.INFO4};
    for (int i = b.notes; i < kMaxNotes; ++i) *lines[i] = std::string(kNoteLength, ' ');
    plants->push_back(b.p);
    return true;
  }

  Source src_;
  const std::vector<std::string>& families_;
  std::map<int, int> first_line_;  // plant number -> line of its block
};

// The info record of a number no plant uses, as the program clears one.
store::InfoRecord EmptyInfo(uint16_t n) {
  store::InfoRecord r;
  r.number = n;
  const std::string spaces(kNoteLength, ' ');
  r.fields.INFO1 = r.fields.INFO2 = r.fields.INFO3 = r.fields.INFO4 = spaces;
  return r;
}

}  // namespace

bool ParseFamilies(const std::string& file, const std::string& text,
                   std::vector<std::string>* families, std::string* error) {
  Source src(file, error);
  std::vector<Line> lines;
  if (!src.Lines(text, &lines)) return false;
  families->clear();
  std::map<std::string, int> first_line;
  for (const Line& line : lines) {
    if (line.text.size() > kFamilyLength) {
      return src.Fail(line.number, "family " + Quoted(line.text) + " is longer than 19 characters");
    }
    if (HasControl(line.text)) return src.Fail(line.number, "a family holds a control character or tab");
    if (families->size() == kMaxFamilies) return src.Fail(line.number, "more than 100 families");
    if (const auto seen = first_line.find(line.text); seen != first_line.end()) {
      return src.Fail(line.number, "family " + Quoted(line.text) + " is listed twice (first at line " +
                                       std::to_string(seen->second) + ")");
    }
    first_line[line.text] = line.number;
    families->push_back(line.text);
  }
  if (families->empty()) return src.Fail(1, "the family list is empty");
  return true;
}

bool ParseCollection(const std::string& file, const std::string& text,
                     const std::vector<std::string>& families, std::vector<SamplePlant>* plants,
                     std::string* error) {
  plants->clear();
  CollectionReader reader(file, families, error);
  return reader.Read(text, plants);
}

SampleFiles BuildSampleFiles(const std::vector<std::string>& families,
                             const std::vector<SamplePlant>& plants) {
  SampleFiles out;
  for (const std::string& name : families) {
    base::PascalString<kFamilyLength> record;
    record = name;
    out.fam.insert(out.fam.end(), record.bytes.begin(), record.bytes.end());
  }

  uint16_t highest = 0;
  std::map<uint16_t, const SamplePlant*> by_number;
  for (const SamplePlant& p : plants) {
    const auto bytes = p.plant.Bytes();
    out.dat.insert(out.dat.end(), bytes.begin(), bytes.end());
    const uint16_t n = p.plant.InfoNumber();
    by_number[n] = &p;
    highest = std::max(highest, n);
  }

  out.idx.assign(kBitmapSize, 0);
  for (uint16_t n = 1; n <= highest; ++n) {
    store::InfoRecord r = EmptyInfo(n);
    if (const auto it = by_number.find(n); it != by_number.end()) {
      r.fields = it->second->info;
      out.idx[n / 8] |= static_cast<uint8_t>(1 << (n % 8));
    }
    const auto bytes = r.Bytes();
    out.inf.insert(out.inf.end(), bytes.begin(), bytes.end());
  }
  return out;
}

bool WriteSampleFiles(const SampleFiles& files, const std::string& dir, std::string* error) {
  return WriteOutputFiles(dir, {{"SPINAX.FAM", &files.fam},
                                {"SPINAX.DAT", &files.dat},
                                {"SPINAX.INF", &files.inf},
                                {"SPINAX.IDX", &files.idx}}, error);
}

}  // namespace spx::tools
