#include "platform/headless/input_script.h"

#include <cstdlib>
#include <sstream>

#include "platform/cp437.h"

namespace spx::platform {
namespace {

bool ParseInt(const std::string& s, long min, long max, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

std::string Strip(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<InputEvent>* events,
                      std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  const auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++line_no;
    const std::string line = Strip(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::istringstream args(rest);
    std::vector<std::string> a;
    for (std::string t; args >> t;) a.push_back(t);
    InputEvent e;
    if (word == "text") {
      // The text starts after exactly one blank, so leading blanks can be typed.
      const size_t blank = raw.find("text") + 4;
      if (blank >= raw.size() || raw[blank] != ' ') return fail("text needs a blank, then what to type");
      const std::string typed = raw.substr(blank + 1);
      std::string cp437 = Utf8ToCp437(typed);
      while (!cp437.empty() && cp437.back() == '\r') cp437.pop_back();
      for (char c : cp437) {
        e.kind = InputEvent::Kind::kKey;
        e.key = CharKey(static_cast<uint8_t>(c));
        events->push_back(e);
      }
      continue;
    }
    if (word == "key") {
      long ch = 0, sc = 0;
      if (a.size() != 2 || !ParseInt(a[0], 0, 255, &ch) || !ParseInt(a[1], 0, 255, &sc))
        return fail("key needs a character and a scan code, 0..255");
      e.key = {static_cast<uint8_t>(ch), static_cast<uint8_t>(sc)};
      events->push_back(e);
      continue;
    }
    if (word == "click" || word == "rclick" || word == "press" || word == "move") {
      long x = 0, y = 0;
      if (a.size() != 2 || !ParseInt(a[0], 0, 639, &x) || !ParseInt(a[1], 0, 479, &y))
        return fail(word + " needs x 0..639 and y 0..479");
      e.kind = word == "move" ? InputEvent::Kind::kMove
               : word == "press" ? InputEvent::Kind::kPress
                                 : InputEvent::Kind::kClick;
      e.button = word == "rclick" ? 1 : 0;
      e.x = static_cast<int>(x);
      e.y = static_cast<int>(y);
      events->push_back(e);
      continue;
    }
    if (word == "release") {
      e.kind = InputEvent::Kind::kRelease;
      events->push_back(e);
      continue;
    }
    if (word == "wait") {
      long ms = 0;
      if (a.size() != 1 || !ParseInt(a[0], 0, 86400000, &ms)) return fail("wait needs milliseconds");
      e.kind = InputEvent::Kind::kWait;
      e.wait_ms = static_cast<unsigned>(ms);
      events->push_back(e);
      continue;
    }
    if (!rest.empty()) return fail("unknown command '" + word + "'");
    std::string name = word;
    long count = 1;
    if (const size_t star = name.find('*'); star != std::string::npos) {
      if (!ParseInt(name.substr(star + 1), 1, 1000, &count)) return fail("bad count in '" + word + "'");
      name = name.substr(0, star);
    }
    const auto key = NamedKey(name);
    if (!key) return fail("unknown key '" + name + "'");
    e.key = *key;
    for (long i = 0; i < count; ++i) events->push_back(e);
  }
  return true;
}

}  // namespace spx::platform
