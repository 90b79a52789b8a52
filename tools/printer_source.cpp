#include "tools/printer_source.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "base/pascal_string.h"
#include "base/settings.h"
#include "platform/cp437.h"
#include "tools/source_text.h"

namespace spx::tools {

const std::array<const char*, kPrinterSlots> kPrinterSlotNames = {
    "Reset",   "NlqOn",       "Pica",         "Elite",     "BoldOn",
    "BoldOff", "CondensedOn", "CondensedOff", "PageLength"};

namespace {

// The ASCII names of the control codes 0..31.
constexpr std::array<const char*, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPrintableAscii(uint8_t c) { return c >= 32 && c < 127; }

std::optional<uint8_t> ControlByte(const std::string& token) {
  for (size_t i = 0; i < kControlNames.size(); ++i) {
    if (token == kControlNames[i]) return static_cast<uint8_t>(i);
  }
  if (token == "SP") return static_cast<uint8_t>(32);
  if (token == "DEL") return static_cast<uint8_t>(127);
  return std::nullopt;
}

// Reads a quoted text starting at s[*pos] == '"', with \" and \\ inside;
// *pos ends behind the closing quote.
bool Quoted(const std::string& s, size_t* pos, std::string* text, std::string* what) {
  text->clear();
  for (size_t i = *pos + 1; i < s.size(); ++i) {
    if (s[i] == '"') {
      *pos = i + 1;
      return true;
    }
    if (s[i] == '\\') {
      if (i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
        text->push_back(s[++i]);
        continue;
      }
      *what = "a backslash in quotes is written \\\\, a quote \\\"";
      return false;
    }
    text->push_back(s[i]);
  }
  *what = "a quote is not closed";
  return false;
}

// Unsigned byte order, a shorter equal beginning first: how setup's list
// compares names.
bool ByteLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
  });
}

std::string Shown(const std::string& cp437) {
  std::string s = "\"";
  for (char c : platform::Cp437ToUtf8(cp437)) {
    if (c == '"' || c == '\\') s.push_back('\\');
    s.push_back(c);
  }
  return s + "\"";
}

bool IsSetIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '_' ||
         c == '.' || c == '/';
}

bool IsSetId(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsSetIdChar);
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

struct CommandSet {
  int line = 0;
  std::array<std::optional<std::string>, kPrinterSlots> codes;
  std::array<int, kPrinterSlots> slot_lines{};  // where each slot was given, 0 for none
};

class Reader {
 public:
  Reader(const std::string& file, std::string* error) : file_(file), error_(error) {}

  bool Read(const std::string& text, std::vector<PrinterSourceEntry>* out) {
    std::vector<SourceLine> lines;
    int bad = 0;
    if (!SourceLines(text, &lines, &bad))
      return Fail(bad, "a character outside code page 437 (or not UTF-8)");
    int last = 1;
    for (const SourceLine& l : lines) {
      last = l.number;
      if (!Line(l.number, l.text)) return false;
    }
    if (!FinishSet()) return false;
    if (entries_.size() != kPrinterCount) {
      return Fail(last, "the table has " + std::to_string(entries_.size()) +
                            " printers; setup reads exactly " + std::to_string(kPrinterCount));
    }
    if (!HasDefault()) return false;
    *out = std::move(entries_);
    return true;
  }

 private:
  bool Fail(int line, const std::string& what) {
    *error_ = file_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  // The line without its comment; a '#' inside quotes is text.
  bool Uncommented(int line, const std::string& text, std::string* content) {
    bool quoted = false;
    size_t end = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
      if (quoted && text[i] == '\\') {
        ++i;
      } else if (text[i] == '"') {
        quoted = !quoted;
      } else if (!quoted && text[i] == '#') {
        end = i;
        break;
      }
    }
    if (quoted) return Fail(line, "a quote is not closed");
    *content = text.substr(0, end);
    while (!content->empty() && content->back() == ' ') content->pop_back();
    return true;
  }

