#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace spx::base {
namespace {

// One CP437 byte as a string.
std::string B(uint8_t c) { return std::string(1, static_cast<char>(c)); }

TEST(TextUtilsTest, CharStr) {
  struct Case {
    char ch;
    int n;
    std::string want;
  };
  const Case cases[] = {
      {'x', 0, ""},
      {'x', -1, ""},
      {'-', 3, "---"},
      {static_cast<char>(kCp437_sz), 2, B(kCp437_sz) + B(kCp437_sz)},
      {'x', 300, std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharStr(c.ch, c.n), c.want) << "ch=" << c.ch << " n=" << c.n;
  }
}

TEST(TextUtilsTest, Padding) {
  using PadFn = std::string (*)(const std::string&, int, char);
  struct Case {
    const char* name;
    PadFn fn;
    std::string s;
    int width;
    char ch;
    std::string want;
  };
  const Case cases[] = {
      {"PadRight", PadRight, "abc", 2, ' ', "abc"},
      {"PadRight", PadRight, "ab", 5, '.', "ab..."},
      {"PadRight", PadRight, "ab", 0, ' ', "ab"},
      {"PadRight", PadRight, "", 300, ' ', std::string(255, ' ')},
      {"PadLeft", PadLeft, "7", 4, ' ', "   7"},
      {"PadLeft", PadLeft, "1234", 4, ' ', "1234"},
      {"PadLeft", PadLeft, "", 0, ' ', ""},
      {"Center", Center, "ab", 5, '*', "*ab**"},
      {"Center", Center, "ab", 6, '-', "--ab--"},
      {"Center", Center, "a", 2, '*', "a*"},
      {"Center", Center, "abc", 2, '*', "abc"},
      {"Center", Center, "", 0, '*', ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.fn(c.s, c.width, c.ch), c.want)
        << c.name << "(\"" << c.s << "\", " << c.width << ", '" << c.ch << "')";
  }
}

TEST(TextUtilsTest, Trim) {
  struct Case {
    std::string s;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {"    ", ""},
      {"\t\r\n abc \x1a\x1f", "abc"},
      {" a b ", "a b"},
      // Codes above 127 are letters and signs, not blanks, even where char is signed.
      {B(255) + "x" + B(kCp437_sz), B(255) + "x" + B(kCp437_sz)},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.s), c.want) << "\"" << c.s << "\"";
}

TEST(TextUtilsTest, Upcase) {
  struct Case {
    uint8_t c;
    uint8_t want;
  };
  const Case cases[] = {
      {'a', 'A'},
      {'z', 'Z'},
      {'A', 'A'},
      {'`', '`'},
      {'{', '{'},
      {'1', '1'},
      {kCp437_ae, kCp437_AE},
      {kCp437_oe, kCp437_OE},
      {kCp437_ue, kCp437_UE},
      {kCp437_AE, kCp437_AE},
      {kCp437_sz, kCp437_sz},
      {130, 130},  // é has no capital in the system's alphabet
  };
  std::string word, want;
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint8_t>(UpcaseChar(static_cast<char>(c.c))), c.want)
        << "code " << int{c.c};
    word += B(c.c);
    want += B(c.want);
  }
  EXPECT_EQ(UpperGerman(word), want);
}

TEST(TextUtilsTest, CompareNoCase) {
  struct Case {
    std::string a;
    std::string b;
    int want;
  };
  const Case cases[] = {
      {B(kCp437_AE) + "pfel", "apfel", kGreater},
      {"abc", "ABC", kEqual},
      {"ab", "abc", kLess},
      {"abc", "ab", kGreater},
      {"", "", kEqual},
      {"", "a", kLess},
      {"a", "", kGreater},
      {"abd", "ABC", kGreater},
      {"b", "abc", kGreater},  // the first difference outweighs the length
      {B(kCp437_ae) + "pfel", "Zebra", kGreater},
      {"Zebra", B(kCp437_ae) + "pfel", kLess},
      {B(kCp437_sz), B(kCp437_UE), kGreater},
      {B(kCp437_ue) + "ber", B(kCp437_UE) + "BER", kEqual},
      {"m" + B(kCp437_oe), "M" + B(kCp437_OE), kEqual},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.want) << "\"" << c.a << "\" vs \"" << c.b << "\"";
  }
}

