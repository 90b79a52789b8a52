#include "platform/headless/headless_machine.h"

#include <gtest/gtest.h>

#include "platform/headless/png_writer.h"
#include "tests/support/temp_dir.h"

namespace spx::platform {
namespace {

using Kind = InputEvent::Kind;

TEST(InputScript, LinesBecomeEvents) {
  std::vector<InputEvent> ev;
  std::string error;
  ASSERT_TRUE(ParseInputScript("# browse\n"
                               "F2\n"
                               "  down*3\r\n"
                               "\n"
                               "text Gr\xc3\xb6\xc3\x9f" "e\n"
                               "Alt+P\n"
                               "ShiftTab\n"
                               "key 0 133\n"
                               "click 600 20\n"
                               "rclick 1 2\n"
                               "press 600 430\n"
                               "release\n"
                               "move 10 479\n"
                               "wait 180000\n",
                               &ev, &error))
      << error;
  ASSERT_EQ(ev.size(), 1u + 3 + 5 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1);
  EXPECT_EQ(KeyCodeOf(ev[0].key), 188);
  EXPECT_EQ(KeyCodeOf(ev[3].key), 208);
  EXPECT_EQ(ev[4].key.ch, 'G');
  EXPECT_EQ(ev[6].key.ch, 148);  // ö
  EXPECT_EQ(ev[7].key.ch, 225);  // ß
  EXPECT_EQ(KeyCodeOf(ev[9].key), 153);
  EXPECT_EQ(KeyCodeOf(ev[10].key), 143);
  EXPECT_EQ(ev[11].key, (KeyStroke{0, 133}));
  EXPECT_EQ(ev[12].kind, Kind::kClick);
  EXPECT_EQ(ev[12].x, 600);
  EXPECT_EQ(ev[13].button, 1);
  EXPECT_EQ(ev[14].kind, Kind::kPress);
  EXPECT_EQ(ev[15].kind, Kind::kRelease);
  EXPECT_EQ(ev[16].kind, Kind::kMove);
  EXPECT_EQ(ev[17].wait_ms, 180000u);
}

TEST(InputScript, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"F11\n", "line 1: unknown key 'F11'"},
      {"Enter\nclick 700 10\n", "line 2: click needs x 0..639 and y 0..479"},
      {"wait soon\n", "line 1: wait needs milliseconds"},
      {"key 300 1\n", "line 1: key needs a character and a scan code, 0..255"},
      {"Down*0\n", "line 1: bad count in 'Down*0'"},
      {"jump 1 2\n", "line 1: unknown command 'jump'"},
      {"Enter\ntext\n", "line 2: text needs a blank, then what to type"},
      {"text\r\n", "line 1: text needs a blank, then what to type"},
      {"text", "line 1: text needs a blank, then what to type"},
  };
  for (const Case& k : cases) {
    std::vector<InputEvent> ev;
    std::string error;
    EXPECT_FALSE(ParseInputScript(k.text, &ev, &error)) << k.text;
    EXPECT_EQ(error, k.error);
  }
}

TEST(HeadlessMachine, FeedsOneEventPerWaitAndEndsWith99) {
  testing::TempDir dir;
  HeadlessMachine m(Environment{{"SPINAX_SCREENSHOT", dir / "shot.png"}});
  m.Feed({{Kind::kKey, {0, 59}}, {Kind::kWait, {}, 0, 0, 0, 5000}, {Kind::kClick, {}, 600, 430, 0, 0}});
  EXPECT_FALSE(m.KeyWaiting());
  EXPECT_EQ(KeyCodeOf(m.ReadKey()), 187);  // waits until the script hands the key over
  const uint64_t before = m.Milliseconds();
  m.Idle();  // the wait: time passes, nothing arrives
  EXPECT_GE(m.Milliseconds(), before + 5000);
  EXPECT_FALSE(m.KeyWaiting());
  m.Idle();  // the click: button down where it was made
  EXPECT_EQ(m.mouse.buttons, 1);
  EXPECT_EQ(m.mouse.x, 600);
  EXPECT_EQ(m.mouse.y, 430);
  m.Idle();  // and let go at the next wait
  EXPECT_EQ(m.mouse.buttons, 0);
  m.vga.pixels[0] = 14;
  try {
    m.Idle();
    FAIL() << "no Halt";
  } catch (const Halt& h) {
    EXPECT_EQ(h.code, HeadlessMachine::kInputExhaustedExit);
  }
  Vga shot;
  std::string error;
  ASSERT_TRUE(ReadScreenPng(dir / "shot.png", &shot, &error)) << error;
  EXPECT_EQ(shot.pixels[0], 14);
  EXPECT_EQ(shot.pixels[1], 0);
}

