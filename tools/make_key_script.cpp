// Writes a key script for SPINAX's replay (the spinax.cod that ROSTER
// starts SPINAX with) from a readable list of keys:
//   make_key_script <source.txt> <output>
// The source has one key a line: a key name as the headless input knows it
// (F2, Down, Enter, Esc, Alt+P ...), with an optional count ("Down*2"), or a
// single character that stands for itself; "#" starts a comment (so the
// key "#" cannot be given). The output
// is "QZ" and one byte a key, the value SPINAX's key reading returns.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tools/source_text.h"

namespace {

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// The key bytes of one line (none for a comment or an empty line); false
// for a line that names no key.
bool KeysOfLine(const std::string& raw, std::vector<uint8_t>* keys) {
  std::string line = raw;
  line = line.substr(0, line.find('#'));  // a comment
  line = Trimmed(line);
  if (line.empty()) return true;
  int count = 1;
  if (const size_t star = line.rfind('*'); star != std::string::npos && star > 0 && star + 1 < line.size()) {
    try {
      size_t used = 0;
      count = std::stoi(line.substr(star + 1), &used);
      if (used != line.size() - star - 1 || count < 1 || count > 100) return false;
    } catch (const std::exception&) {
      return false;
    }
    line = Trimmed(line.substr(0, star));
  }
  uint8_t code = 0;
  if (const auto named = spx::platform::NamedKey(line)) {
    code = spx::platform::KeyCodeOf(*named);
  } else if (line.size() == 1 && static_cast<uint8_t>(line[0]) >= 32 && static_cast<uint8_t>(line[0]) != 127) {
    code = static_cast<uint8_t>(line[0]);
  } else {
    return false;
  }
  // Byte 26 would end the replay; 0 is a mouse click, which a key list has not.
  if (code == 26 || code == 0) return false;
  keys->insert(keys->end(), static_cast<size_t>(count), code);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_key_script <source.txt> <output>\n");
    return 2;
  }
  std::string text;
  if (!spx::tools::ReadText(argv[1], &text)) {
    std::fprintf(stderr, "make_key_script: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<spx::tools::SourceLine> lines;
  int bad_line = 0;
  if (!spx::tools::SourceLines(text, &lines, &bad_line)) {
    std::fprintf(stderr, "%s:%d: a character outside code page 437\n", argv[1], bad_line);
    return 1;
  }
  std::vector<uint8_t> script = {'Q', 'Z'};
  for (const spx::tools::SourceLine& line : lines) {
    if (!KeysOfLine(line.text, &script)) {
      std::fprintf(stderr, "%s:%d: not a key: %s\n", argv[1], line.number, line.text.c_str());
      return 1;
    }
  }
  if (script.size() == 2) {
    std::fprintf(stderr, "%s: no keys\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  const bool written = out != nullptr && std::fwrite(script.data(), 1, script.size(), out) == script.size();
  if (out == nullptr || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "make_key_script: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
