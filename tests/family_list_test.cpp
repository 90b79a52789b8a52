#include "ui/family_list.h"

#include <gtest/gtest.h>

#include "tests/support/desk.h"

namespace spx::ui {
namespace {

using platform::InputEvent;
using Kind = InputEvent::Kind;

TEST(ChooseFamily, StartPosition) {
  struct Case {
    int n;
    ListPosition pos;
  } cases[] = {{0, {0, 1}}, {19, {0, 20}}, {20, {1, 20}}, {45, {26, 20}}};
  for (const Case& k : cases) EXPECT_EQ(FamilyListStart(k.n), k.pos) << k.n;
}

// A pick list over 60 families F01..F60.
struct Picker : testing::Desk {
  Picker() {
    std::string fam;
    for (int i = 1; i <= 60; ++i) {
      std::string rec(20, '\0');
      const std::string name = "F" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      rec[0] = static_cast<char>(name.size());
      rec.replace(1, name.size(), name);
      fam += rec;
    }
    dir.Write("SPINAX.FAM", fam);
    EXPECT_TRUE(families.Load(m.files, "C:\\SPINAX.FAM").ok());
  }
  // Runs the list from n with these keys; returns the result and n.
  std::pair<bool, int> Pick(int n, const std::vector<InputEvent>& input) {
    m.Feed(input);
    uint8_t v = static_cast<uint8_t>(n);
    const bool chosen = ChooseFamily(ui, families, v);
    return {chosen, v};
  }
  store::FamilyTable families;
};

InputEvent Key(uint8_t scan_or_char, bool extended) {
  return extended ? InputEvent{Kind::kKey, {0, scan_or_char}} : InputEvent{Kind::kKey, {scan_or_char, 0}};
}
const InputEvent kEnter = Key(13, false), kEsc = Key(27, false), kUp = Key(72, true),
                 kDown = Key(80, true), kHome = Key(71, true), kEnd = Key(79, true),
                 kPgUp = Key(73, true), kPgDn = Key(81, true);

TEST(ChooseFamily, KeysMoveTheSelection) {
  struct Case {
    const char* what;
    int n;
    std::vector<InputEvent> keys;
    bool chosen;
    int result;
  } cases[] = {
      {"Enter at once", 45, {kEnter}, true, 45},
      {"Up", 45, {kUp, kEnter}, true, 44},
      {"Down scrolls on", 45, {kDown, kEnter}, true, 46},
      {"Esc after moving", 45, {kDown, kDown, kEsc}, false, 45},
      {"Home", 45, {kHome, kEnter}, true, 0},
      {"End", 3, {kEnd, kEnter}, true, 60},
      {"Down at the end beeps", 60, {kDown, kEnter}, true, 60},
      {"Up at the top beeps", 0, {kUp, kEnter}, true, 0},
      {"PgDn", 0, {kPgDn, kEnter}, true, 20},
      {"PgUp back", 45, {kPgUp, kEnter}, true, 25},
      {"a click on row 1", 45, {InputEvent{Kind::kClick, {}, 50, 60, 0, 0}, kEnter}, true, 26},
      {"a click on the selected row", 45, {InputEvent{Kind::kClick, {}, 50, 305, 0, 0}}, true, 45},
  };
  for (const Case& k : cases) {
    Picker p;
    const auto [chosen, n] = p.Pick(k.n, k.keys);
    EXPECT_EQ(chosen, k.chosen) << k.what;
    EXPECT_EQ(n, k.result) << k.what;
    EXPECT_EQ(p.ui.depth(), 0) << k.what;
    EXPECT_EQ(p.state.ScreenMode, base::Screen::kBrowse) << k.what;
  }
}

}  // namespace
}  // namespace spx::ui
