#include "base/text_utils.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace spx::base {
namespace {

std::string Limit(std::string s) {
  if (s.size() > static_cast<size_t>(kMaxTextLength)) s.resize(kMaxTextLength);
  return s;
}

// How many fill characters bring a text of length len up to width.
size_t FillCount(const std::string& s, int width) {
  const int target = std::min(width, kMaxTextLength);
  const int len = static_cast<int>(std::min(s.size(), static_cast<size_t>(kMaxTextLength)));
  return target > len ? static_cast<size_t>(target - len) : 0;
}

// Code 32 and below: space and the control characters (tab, CR, LF, EOF ...).
bool IsBlank(char c) { return static_cast<uint8_t>(c) <= 32; }

}  // namespace

std::string CharStr(char ch, int n) {
  return std::string(static_cast<size_t>(std::clamp(n, 0, kMaxTextLength)), ch);
}

std::string PadRight(const std::string& s, int width, char ch) {
  return Limit(s + std::string(FillCount(s, width), ch));
}

std::string PadLeft(const std::string& s, int width, char ch) {
  return Limit(std::string(FillCount(s, width), ch) + s);
}

std::string Center(const std::string& s, int width, char ch) {
  const size_t fill = FillCount(s, width);
  const size_t left = fill / 2;
  return Limit(std::string(left, ch) + s + std::string(fill - left, ch));
}

std::string Trim(const std::string& s) {
  const auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
  const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
  if (first >= last) return {};
  return Limit(std::string(first, last));
}

FoldedFinder::FoldedFinder(const std::string& upper_pattern) : pattern_(upper_pattern) {
  // Patterns are short (at most a line of notes): every shift fits a byte.
  const size_t m = std::min<size_t>(pattern_.size(), 255);
  shift_.fill(static_cast<uint8_t>(m));
  for (size_t i = 0; i + 1 < m; ++i) shift_[static_cast<uint8_t>(pattern_[i])] = static_cast<uint8_t>(m - 1 - i);
}

bool FoldedFinder::In(const uint8_t* text, size_t n) const {
  const size_t m = pattern_.size();
  if (m == 0) return true;
  if (m > n) return false;
  const auto fold = [](uint8_t b) { return static_cast<uint8_t>(detail::kUpcase[b]); };
  // A pattern longer than a shift can say moves on by one.
  const bool shifts = m <= 255;
  for (size_t at = 0; at + m <= n;) {
    size_t j = m - 1;
    while (fold(text[at + j]) == static_cast<uint8_t>(pattern_[j])) {
      if (j == 0) return true;
      --j;
    }
    at += shifts ? size_t{shift_[fold(text[at + m - 1])]} : size_t{1};
  }
  return false;
}

std::string UpperGerman(const std::string& s) {
  std::string result = Limit(s);
  std::transform(result.begin(), result.end(), result.begin(), UpcaseChar);
  return result;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    // Unsigned, so that the letters above 127 sort after 'Z'.
    const uint8_t ca = static_cast<uint8_t>(UpcaseChar(a[i]));
    const uint8_t cb = static_cast<uint8_t>(UpcaseChar(b[i]));
    if (ca != cb) return ca < cb ? kLess : kGreater;
  }
  if (a.size() == b.size()) return kEqual;
  return a.size() < b.size() ? kLess : kGreater;
}

std::string IntToText(int16_t n) { return std::to_string(n); }

std::string TwoDigits(int n) {
  std::string text = std::to_string(n);
  return text.size() == 1 ? "0" + text : text;
}

std::string ZeroPad(const std::string& s, int n) { return PadLeft(s, n - 1, '0'); }

std::string FormatThousands(uint32_t n, char separator) { return FormatThousands(uint64_t{n}, separator); }

std::string FormatThousands(uint64_t n, char separator) {
  std::string text = std::to_string(n);
  for (int k = static_cast<int>(text.size()) - 3; k > 0; k -= 3) {
    text.insert(static_cast<size_t>(k), 1, separator);
  }
  return text;
}

std::string FitThousands(uint64_t n, int width, int unit, char separator) {
  static const char* const kUnits[] = {"", "K", "M", "G", "T", "P"};
  constexpr int kLast = static_cast<int>(std::size(kUnits)) - 1;
  std::string text;
  for (int u = std::clamp(unit, 0, kLast); u <= kLast; ++u) {
    text = FormatThousands(n, separator) + kUnits[u];
    if (static_cast<int>(text.size()) <= width) break;
    n /= 1024;
  }
  return text;
}

int DecimalValue(const std::string& s, int otherwise) {
  if (s.empty()) return otherwise;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return otherwise;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace spx::base