  bool Line(int line, const std::string& raw) {
    if (raw.find('\t') != std::string::npos)
      return Fail(line, "a tab: indent and separate with blanks");
    std::string text;
    if (!Uncommented(line, raw, &text)) return false;
    if (text.empty()) return true;
    if (text.rfind("set ", 0) == 0) return SetLine(line, text.substr(4));
    if (text.rfind("  ", 0) == 0) return SlotLine(line, Trimmed(text));
    if (text[0] == '"') return PrinterLine(line, text);
    return Fail(line,
                "a line is \"set <name>\", an indented \"<slot> = <bytes>\" of a set, or a printer "
                "\"\\\"<name>\\\" = <set>\"");
  }

  // set <name> [= <base set>]
  bool SetLine(int line, const std::string& rest) {
    if (!FinishSet()) return false;
    const size_t eq = rest.find('=');
    const std::string id = Trimmed(rest.substr(0, eq));
    if (!IsSetId(id))
      return Fail(line, "a set's name is letters, digits and - _ . / without blanks");
    if (sets_.count(id) != 0) {
      return Fail(line, "set " + id + " is defined twice (first at line " +
                            std::to_string(sets_[id].line) + ")");
    }
    CommandSet set;
    set.line = line;
    if (eq != std::string::npos) {
      const std::string base = Trimmed(rest.substr(eq + 1));
      const auto it = sets_.find(base);
      if (it == sets_.end())
        return Fail(line,
                    "set " + id + " is based on \"" + base + "\", which is not defined above");
      set.codes = it->second.codes;
    }
    sets_[id] = set;
    current_ = id;
    return true;
  }

  //   <slot> = <bytes>
  bool SlotLine(int line, const std::string& text) {
    if (!current_)
      return Fail(line, "an indented slot line belongs to a set: put it under \"set <name>\"");
    const size_t eq = text.find('=');
    const std::string slot = Trimmed(text.substr(0, eq));
    const auto name = std::find_if(kPrinterSlotNames.begin(), kPrinterSlotNames.end(),
                                   [&](const char* n) { return slot == n; });
    if (eq == std::string::npos || name == kPrinterSlotNames.end()) {
      return Fail(
          line,
          "a slot line is \"<slot> = <bytes>\" with a slot of Reset, NlqOn, Pica, Elite, BoldOn, "
          "BoldOff, CondensedOn, CondensedOff, PageLength");
    }
    const auto i = static_cast<size_t>(name - kPrinterSlotNames.begin());
    CommandSet& set = sets_[*current_];
    if (set.slot_lines[i] != 0) {
      return Fail(line, slot + " is given twice in set " + *current_ + " (first at line " +
                            std::to_string(set.slot_lines[i]) + ")");
    }
    std::string bytes, what;
    if (!ParsePrinterBytes(text.substr(eq + 1), &bytes, &what))
      return Fail(line, slot + ": " + what);
    if (bytes.size() > kPrinterCodeMax) {
      return Fail(line, slot + " is " + std::to_string(bytes.size()) +
                            " bytes; a code holds at most " + std::to_string(kPrinterCodeMax));
    }
    set.codes[i] = bytes;
    set.slot_lines[i] = line;
    return true;
  }

  // A set of its own gives all nine slots, so that an empty one is a choice.
  bool FinishSet() {
    if (!current_) return true;
    const CommandSet& set = sets_[*current_];
    for (size_t i = 0; i < kPrinterSlots; ++i) {
      if (!set.codes[i]) {
        return Fail(set.line, "set " + *current_ + " gives no " + kPrinterSlotNames[i] +
                                  " (write \"" + kPrinterSlotNames[i] +
                                  " =\" where the printers have none)");
      }
    }
    current_.reset();
    return true;
  }

