#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace spx::platform {
namespace {

TEST(Cp437, EveryByteSurvivesTheWayThroughUtf8) {
  for (int c = 1; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << c;
  }
}

TEST(Cp437, GermanLettersAndSigns) {
  struct Case {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"ä", "\x84"}, {"ö", "\x94"}, {"ü", "\x81"}, {"Ä", "\x8e"}, {"Ö", "\x99"},
      {"Ü", "\x9a"}, {"ß", "\xe1"}, {"°", "\xf8"}, {"Größe", "Gr\x94\xe1" "e"},
      {"€", "?"},    // not in the code page
      {"\xff", "\xff"},  // not UTF-8: taken as CP437 already
  };
  for (const Case& k : cases) EXPECT_EQ(Utf8ToCp437(k.utf8), k.cp437) << k.utf8;
  EXPECT_EQ(Cp437ToUtf8("S\x81" "dhaus"), "Südhaus");
  EXPECT_EQ(Cp437ToUnicode(155), U'¢');
  EXPECT_EQ(Cp437ToUnicode(175), U'»');
}

}  // namespace
}  // namespace spx::platform
