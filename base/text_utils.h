// Fixed-width layout, case-insensitive comparison and number text on CP437
// strings: the small helpers that line text up on screen, in lists and in
// exported files, and that order names in the collection and dictionary.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace spx::base {

// Every string result longer than kMaxTextLength characters is cut to it.
constexpr int kMaxTextLength = 255;

// German letters in code page 437.
constexpr uint8_t kCp437_ue = 129;  // ü
constexpr uint8_t kCp437_ae = 132;  // ä
constexpr uint8_t kCp437_AE = 142;  // Ä
constexpr uint8_t kCp437_oe = 148;  // ö
constexpr uint8_t kCp437_OE = 153;  // Ö
constexpr uint8_t kCp437_UE = 154;  // Ü
constexpr uint8_t kCp437_sz = 225;  // ß, which has no capital and stays as it is

// Finds an upper-case pattern in texts as UpcaseChar would make them,
// without making the upper-cased copy (Boyer-Moore-Horspool on the folded
// characters): the searches ask it of every plant's names and notes.
class FoldedFinder {
 public:
  FoldedFinder() = default;
  explicit FoldedFinder(const std::string& upper_pattern);
  const std::string& pattern() const { return pattern_; }
  bool In(const uint8_t* text, size_t length) const;

 private:
  std::string pattern_;
  std::array<uint8_t, 256> shift_{};
};

// Comparison results of CompareNoCase.
constexpr int kLess = 0, kEqual = 1, kGreater = 2;

// n copies of ch; empty for n <= 0.
std::string CharStr(char ch, int n);

// s filled with ch up to width characters, on the right, the left or both
// sides. s comes back unchanged when it is already width long or longer:
// padding never cuts. Center puts the extra character of an odd difference
// on the right.
std::string PadRight(const std::string& s, int width, char ch = ' ');
std::string PadLeft(const std::string& s, int width, char ch = ' ');
std::string Center(const std::string& s, int width, char ch = ' ');

// s without leading and trailing spaces and control characters (codes <= 32).
std::string Trim(const std::string& s);

namespace detail {
constexpr std::array<char, 256> MakeUpcaseTable() {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int up = b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b;
    if (b == kCp437_ae) up = kCp437_AE;
    if (b == kCp437_oe) up = kCp437_OE;
    if (b == kCp437_ue) up = kCp437_UE;
    t[static_cast<size_t>(b)] = static_cast<char>(up);
  }
  return t;
}
// A table, because the searches ask it of every character of every plant.
inline constexpr std::array<char, 256> kUpcase = MakeUpcaseTable();
}  // namespace detail

// 'a'..'z' and ä, ö, ü to capitals; everything else, ß included, unchanged.
inline char UpcaseChar(char c) { return detail::kUpcase[static_cast<uint8_t>(c)]; }
std::string UpperGerman(const std::string& s);

// Compares byte values after UpcaseChar, so names are in code page order:
// umlauts come after 'Z' and ß after them. Returns kLess, kEqual or
// kGreater; a proper prefix is less than the longer text.
int CompareNoCase(const std::string& a, const std::string& b);

// Decimal text without fill characters.
std::string IntToText(int16_t n);
// Decimal text with a leading '0' when it is one character long (dates, times).
std::string TwoDigits(int n);
// s with '0' prepended until it is n - 1 characters long.
std::string ZeroPad(const std::string& s, int n);
// Decimal text with '.' (or `separator`) between groups of three digits:
// 1234567 -> 1.234.567.
std::string FormatThousands(uint32_t n, char separator = '.');
std::string FormatThousands(uint64_t n, char separator = '.');
// FormatThousands of n when it fits in width characters; else of n in the
// first larger unit that fits, K, M, G, T or P (1024 each), with the unit's
// letter after it: 123.456.789.012 bytes in 10 columns are "117.737M".
// With `unit` 1 (K), 2 (M), ... n is counted in that unit and always shows
// its letter: 64.232 megabytes are "64.232M" in 7 columns, "62G" in 6.
std::string FitThousands(uint64_t n, int width, int unit = 0, char separator = '.');

// The value of a text of decimal digits; `otherwise` when it is empty or
// holds anything but digits.
int DecimalValue(const std::string& s, int otherwise);

}  // namespace spx::base