TEST(TextUtilsTest, IntToText) {
  struct Case {
    int16_t n;
    std::string want;
  };
  const Case cases[] = {
      {0, "0"}, {7, "7"}, {1000, "1000"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"},
  };
  for (const Case& c : cases) EXPECT_EQ(IntToText(c.n), c.want) << c.n;
}

TEST(TextUtilsTest, TwoDigits) {
  struct Case {
    int n;
    std::string want;
  };
  const Case cases[] = {{0, "00"}, {9, "09"}, {10, "10"}, {59, "59"}, {100, "100"}};
  for (const Case& c : cases) EXPECT_EQ(TwoDigits(c.n), c.want) << c.n;
}

TEST(TextUtilsTest, ZeroPad) {
  struct Case {
    std::string s;
    int n;
    std::string want;
  };
  const Case cases[] = {
      {"5", 3, "05"}, {"12", 3, "12"}, {"123", 3, "123"}, {"", 3, "00"},
      {"7", 0, "7"},  {"7", 1, "7"},   {"7", 5, "0007"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZeroPad(c.s, c.n), c.want) << c.s << ", " << c.n;
}

TEST(TextUtilsTest, FormatThousands) {
  struct Case {
    uint32_t n;
    std::string want;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1.000"},
      {12345, "12.345"},
      {123456, "123.456"},
      {1234567, "1.234.567"},
      {4294967295u, "4.294.967.295"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.n), c.want) << c.n;
}

TEST(TextUtilsTest, DecimalValue) {
  struct Case {
    std::string s;
    int otherwise;
    int want;
  };
  const Case cases[] = {
      {"0", 1, 0}, {"7", 1, 7}, {"12", 1, 12}, {"05", 0, 5},
      {"", 1, 1}, {"**", 1, 1}, {"1a", 0, 0}, {" 3", 0, 0}, {"-2", 9, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalValue(c.s, c.otherwise), c.want) << c.s;
}

}  // namespace
}  // namespace spx::base

namespace spx::base {
namespace {

TEST(TextUtilsTest, FoldedFinderFindsThePatternInTheUpperCasedText) {
  struct Case {
    std::string text, pattern;
    bool found;
  } cases[] = {
      {"Fundort: Coahuila", "COAHUILA", true},
      {"Fundort: Coahuila", "FUNDORT", true},       // at the start
      {"Fundort: Coahuila", "A", true},             // at the end, one character
      {"Fundort: Coahuila", "COAHUILAS", false},    // runs past the end
      {"Fundort", "FUNDORTE", false},               // longer than the text
      {"Gekauft bei M\x81ller", "M\x9aLLER", true},  // ü folds to Ü
      {"Stra\xe1" "e", "STRA\xe1" "E", true},       // ß stays as it is
      {"aaaaab", "AAB", true},                      // a shift past a near match
      {"abcabcabd", "ABD", true},
      {"abcabcabc", "ABD", false},
      {"", "A", false},
      {"anything", "", true},
  };
  for (const Case& k : cases) {
    const FoldedFinder finder(k.pattern);
    EXPECT_EQ(finder.In(reinterpret_cast<const uint8_t*>(k.text.data()), k.text.size()), k.found)
        << k.text << " / " << k.pattern;
    // The same answer as upper-casing the whole text first.
    if (!k.pattern.empty()) {
      EXPECT_EQ(UpperGerman(k.text).find(k.pattern) != std::string::npos, k.found) << k.text;
    }
  }
}

}  // namespace
}  // namespace spx::base
