#include "platform/keys.h"

#include <array>
#include <cctype>

namespace spx::platform {
namespace {

// Scan codes of 'A'..'Z' on the PC/AT keyboard (US positions).
constexpr std::array<uint8_t, 26> kLetterScans = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr std::array<uint8_t, 10> kDigitScans = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

struct Named {
  std::string_view name;
  KeyStroke key;
};

constexpr std::array<Named, 16> kNamed = {{
    {"enter", {13, scan::kEnter}},
    {"esc", {27, scan::kEsc}},
    {"tab", {9, scan::kTab}},
    {"shifttab", {0, scan::kTab}},
    {"backspace", {8, scan::kBackspace}},
    {"space", {32, scan::kSpace}},
    {"up", {0, scan::kUp}},
    {"down", {0, scan::kDown}},
    {"left", {0, scan::kLeft}},
    {"right", {0, scan::kRight}},
    {"home", {0, scan::kHome}},
    {"end", {0, scan::kEnd}},
    {"pgup", {0, scan::kPgUp}},
    {"pgdn", {0, scan::kPgDn}},
    {"ins", {0, scan::kIns}},
    {"del", {0, scan::kDel}},
}};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "f1".."f10" -> 1..10, else 0.
int FunctionNumber(std::string_view s) {
  if (s.size() < 2 || s[0] != 'f') return 0;
  int n = 0;
  for (char c : s.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 10 ? n : 0;
}

}  // namespace

uint8_t LetterScan(char letter) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return c >= 'A' && c <= 'Z' ? kLetterScans[static_cast<size_t>(c - 'A')] : 0;
}

KeyStroke AltLetter(char letter) { return {0, LetterScan(letter)}; }

KeyStroke CtrlLetter(char letter) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return {static_cast<uint8_t>(c - 'A' + 1), LetterScan(letter)};
}

KeyStroke CharKey(uint8_t cp437) {
  if (cp437 >= 'a' && cp437 <= 'z') return {cp437, LetterScan(static_cast<char>(cp437))};
  if (cp437 >= 'A' && cp437 <= 'Z') return {cp437, LetterScan(static_cast<char>(cp437))};
  if (cp437 >= '0' && cp437 <= '9') return {cp437, kDigitScans[cp437 - '0']};
  switch (cp437) {
    case 13: return {13, scan::kEnter};
    case 27: return {27, scan::kEsc};
    case 8: return {8, scan::kBackspace};
    case 9: return {9, scan::kTab};
    case 32: return {32, scan::kSpace};
    default: return {cp437, 0};
  }
}

std::optional<KeyStroke> NamedKey(std::string_view name) {
  const std::string s = Lower(name);
  for (const Named& n : kNamed)
    if (s == n.name) return n.key;
  if (const int f = FunctionNumber(s)) return KeyStroke{0, static_cast<uint8_t>(scan::kF1 + f - 1)};
  auto with_prefix = [&](std::string_view prefix) -> std::string_view {
    return s.size() > prefix.size() && std::string_view(s).substr(0, prefix.size()) == prefix
               ? std::string_view(s).substr(prefix.size())
               : std::string_view();
  };
  if (auto rest = with_prefix("shift+"); !rest.empty()) {
    if (rest == "tab") return KeyStroke{0, scan::kTab};
    if (const int f = FunctionNumber(rest))
      return KeyStroke{0, static_cast<uint8_t>(scan::kShiftF1 + f - 1)};
    return std::nullopt;
  }
  if (auto rest = with_prefix("alt+"); rest.size() == 1 && LetterScan(rest[0]))
    return AltLetter(rest[0]);
  if (auto rest = with_prefix("ctrl+"); rest.size() == 1 && LetterScan(rest[0]))
    return CtrlLetter(rest[0]);
  return std::nullopt;
}

}  // namespace spx::platform
