#include "tools/dictionary_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "base/text_utils.h"
#include "platform/cp437.h"
#include "tools/sample_source.h"
#include "tools/source_text.h"

namespace spx::tools {
namespace {

// A genus of 24 with "_" and a species of 25 keeps every key within
// store::kMaxKey, so no two names are cut to the same key.
constexpr size_t kMaxGenus = 24;
constexpr size_t kMaxSpecies = 25;
constexpr char kSeparator[] = " | ";

// The grids of the three bed maps, as the record card lays them out.
struct MapGrid {
  char letter;
  int columns, rows;
};
constexpr MapGrid kMaps[] = {{'N', 27, 19}, {'S', 13, 17}, {'A', 14, 14}};

// Row letters skip 'J', which would print like 'I'.
char RowLetterOf(int row) { return static_cast<char>('A' + row + (row >= 9 ? 1 : 0)); }

std::string Quoted(const std::string& cp437) { return "\"" + platform::Cp437ToUtf8(cp437) + "\""; }

std::string DisplayName(const std::string& genus, const std::string& species) {
  return species.empty() ? genus : genus + " " + species;
}

int Compare(const std::string& a, const std::string& b) { return base::CompareNoCase(a, b); }

// A column of one to three digits, nothing else.
std::optional<int> Column(const std::string& s) {
  if (s.empty() || s.size() > 3) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The accepted name a synonym points to, as written after "= ".
struct Target {
  std::string genus, species;
};

// One name line while the source is read.
struct Parsed {
  DictionaryEntry entry;
  bool has_place = false;
  std::optional<Target> link;
  size_t genus_line = 0;  // index of the genus line a species belongs to
};

class Reader {
 public:
  Reader(const std::string& file, const std::vector<std::string>& families, std::string* error)
      : file_(file), families_(families), error_(error) {}

  bool Read(const std::string& text, std::vector<DictionaryEntry>* out) {
    std::vector<tools::SourceLine> lines;
    int bad = 0;
    if (!tools::SourceLines(text, &lines, &bad)) return Fail(bad, "a character outside code page 437 (or not UTF-8)");
    int number = 0;
    for (const tools::SourceLine& l : lines) {
      number = l.number;
      if (!Line(number, l.text)) return false;
    }
    if (parsed_.empty()) return Fail(std::max(number, 1), "the dictionary has no names");
    return Resolve(out);
  }

 private:
  bool Fail(int line, const std::string& what) {
    *error_ = file_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  bool Line(int line, std::string text) {
    const size_t visible = text.find_first_not_of(" \t");
    if (visible == std::string::npos || text[visible] == '#') return true;
    const size_t first = text.find_first_not_of(' ');
    // A '#' behind a name would otherwise end up in the name or place.
    if (text.find('#') != std::string::npos) return Fail(line, "a comment has a line of its own");
    if (text.find('\t') != std::string::npos) {
      return Fail(line, "a tab: species lines are indented by two spaces, fields separated by \" | \"");
    }
    while (text.back() == ' ') text.pop_back();
    if (first == 0) return GenusLine(line, text);
    if (first != 2) return Fail(line, "a species line is indented by two spaces, a genus line not at all");
    if (!genus_) return Fail(line, "a species line before the first genus line");
    return SpeciesLine(line, text.substr(2));
  }

  bool Fields(int line, const std::string& text, std::vector<std::string>* fields) {
    size_t pos = 0;
    while (true) {
      const size_t end = text.find(kSeparator, pos);
      fields->push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
      if (end == std::string::npos) break;
      pos = end + sizeof kSeparator - 1;
    }
    for (const std::string& f : *fields) {
      if (f.empty() || f.front() == ' ' || f.back() == ' ' || f.find('|') != std::string::npos) {
        return Fail(line, "fields are separated by \" | \", one blank on each side");
      }
    }
    return true;
  }

  // What follows the name (and a genus's family): a place, a link, or a
  // place and then a link.
  bool PlaceAndLink(int line, const std::vector<std::string>& rest, bool genus_line, Parsed* p) {
    const auto is_link = [](const std::string& f) { return f[0] == '='; };
    if (rest.size() > 2) return Fail(line, "too many fields");
    if (rest.size() == 2 && is_link(rest[0])) return Fail(line, "the link comes last, after the place");
    if (rest.size() == 2 && !is_link(rest[1])) return Fail(line, "only a link \"= ...\" may follow the place");
    if (!rest.empty() && !is_link(rest[0])) {
      if (!Place(line, rest[0], &p->entry.control)) return false;
      p->has_place = true;
    }
    if (!rest.empty() && is_link(rest.back())) {
      Target t;
      if (!Link(line, rest.back(), genus_line, &t)) return false;
      p->link = t;
    }
    return true;
  }

  // <Genus> | <Family> | <place> [| = <Genus>], or <Genus> | <Family> | = <Genus>
  bool GenusLine(int line, const std::string& text) {
    std::vector<std::string> f;
    if (!Fields(line, text, &f)) return false;
    if (f.size() < 3) {
      return Fail(line, "a genus line is \"Genus | Family | place\" or \"Genus | Family | = Genus\"");
    }
    Parsed p;
    p.entry.line = line;
    if (!Genus(line, f[0])) return false;
    p.entry.genus = f[0];
    const auto family = std::find(families_.begin(), families_.end(), f[1]);
    if (family == families_.end()) return Fail(line, "unknown family " + Quoted(f[1]));
    p.entry.control.family = static_cast<uint8_t>(family - families_.begin() + 1);
    if (!PlaceAndLink(line, {f.begin() + 2, f.end()}, true, &p)) return false;
    p.entry.key = store::NameKey(p.entry.genus, "");
    p.genus_line = parsed_.size();
    genus_ = parsed_.size();
    parsed_.push_back(p);
    return true;
  }

  // <species> [| <place>] [| = <Genus> <species>]
  bool SpeciesLine(int line, const std::string& text) {
    std::vector<std::string> f;
    if (!Fields(line, text, &f)) return false;
    const Parsed& genus = parsed_[*genus_];
    Parsed p;
    p.entry.line = line;
    p.entry.genus = genus.entry.genus;
    p.entry.control.family = genus.entry.control.family;
    p.genus_line = *genus_;
    if (!Species(line, p.entry.genus, f[0])) return false;
    p.entry.species = f[0];
    if (!PlaceAndLink(line, {f.begin() + 1, f.end()}, false, &p)) return false;
    p.entry.key = store::NameKey(p.entry.genus, p.entry.species);
    parsed_.push_back(p);
    return true;
  }

  bool Genus(int line, const std::string& g) {
    if (g.size() > kMaxGenus) return Fail(line, "genus " + Quoted(g) + " is longer than 24 characters");
    const bool capitalised =
        g[0] >= 'A' && g[0] <= 'Z' && std::all_of(g.begin() + 1, g.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!capitalised) return Fail(line, "genus " + Quoted(g) + " is not capitalised (a capital, then small letters only)");
    return true;
  }

  bool Species(int line, const std::string& genus, const std::string& s) {
    const size_t key = genus.size() + 1 + s.size();
    if (key > static_cast<size_t>(store::kMaxKey)) {
      return Fail(line, "name " + Quoted(DisplayName(genus, s)) + " makes a key of " + std::to_string(key) +
                            " characters, more than 51");
    }
    if (s.size() > kMaxSpecies) return Fail(line, "species " + Quoted(s) + " is longer than 25 characters");
    for (char ch : s) {
      const auto c = static_cast<uint8_t>(ch);
      if (ch == ',' || ch == ';') {
        return Fail(line, "species " + Quoted(s) + " holds \"" + std::string(1, ch) + "\"");
      }
      // "_" parts genus from species in a key, and a key stores the codes
      // 32..47 raised to 160..175: those characters would read as others.
      if (ch == '_' || (c >= 160 && c <= 175) || c < 32 || c == 127) {
        return Fail(line, "species " + Quoted(s) + " holds " + Quoted(std::string(1, ch)) +
                              ", which a key cannot carry");
      }
    }
    return true;
  }

  // A cell "C12": row letter and column; column 0 is a row without marker.
  bool Cell(int line, const std::string& s, const MapGrid& map, int* row, int* column) {
    const std::string where = "cell \"" + s + "\" ";
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'Z') return Fail(line, where + "is not a row letter and a column");
    if (s[0] == 'J') return Fail(line, where + "uses row J, which the maps skip (I, then K)");
    *row = s[0] - 'A' - (s[0] > 'J' ? 1 : 0);
    const auto c = Column(s.substr(1));
    if (!c) return Fail(line, where + "is not a row letter and a column");
    *column = *c;
    if (*row >= map.rows || *column > map.columns) {
      return Fail(line, where + "is outside the map: map " + std::string(1, map.letter) + " has rows A.." +
                            RowLetterOf(map.rows - 1) + " and columns 1.." + std::to_string(map.columns));
    }
    return true;
  }

  // <map> <cell>[-<cell>]; no "*": a dictionary name always has a place.
  bool Place(int line, const std::string& s, store::ControlRecord* c) {
    const size_t space = s.find(' ');
    if (space == std::string::npos || s.find(' ', space + 1) != std::string::npos || space + 1 == s.size()) {
      return Fail(line, "place " + Quoted(s) + " is not a map and cells, such as \"N A1-C12\"");
    }
    const std::string letter = s.substr(0, space), cells = s.substr(space + 1);
    const MapGrid* map = nullptr;
    for (const MapGrid& m : kMaps) {
      if (letter.size() == 1 && letter[0] == m.letter) map = &m;
    }
    if (map == nullptr) return Fail(line, "map " + Quoted(letter) + " is not N, S or A");
    const size_t dash = cells.find('-');
    const std::string first = cells.substr(0, dash);
    const std::string last = dash == std::string::npos ? first : cells.substr(dash + 1);
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    if (!Cell(line, first, *map, &row1, &col1) || !Cell(line, last, *map, &row2, &col2)) return false;
    // Column 0 is a row without a marker on the card, as plants have it.
    if ((col1 == 0) != (col2 == 0)) return Fail(line, "a place without marker has column 0 in both cells");
    c->map = static_cast<uint8_t>(map->letter);
    c->first_row = static_cast<uint8_t>(RowLetterOf(row1));
    c->last_row = static_cast<uint8_t>(RowLetterOf(row2));
    c->first_column = static_cast<uint8_t>(col1);
    c->last_column = static_cast<uint8_t>(col2);
    return true;
  }

  // = <Genus> on a genus line, = <Genus> <species> on a species line.
  bool Link(int line, const std::string& s, bool genus_line, Target* t) {
    if (s.size() < 3 || s[1] != ' ') return Fail(line, "a link is written \"= Genus species\" (\"= Genus\" for a genus)");
    const std::string name = s.substr(2);
    const size_t space = name.find(' ');
    if (genus_line) {
      if (space != std::string::npos) return Fail(line, "a genus links to a genus alone, \"= Genus\"");
      t->genus = name;
    } else {
      if (space == std::string::npos || space + 1 == name.size()) {
        return Fail(line, "a species links to a species, \"= Genus species\"");
      }
      t->genus = name.substr(0, space);
      t->species = name.substr(space + 1);
    }
    return true;
  }

  std::string NameAt(const Parsed& p) const { return Quoted(DisplayName(p.entry.genus, p.entry.species)); }

  // Duplicates, links, places and families taken over, dictionary order.
  bool Resolve(std::vector<DictionaryEntry>* out) {
    std::vector<size_t> order(parsed_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return Compare(parsed_[a].entry.key, parsed_[b].entry.key) == base::kLess;
    });
    // The first line that repeats a name is reported, with the line it repeats.
    std::optional<std::pair<size_t, size_t>> twice;
    size_t run = 0;  // the first of the names equal to order[i]
    for (size_t i = 1; i < order.size(); ++i) {
      if (Compare(parsed_[order[run]].entry.key, parsed_[order[i]].entry.key) != base::kEqual) {
        run = i;
        continue;
      }
      if (!twice || order[i] < twice->second) twice = {order[run], order[i]};
    }
    if (twice) {
      const Parsed& again = parsed_[twice->second];
      return Fail(again.entry.line, "name " + NameAt(again) + " is listed twice (first at line " +
                                        std::to_string(parsed_[twice->first].entry.line) + ")");
    }

    std::vector<size_t> position(parsed_.size());  // index in dictionary order
    for (size_t i = 0; i < order.size(); ++i) position[order[i]] = i;
    std::vector<size_t> accepted(parsed_.size());  // for each synonym
    for (size_t i = 0; i < parsed_.size(); ++i) {
      const Parsed& p = parsed_[i];
      if (!p.link) continue;
      const std::string shown = Quoted(DisplayName(p.link->genus, p.link->species));
      const std::optional<size_t> target = Find(order, *p.link);
      if (!target) return Fail(p.entry.line, NameAt(p) + " links to " + shown + ", which is not in the dictionary");
      if (parsed_[*target].link) {
        return Fail(p.entry.line, NameAt(p) + " links to " + shown + ", a synonym (line " +
                                      std::to_string(parsed_[*target].entry.line) + "), not an accepted name");
      }
      accepted[i] = *target;
    }

    // A genus synonym without a place has its accepted genus's, which has
    // its own; a species without one has its genus line's, settled first.
    const auto take_place = [](store::ControlRecord& to, const store::ControlRecord& from) {
      to.map = from.map;
      to.first_row = from.first_row;
      to.last_row = from.last_row;
      to.first_column = from.first_column;
      to.last_column = from.last_column;
    };
    for (size_t i = 0; i < parsed_.size(); ++i) {
      Parsed& p = parsed_[i];
      if (p.entry.species.empty() && !p.has_place) take_place(p.entry.control, parsed_[accepted[i]].entry.control);
    }
    for (Parsed& p : parsed_) {
      if (!p.entry.species.empty() && !p.has_place) take_place(p.entry.control, parsed_[p.genus_line].entry.control);
    }
    for (size_t i = 0; i < parsed_.size(); ++i) {
      Parsed& p = parsed_[i];
      p.entry.control.link = p.link ? static_cast<uint16_t>(position[accepted[i]] + 1) : 0;
    }

    out->clear();
    for (size_t i : order) out->push_back(parsed_[i].entry);
    return true;
  }

  std::optional<size_t> Find(const std::vector<size_t>& order, const Target& t) const {
    // A longer name would be cut to a key that may be another name's.
    if (t.genus.size() + 1 + t.species.size() > static_cast<size_t>(store::kMaxKey)) return std::nullopt;
    const std::string key = store::NameKey(t.genus, t.species);
    const auto it = std::lower_bound(order.begin(), order.end(), key, [&](size_t i, const std::string& k) {
      return Compare(parsed_[i].entry.key, k) == base::kLess;
    });
    if (it == order.end() || Compare(parsed_[*it].entry.key, key) != base::kEqual) return std::nullopt;
    return *it;
  }

  std::string file_;
  const std::vector<std::string>& families_;
  std::string* error_;
  std::vector<Parsed> parsed_;  // in the order of the source
  std::optional<size_t> genus_;  // the genus line species lines belong to
};


}  // namespace

bool ParseDictionary(const std::string& file, const std::string& text,
                     const std::vector<std::string>& families, std::vector<DictionaryEntry>* entries,
                     std::string* error) {
  entries->clear();
  Reader reader(file, families, error);
  return reader.Read(text, entries);
}

bool BuildDictionaryFiles(const std::string& file, const std::vector<DictionaryEntry>& entries,
                          DictionaryFiles* files, std::string* error) {
  files->names.clear();
  files->control.clear();
  std::string previous;
  for (const DictionaryEntry& e : entries) {
    const std::string coded = store::CodeEntry(previous, e.key);
    files->names.insert(files->names.end(), coded.begin(), coded.end());
    previous = e.key;
    // The program adds no name to a file this large; a shipped one leaves room.
    if (files->names.size() >= store::kNameFileLimit) {
      *error = file + ":" + std::to_string(e.line) + ": the name file reaches " +
               std::to_string(files->names.size()) + " bytes with " + Quoted(DisplayName(e.genus, e.species)) +
               "; it must stay below " + std::to_string(store::kNameFileLimit) + " to leave the collector room";
      files->names.clear();
      files->control.clear();
      return false;
    }
    uint8_t record[store::ControlRecord::kSize];
    e.control.Put(record);
    files->control.insert(files->control.end(), record, record + sizeof record);
  }
  return true;
}

DictionaryCounts CountDictionary(const std::vector<DictionaryEntry>& entries) {
  DictionaryCounts n;
  std::set<uint16_t> groups;
  for (const DictionaryEntry& e : entries) {
    const bool genus = e.species.empty();
    (genus ? n.genera : n.species) += 1;
    if (e.control.link != 0) {
      (genus ? n.genus_synonyms : n.species_synonyms) += 1;
      groups.insert(e.control.link);
    }
  }
  n.groups = static_cast<int>(groups.size());
  return n;
}

bool WriteDictionaryFiles(const DictionaryFiles& files, const std::string& dir, std::string* error) {
  return WriteOutputFiles(dir, {{store::kNameFile, &files.names}, {store::kControlFile, &files.control}}, error);
}

int MakeDictionary(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto fail = [&err](const std::string& message) {
    err << "make_dictionary: " << message << "\n";
    return 1;
  };
  const bool counts = !args.empty() && args[0] == "--counts";
  if (args.size() != 3) {
    return fail("usage: make_dictionary <families.txt> <names.txt> <output dir>\n"
                "       make_dictionary --counts <families.txt> <names.txt>");
  }
  const std::string& families_file = args[counts ? 1 : 0];
  const std::string& names_file = args[counts ? 2 : 1];

  std::string families_text, names_text, error;
  if (!tools::ReadText(families_file, &families_text)) return fail("cannot read " + families_file);
  if (!tools::ReadText(names_file, &names_text)) return fail("cannot read " + names_file);
  std::vector<std::string> families;
  if (!ParseFamilies(families_file, families_text, &families, &error)) return fail(error);
  std::vector<DictionaryEntry> entries;
  if (!ParseDictionary(names_file, names_text, families, &entries, &error)) return fail(error);
  DictionaryFiles files;
  if (!BuildDictionaryFiles(names_file, entries, &files, &error)) return fail(error);
  if (counts) {
    const DictionaryCounts n = CountDictionary(entries);
    out << n.genera << " genera (" << n.genus_synonyms << " synonyms), " << n.species << " species names ("
        << n.species_synonyms << " synonyms), " << n.groups << " groups; SPINAX.DCT " << files.names.size()
        << " bytes, SPINAX.CTL " << files.control.size() << " bytes\n";
    return 0;
  }
  if (!WriteDictionaryFiles(files, args[2], &error)) return fail(error);
  return 0;
}

}  // namespace spx::tools
