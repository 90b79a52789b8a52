// The translation tables of the readable sources (the English sample notes,
// the English names of the map objects): one line a text,
//   "Blüten gelb" = "Flowers yellow"
// UTF-8, `#` starts a comment line, blank lines are skipped. Each text
// stands in double quotes; a text may not be translated twice.
#pragma once

#include <map>
#include <string>

namespace spx::tools {

inline bool ParseTranslations(const std::string& file, const std::string& text,
                              std::map<std::string, std::string>* out, std::string* error) {
  int line_no = 0;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++line_no;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    // "from" = "to"
    const size_t q1 = line.find('"'), q2 = line.find('"', q1 + 1);
    const size_t q3 = line.find('"', q2 + 1), q4 = line.find('"', q3 + 1);
    const std::string between = q3 == std::string::npos ? "" : line.substr(q2 + 1, q3 - q2 - 1);
    if (q1 != first || q4 == std::string::npos || q4 + 1 != line.size() ||
        between.find_first_not_of(' ') == std::string::npos || between.substr(between.find_first_not_of(' '), 1) != "=" ||
        between.find_first_not_of(' ', between.find('=') + 1) != std::string::npos) {
      *error = file + ":" + std::to_string(line_no) + ": a line is \"text\" = \"translation\"";
      return false;
    }
    const std::string from = line.substr(q1 + 1, q2 - q1 - 1), to = line.substr(q3 + 1, q4 - q3 - 1);
    if (!out->emplace(from, to).second) {
      *error = file + ":" + std::to_string(line_no) + ": \"" + from + "\" is translated twice";
      return false;
    }
    if (end == text.size()) break;
  }
  return true;
}

}  // namespace spx::tools