  // "<name>" = <set>
  bool PrinterLine(int line, const std::string& text) {
    if (!FinishSet()) return false;
    size_t pos = 0;
    std::string name, what;
    if (!Quoted(text, &pos, &name, &what)) return Fail(line, what);
    const std::string rest = Trimmed(text.substr(pos));
    if (rest.empty() || rest[0] != '=' || !IsSetId(Trimmed(rest.substr(1)))) {
      return Fail(line, "a printer line is \"\\\"<name>\\\" = <set>\"");
    }
    const std::string id = Trimmed(rest.substr(1));
    if (name.empty()) return Fail(line, "a printer has a name");
    if (name.size() > kPrinterNameMax) {
      return Fail(line, "name " + Shown(name) + " is " + std::to_string(name.size()) +
                            " characters; the table holds at most " +
                            std::to_string(kPrinterNameMax));
    }
    for (char c : name) {
      const auto b = static_cast<uint8_t>(c);
      if (b < 32 || b == 127)
        return Fail(line, "name " + Shown(name) + " holds a control character");
    }
    const auto set = sets_.find(id);
    if (set == sets_.end())
      return Fail(line,
                  "printer " + Shown(name) + " uses set " + id + ", which is not defined above");
    if (!entries_.empty()) {
      const PrinterSourceEntry& previous = entries_.back();
      if (previous.name == name) {
        return Fail(line, "printer " + Shown(name) + " is listed twice (first at line " +
                              std::to_string(previous.line) + ")");
      }
      if (!ByteLess(previous.name, name)) {
        return Fail(line, "not in order: " + Shown(name) + " sorts before " + Shown(previous.name) +
                              " (line " + std::to_string(previous.line) +
                              "); names go in ascending byte order");
      }
    }
    PrinterSourceEntry e;
    e.line = line;
    e.name = name;
    for (size_t i = 0; i < kPrinterSlots; ++i) e.codes[i] = *set->second.codes[i];
    entries_.push_back(std::move(e));
    return true;
  }

  // The settings record's default printer is in the table with exactly its
  // codes, so that setup's list opens on it and choosing it changes nothing.
  bool HasDefault() {
    const base::ConfigRecord defaults = base::ConfigRecord::Defaults();
    const std::string name = defaults.PrinterName.str();
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const PrinterSourceEntry& e) { return e.name == name; });
    if (it == entries_.end()) {
      const auto after =
          std::find_if(entries_.begin(), entries_.end(),
                       [&](const PrinterSourceEntry& e) { return ByteLess(name, e.name); });
      const int line = after == entries_.end() ? entries_.back().line : after->line;
      return Fail(line, "the default printer " + Shown(name) +
                            " of the settings is missing (it sorts here)");
    }
    for (size_t i = 0; i < kPrinterSlots; ++i) {
      const std::string expected = defaults.PrinterCodes[i].str();
      if (it->codes[i] != expected) {
        return Fail(it->line, "the default printer " + Shown(name) + " has " +
                                  kPrinterSlotNames[i] + " " + PrinterBytesText(it->codes[i]) +
                                  "; the settings' default is " + PrinterBytesText(expected));
      }
    }
    return true;
  }

  std::string file_;
  std::string* error_;
  std::map<std::string, CommandSet> sets_;
  std::optional<std::string> current_;  // the set whose slot lines are being read
  std::vector<PrinterSourceEntry> entries_;
};

}  // namespace

bool ParsePrinterBytes(const std::string& notation, std::string* bytes, std::string* what) {
  bytes->clear();
  size_t pos = 0;
  while (true) {
    while (pos < notation.size() && notation[pos] == ' ') ++pos;
    if (pos >= notation.size()) return true;
    if (notation[pos] == '"') {
      std::string text;
      if (!Quoted(notation, &pos, &text, what)) return false;
      if (text.empty()) {
        *what = "an empty quoted text";
        return false;
      }
      for (char c : text) {
        if (!IsPrintableAscii(static_cast<uint8_t>(c))) {
          *what =
              "a quoted text holds only printable ASCII characters; write other bytes as numbers";
          return false;
        }
      }
      *bytes += text;
      if (pos < notation.size() && notation[pos] != ' ') {
        *what = "a blank goes between a quoted text and what follows";
        return false;
      }
      continue;
    }
    const size_t end = std::min(notation.find(' ', pos), notation.size());
    const std::string token = notation.substr(pos, end - pos);
    pos = end;
    if (const auto control = ControlByte(token)) {
      bytes->push_back(static_cast<char>(*control));
    } else if (std::all_of(token.begin(), token.end(), IsDigit)) {
      if (token.size() > 3 || std::stoi(token) > 255) {
        *what = "byte value " + token + " is over 255";
        return false;
      }
      bytes->push_back(static_cast<char>(std::stoi(token)));
    } else if (token.size() == 1 && IsPrintableAscii(static_cast<uint8_t>(token[0]))) {
      bytes->push_back(token[0]);
    } else {
      *what = "cannot read \"" + platform::Cp437ToUtf8(token) +
              "\": a byte is a control name (ESC, SI, ...), a value 0..255, one character or a "
              "quoted text";
      return false;
    }
  }
}