TEST(HeadlessMachine, VirtualClockTonesAndDate) {
  testing::TempDir dir;
  {
    HeadlessMachine m(Environment{{"SPINAX_TONES", dir / "tones.txt"}, {"SPINAX_TODAY", "2026-12-22 23:59:58"}});
    EXPECT_EQ(m.Ticks(), 0u);
    m.Delay(3000);
    EXPECT_EQ(m.Milliseconds(), 3000u);
    EXPECT_EQ(m.Ticks(), 54u);  // 18.2 a second
    m.Tone(1000, 50);
    m.Tone(400, 500);
    EXPECT_EQ(m.Milliseconds(), 3550u);
    ASSERT_EQ(m.tones().size(), 2u);
    EXPECT_EQ(m.tones()[1].frequency_hz, 400u);
    const DateTime now = m.Now();
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 22);
    EXPECT_EQ(now.weekday, 2);  // a Tuesday
    EXPECT_EQ(now.hour, 0);     // the clock ran on past midnight
    EXPECT_EQ(now.second, 1);
    m.Finish();
  }
  EXPECT_EQ(dir.Read("tones.txt"), "1000 50\n400 500\n");
}

TEST(HeadlessMachine, ScreenshotKeepsColourIndicesAndDacColours) {
  testing::TempDir dir;
  Vga vga;
  ResetDac(vga);
  for (size_t i = 0; i < vga.pixels.size(); ++i) vga.pixels[i] = static_cast<uint8_t>(i % 16);
  vga.dac[DacOf(6) * 3] = 63;
  std::string error;
  ASSERT_TRUE(WriteScreenPng(vga, dir / "a.png", &error)) << error;
  Vga back;
  ASSERT_TRUE(ReadScreenPng(dir / "a.png", &back, &error)) << error;
  EXPECT_EQ(back.pixels, vga.pixels);
  EXPECT_EQ(back.dac[DacOf(6) * 3], 63);
  EXPECT_EQ(back.dac[DacOf(14) * 3 + 2], 21);
}

TEST(Keys, NamedKeysGiveTheSystemsKeyCodes) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"F1", 187},      {"f10", 196},    {"Home", 199}, {"Up", 200},    {"PgUp", 201}, {"Left", 203},
      {"Right", 205},   {"End", 207},    {"Down", 208}, {"PgDn", 209},  {"Ins", 210},  {"Del", 211},
      {"Enter", 13},    {"Esc", 27},     {"Space", 32}, {"Backspace", 8}, {"Tab", 9},  {"ShiftTab", 143},
      {"Alt+P", 153},   {"alt+a", 158},  {"Ctrl+Y", 25}, {"Shift+F6", 217},
  };
  for (const Case& k : cases) {
    const auto key = NamedKey(k.name);
    ASSERT_TRUE(key) << k.name;
    EXPECT_EQ(KeyCodeOf(*key), k.code) << k.name;
  }
  EXPECT_FALSE(NamedKey("F0"));
  EXPECT_FALSE(NamedKey("Alt+1"));
  EXPECT_FALSE(NamedKey("Hyper"));
}

}  // namespace
}  // namespace spx::platform