std::string PrinterBytesText(const std::string& bytes) {
  if (bytes.empty()) return "(nothing)";
  std::string out;
  const auto add = [&out](const std::string& token) {
    if (!out.empty()) out += ' ';
    out += token;
  };
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    // NUL..BEL stand as values: in these codes they are a command's
    // parameter (ESC x 1), never a command of their own.
    if (b < 8) {
      add(std::to_string(b));
      ++i;
      continue;
    }
    if (b < 32) {
      add(kControlNames[b]);
      ++i;
      continue;
    }
    if (b == 32 || b >= 127) {
      add(b == 32 ? "SP" : std::to_string(b));
      ++i;
      continue;
    }
    // A run of printable characters; one with digits in it is quoted, since
    // a bare digit reads as a byte value.
    size_t end = i;
    while (end < bytes.size() && IsPrintableAscii(static_cast<uint8_t>(bytes[end])) &&
           bytes[end] != ' ' && bytes[end] != '"' && bytes[end] != '\\') {
      ++end;
    }
    if (end == i) {  // a quote or backslash
      add(std::to_string(b));
      ++i;
      continue;
    }
    const std::string run = bytes.substr(i, end - i);
    if (std::any_of(run.begin(), run.end(), IsDigit)) {
      add("\"" + run + "\"");
    } else {
      for (char c : run) add(std::string(1, c));
    }
    i = end;
  }
  return out;
}

bool ParsePrinters(const std::string& file, const std::string& text,
                   std::vector<PrinterSourceEntry>* entries, std::string* error) {
  entries->clear();
  Reader reader(file, error);
  return reader.Read(text, entries);
}

std::vector<uint8_t> BuildPrinterTable(const std::vector<PrinterSourceEntry>& entries) {
  std::vector<uint8_t> table(entries.size() * kPrinterEntrySize, 0);
  for (size_t n = 0; n < entries.size(); ++n) {
    uint8_t* record = table.data() + n * kPrinterEntrySize;
    base::PascalString<kPrinterNameMax> name;
    name.set(entries[n].name);
    name.Encode(record);
    for (size_t i = 0; i < kPrinterSlots; ++i) {
      base::PascalString<kPrinterCodeMax> code;
      code.set(entries[n].codes[i]);
      code.Encode(record + 19 + 8 * i);
    }
  }
  return table;
}

int MakePrinterTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto fail = [&err](const std::string& message) {
    err << "make_printer_table: " << message << "\n";
    return 1;
  };
  const bool list = args.size() == 2 && args[0] == "--list";
  if (args.size() != 2) {
    return fail(
        "usage: make_printer_table <printers.txt> <output file>\n"
        "       make_printer_table --list <printers.txt>");
  }
  const std::string& source = list ? args[1] : args[0];
  std::string text, error;
  if (!ReadText(source, &text)) return fail("cannot read " + source);
  std::vector<PrinterSourceEntry> entries;
  if (!ParsePrinters(source, text, &entries, &error)) return fail(error);
  if (list) {
    // As setup's code editor shows them: byte values separated by "/".
    for (const PrinterSourceEntry& e : entries) {
      out << platform::Cp437ToUtf8(e.name);
      for (const std::string& code : e.codes) {
        out << " |";
        for (size_t i = 0; i < code.size(); ++i)
          out << (i == 0 ? " " : "/") << int{static_cast<uint8_t>(code[i])};
      }
      out << "\n";
    }
    return 0;
  }
  const std::vector<uint8_t> table = BuildPrinterTable(entries);
  const std::filesystem::path target(args[1]);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  const std::string name = target.filename().string();
  if (!WriteOutputFiles(dir, {{name.c_str(), &table}}, &error)) return fail(error);
  return 0;
}

}  // namespace spx::tools
