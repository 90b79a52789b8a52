// Windows, notices, keys and the line editors on a headless machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/desk.h"
#include "ui/ui.h"

namespace spx::ui {
namespace {

using platform::HeadlessMachine;
using platform::InputEvent;
using Kind = InputEvent::Kind;

using testing::Desk;
using testing::TempDir;

TEST(PrinterStatus, ClassesOfTheStatusByte) {
  struct Case {
    uint8_t status;
    int cls;
    const char* text;
  } cases[] = {{0x90, 0, "bereit"},       {0x10, 6, "Puffer voll"}, {0x30, 2, "nicht angeschlossen"},
               {0xC8, 3, "ausgeschaltet"}, {0x28, 5, "Papiermangel"}, {0x08, 4, "Off Line"},
               {0x00, 1, "nicht erkennbar"}};
  for (const Case& k : cases) {
    EXPECT_EQ(PrinterClass(k.status), k.cls) << int(k.status);
    EXPECT_EQ(PrinterClassText(k.cls), k.text);
  }
  Desk d(platform::Environment{{"SPINAX_PRINTER_STATUS", "28"}});
  EXPECT_EQ(d.ui.PrinterStatus(0), 5);
  EXPECT_EQ(d.ui.printer_status_text, "Papiermangel");
  EXPECT_EQ(IoErrorText(4), "Unknown error");
  EXPECT_EQ(IoErrorText(101), "Disk full");
}

TEST(Windows, SaveAndGiveBackTheScreenInReverseOrder) {
  Desk d;
  d.g.SetFillStyle(1, colour::kCyan);
  d.g.Bar(0, 0, 639, 479);
  const auto before = d.m.vga.pixels;
  {
    Window outer(d.ui, 100, 100, 300, 200, true);
    ASSERT_TRUE(outer.opened());
    EXPECT_EQ(d.g.GetPixel(100, 100), colour::kBlue);       // the double border
    EXPECT_EQ(d.g.GetPixel(150, 150), colour::kLightGrey);  // the body
    EXPECT_EQ(d.g.GetPixel(305, 205), colour::kBlack);      // the shadow
    Window inner(d.ui, 150, 150, 250, 180, false);
    ASSERT_TRUE(inner.opened());
    EXPECT_EQ(d.ui.depth(), 2);
    inner.Close();
    inner.Close();  // once only
    EXPECT_EQ(d.ui.depth(), 1);
  }  // the outer one closes as its scope ends
  EXPECT_EQ(d.ui.depth(), 0);
  EXPECT_EQ(d.m.vga.pixels, before);
  // Memory is all given back.
  EXPECT_EQ(d.m.heap.MaxAvail(), d.m.heap.Size());
}

TEST(Windows, RefusedWithoutMemoryOrBeyondEightOrTooLarge) {
  Desk d(platform::Environment{{"SPINAX_MEMORY", "20000"}});
  EXPECT_FALSE(Window(d.ui, 0, 0, 639, 479, false).opened());  // 64 KB or more: size 0
  EXPECT_FALSE(Window(d.ui, 0, 0, 300, 200, true).opened());   // more than is free
  EXPECT_EQ(d.ui.depth(), 0);
  Desk e;
  std::vector<Window> eight;
  for (int i = 0; i < 8; ++i) {
    eight.emplace_back(e.ui, 10 * i, 10, 10 * i + 40, 40, false);
    ASSERT_TRUE(eight.back().opened());
  }
  const auto with_eight = e.m.vga.pixels;
  EXPECT_FALSE(Window(e.ui, 200, 200, 240, 240, false).opened());
  EXPECT_EQ(e.m.vga.pixels, with_eight);  // nothing drawn
  while (!eight.empty()) eight.pop_back();  // in reverse order
  EXPECT_EQ(e.ui.depth(), 0);
}

TEST(Windows, AFatalStopLeavesTheLastPictureAndDropsTheWindows) {
  Desk d;
  d.g.SetFillStyle(1, colour::kCyan);
  d.g.Bar(0, 0, 639, 479);
  std::vector<uint8_t> shown;
  try {
    Window window(d.ui, 100, 100, 300, 200, true);
    ASSERT_TRUE(window.opened());
    shown.assign(d.m.vga.pixels.begin(), d.m.vga.pixels.end());
    platform::Stop(99);
  } catch (const platform::Halt& h) {
    EXPECT_EQ(h.code, 99);
  }
  EXPECT_EQ(std::vector<uint8_t>(d.m.vga.pixels.begin(), d.m.vga.pixels.end()), shown);
  EXPECT_EQ(d.ui.depth(), 0);
  EXPECT_EQ(d.m.heap.MaxAvail(), d.m.heap.Size());
}

TEST(Windows, YesNoButtonsComeInAWindowOfTheirOwn) {
  Desk d;
  const auto before = d.m.vga.pixels;
  {
    Window buttons = d.ui.AskYesNo(200, 250);
    ASSERT_TRUE(buttons.opened());
    EXPECT_EQ(d.ui.depth(), 1);
    EXPECT_EQ(d.g.GetPixel(211, 256), colour::kWhite);  // the Yes button's raised edge
  }
  EXPECT_EQ(d.m.vga.pixels, before);
  Desk small(platform::Environment{{"SPINAX_MEMORY", "100"}});
  EXPECT_FALSE(small.ui.AskYesNo(200, 250).opened());
}

TEST(Windows, ZoomEndsWithTheFullWindow) {
  Desk zoom, plain;
  zoom.state.ZoomWindows = true;
  Window a(zoom.ui, 100, 100, 300, 200, true);
  Window b(plain.ui, 100, 100, 300, 200, true);
  ASSERT_TRUE(a.opened());
  ASSERT_TRUE(b.opened());
  EXPECT_EQ(zoom.m.vga.pixels, plain.m.vga.pixels);
}

// A machine whose every shown frame takes the display `pace` ms, and
// which notes the panel's width in each frame it shows.
struct PacedMachine : platform::HeadlessMachine {
  explicit PacedMachine(platform::Environment env, uint32_t pace) : HeadlessMachine(std::move(env)), pace_(pace) {}
  void Delay(uint32_t delay_ms) override {
    int width = 0;
    for (int x = 0; x < 640; ++x) width += vga.pixels[150 * 640 + static_cast<size_t>(x)] == colour::kLightGrey;
    widths.push_back(width);
    HeadlessMachine::Delay(std::max(delay_ms, pace_));
  }
  std::vector<int> widths;
  uint32_t pace_;
};

TEST(Windows, TheZoomShowsGrowingPanelsWithinThirtyMilliseconds) {
  const struct {
    uint32_t pace;
    size_t least_frames;
  } cases[] = {{0, 20}, {4, 6}, {16, 2}, {40, 1}};
  for (const auto& c : cases) {
    TempDir dir;
    PacedMachine m({{"SPINAX_DRIVE_C", dir.path()}}, c.pace);
    ui::Graphics g(m);
    base::TextTable texts;
    base::State state;
    ui::MouseService mouse(m);
    ui::Ui u(m, g, texts, state, mouse);
    ASSERT_EQ(g.RegisterDriver(), ui::gr::kOk);
    ASSERT_EQ(g.InitGraph(), ui::gr::kOk);
    state.ZoomWindows = true;
    Window w(u, 100, 100, 300, 200, true);
    ASSERT_TRUE(w.opened());
    // The zoom is over within its time, or one frame later on a slow display.
    EXPECT_LE(m.Milliseconds(), ui::kZoomMs + c.pace) << c.pace;
    EXPECT_GE(m.widths.size(), c.least_frames) << c.pace;
    EXPECT_TRUE(std::is_sorted(m.widths.begin(), m.widths.end())) << c.pace;
    EXPECT_LT(m.widths.back(), 201) << c.pace;  // the full panel comes with the window's content
  }
}

TEST(Windows, TheWindowsThatAnswerOneKeyShareTheZoomsTime) {
  TempDir dir;
  PacedMachine m({{"SPINAX_DRIVE_C", dir.path()}}, 0);
  ui::Graphics g(m);
  base::TextTable texts;
  base::State state;
  ui::MouseService mouse(m);
  ui::Ui u(m, g, texts, state, mouse);
  ASSERT_EQ(g.RegisterDriver(), ui::gr::kOk);
  ASSERT_EQ(g.InitGraph(), ui::gr::kOk);
  state.ZoomWindows = true;
  {
    Window a(u, 100, 100, 300, 200, true), b(u, 120, 110, 280, 190, true), c(u, 50, 50, 500, 400, true);
    EXPECT_LE(m.Milliseconds(), static_cast<uint64_t>(ui::kZoomMs));
    EXPECT_GE(m.widths.size(), 20u);  // the first one's frames
  }
  // After a key the next window zooms again, and so does one long after the last.
  for (const bool key : {true, false}) {
    if (key) {
      m.Feed(InputEvent{Kind::kKey, {13, 28}});
      u.WaitKey(true);
    } else {
      m.Delay(100);
    }
    m.widths.clear();
    const uint64_t start = m.Milliseconds();
    Window d(u, 100, 100, 300, 200, true);
    EXPECT_GE(m.Milliseconds() - start, static_cast<uint64_t>(ui::kZoomMs) - 2) << key;
    EXPECT_GE(m.widths.size(), 20u) << key;
  }
}

TEST(Windows, NoticesBeepWaitAndCloseThemselves) {
  Desk d;
  const auto before = d.m.vga.pixels;
  d.ui.ShowError("Disk full");
  d.ui.ShowNotice("Nicht gefunden");
  EXPECT_EQ(d.m.vga.pixels, before);
  ASSERT_EQ(d.m.tones().size(), 2u);
  EXPECT_EQ(d.m.tones()[0].frequency_hz, 1000u);
  EXPECT_EQ(d.m.tones()[0].duration_ms, 100u);
  EXPECT_EQ(d.m.Milliseconds(), 100u + 3000 + 100 + 2000);
  d.ui.ShowNoMemory();
  EXPECT_EQ(d.m.tones().back().frequency_hz, 1500u);
}

TEST(WaitKey, KeysClicksAndTheRightButton) {
  Desk d;
  d.Key(0, 59);
  d.m.Feed(InputEvent{Kind::kKey, platform::AltLetter('P')});
  d.m.Feed(InputEvent{Kind::kClick, {}, 600, 20, 0, 0});
  d.m.Feed(InputEvent{Kind::kClick, {}, 10, 10, 1, 0});
  d.Key(132);
  const uint8_t expected[] = {187, 153, 0, 27, 132};
  for (uint8_t e : expected) {
    const KeyEvent event = d.ui.WaitKey(true);
    EXPECT_EQ(event.key, e);
    // A click comes with the point it was made at.
    EXPECT_EQ(event.click(), e == 0);
    if (event.click()) {
      EXPECT_EQ(std::pair(event.x, event.y), std::pair(600, 20));
    }
  }
}

TEST(WaitKey, AnEscHandedOutDropsTheKeysTypedAheadUnlessItWasTaken) {
  struct Case {
    bool taken;   // the program used the Esc up before the next wait
    uint8_t next;  // what that wait hands out
  } cases[] = {{false, 'c'}, {true, 'a'}};
  for (const Case& c : cases) {
    Desk d;
    d.Key(27);
    ASSERT_EQ(d.ui.WaitKey(true).key, 27);
    // Typed ahead while the Esc was being dealt with.
    d.m.PushKey({'a', 0});
    d.m.PushKey({'b', 0});
    d.Key('c');
    if (c.taken) d.ui.TakeKey();
    EXPECT_EQ(d.ui.WaitKey(true).key, c.next) << c.taken;
  }
}

TEST(WaitKey, IdleScreenDimsAndTheWakingKeyIsSwallowed) {
  Desk d;
  d.state.BlankDelay = 180;
  uint8_t r = 0, g = 0, b = 0;
  d.g.GetDacRegister(63, &r, &g, &b);
  ASSERT_EQ(r, 63);
  d.m.Feed(InputEvent{Kind::kWait, {}, 0, 0, 0, 181000});
  d.Key('x');
  d.Key('y');
  // After the wait the screen is dark; the x wakes it and is not returned.
  EXPECT_EQ(d.ui.WaitKey(true).key, 'y');
  d.g.GetDacRegister(63, &r, &g, &b);
  EXPECT_EQ(r, 63);
  // No dimming with an idle time of 0.
  Desk never;
  never.state.BlankDelay = 0;
  never.m.Feed(InputEvent{Kind::kWait, {}, 0, 0, 0, 10000000});
  never.Key('x');
  EXPECT_EQ(never.ui.WaitKey(true).key, 'x');
}

TEST(WaitKey, RecordsEveryKeyAndReplaysThem) {
  testing::TempDir dir;
  {
    Desk d(platform::Environment{{"SPINAX_DRIVE_C", dir.path()}});
    ASSERT_EQ(d.m.files.ChDir("C:\\"), 0);
    ASSERT_EQ(d.ui.StartRecording(), platform::io::kOk);
    d.Key(13);
    d.Key(0, 80);
    d.m.Feed(InputEvent{Kind::kClick, {}, 5, 5, 0, 0});
    for (int i = 0; i < 3; ++i) d.ui.WaitKey(true);
    d.ui.CloseScripts();
  }
  EXPECT_EQ(dir.Read("spinax.kbd"), std::string("QZ\x0d\xd0\x00", 5));
  Desk d(platform::Environment{{"SPINAX_DRIVE_C", dir.path()}});
  ASSERT_EQ(d.m.files.ChDir("C:\\"), 0);
  dir.Write("bad.kbd", "XY\x0d");
  EXPECT_EQ(d.ui.StartReplay("BAD.KBD", 0), platform::io::kReadError);
  EXPECT_FALSE(d.ui.replaying());
  ASSERT_EQ(d.ui.StartReplay("SPINAX.KBD", 250), platform::io::kOk);
  const uint8_t expected[] = {13, 208, 0, 27};  // the end of the script reads as Esc
  for (uint8_t e : expected) EXPECT_EQ(d.ui.WaitKey(true).key, e);
  EXPECT_FALSE(d.ui.replaying());
  EXPECT_EQ(d.m.Milliseconds(), 4u * 250);
}

TEST(LineEditors, EditKeyTable) {
  struct Case {
    std::string line;
    int cursor;
    uint8_t key;
    std::string after;
    int cursor_after;
    bool beep;
  } cases[] = {
      {"abcde", 5, 'f', "abcde", 5, true},   // full at 5
      {"abc", 0, 8, "abc", 0, true},         // Backspace at the start
      {"abc", 2, 8, "ac", 1, false},
      {"abc", 1, 211, "ac", 1, false},       // Del
      {"abc", 3, 211, "abc", 3, false},      // Del at the end: nothing
      {"abc", 1, 'X', "aXbc", 2, false},
      {"abc", 1, 148, "a\x94" "bc", 2, false},  // ö is a character
      {"abc", 2, 27, "", 0, false},          // Esc empties the line
      {"abc", 2, 199, "abc", 0, false},      // Home
      {"abc", 0, 207, "abc", 3, false},      // End
      {"abc", 0, 203, "abc", 0, true},       // Left at 0
      {"abc", 3, 205, "abc", 3, true},       // Right at the end
      {"abc", 1, 200, "abc", 1, true},       // Up is not for a line
      {"abc", 1, 13, "abc", 1, false},       // Enter: the caller ends the field
  };
  for (const Case& k : cases) {
    Desk d;
    std::string line = k.line;
    d.state.CursorPos = k.cursor;
    EXPECT_EQ(d.ui.EditKey(line, 5, k.key), k.key);
    EXPECT_EQ(line, k.after) << k.line << " key " << int(k.key);
    EXPECT_EQ(d.state.CursorPos, k.cursor_after) << k.line << " key " << int(k.key);
    EXPECT_EQ(!d.m.tones().empty(), k.beep) << k.line << " key " << int(k.key);
  }
}

TEST(LineEditors, OverKeyTable) {
  struct Case {
    std::string line;
    int pos;
    bool insert;
    std::string after;
    int pos_after;
    bool beep;
  } cases[] = {
      {"a?c", 2, true, "aXc", 3, false},    // a placeholder is overwritten even in insert mode
      {"abc", 2, true, "aXbc", 3, false},
      {"abcde", 2, true, "aXbcd", 3, false},  // full: the last character drops out
      {"abc", 2, false, "aXc", 3, false},
      {"abc", 4, false, "abcX", 5, false},    // appended
      {"abcde", 6, false, "abcdX", 6, true},  // past the end of the field
  };
  for (const Case& k : cases) {
    Desk d;
    std::string line = k.line;
    d.state.CursorPos = k.pos;
    d.state.InsertMode = k.insert;
    d.ui.OverKey(line, 5, 'X');
    EXPECT_EQ(line, k.after) << k.line << " " << k.pos;
    EXPECT_EQ(d.state.CursorPos, k.pos_after) << k.line << " " << k.pos;
    EXPECT_EQ(!d.m.tones().empty(), k.beep);
  }
}

TEST(Mouse, KeyBarScrollButtonsAndYesNo) {
  struct Case {
    int x, y;
    uint8_t key;
  } bar[] = {{600, 20, 187}, {592, 58, 188}, {615, 340, 194}, {600, 370, 27}, {600, 40, 0}, {591, 20, 0}};
  for (const Case& k : bar) {
    Desk d;
    d.ui.mouse_x = k.x;
    d.ui.mouse_y = k.y;
    EXPECT_EQ(d.ui.MouseKeyBar(base::key::kClick), k.key) << k.x << "," << k.y;
  }
  Case scroll[] = {{600, 430, 200}, {600, 460, 208}, {600, 445, 0}, {586, 430, 0}};
  for (const Case& k : scroll) {
    Desk d;
    d.ui.mouse_x = k.x;
    d.ui.mouse_y = k.y;
    EXPECT_EQ(d.ui.MouseScroll(base::key::kClick), k.key) << k.x << "," << k.y;
  }
  Case yes_no[] = {{250, 260, 'Y'}, {350, 260, 'N'}, {300, 260, 0}, {250, 250, 0}, {250, 280, 0}};
  for (const Case& k : yes_no) {
    Desk d;
    d.ui.mouse_x = k.x;
    d.ui.mouse_y = k.y;
    EXPECT_EQ(d.ui.YesNoClick(200, 250), k.key) << k.x << "," << k.y;
  }
}

TEST(FatalStop, ClosesGraphicsWritesTheLineAndEnds) {
  struct Case {
    Ui::Signal signal;
    const char* text;
    bool tone;
  } cases[] = {{Ui::Signal::kBell, "Fehler\a\n", false},
               {Ui::Signal::kNone, "Fehler\n", false},
               {Ui::Signal::kMemoryTone, "Fehler\n", true}};
  for (const Case& k : cases) {
    Desk d;
    try {
      d.ui.Fatal(7, "Fehler", k.signal);
      FAIL() << "no Halt";
    } catch (const platform::Halt& h) {
      EXPECT_EQ(h.code, 7);
    }
    EXPECT_FALSE(d.m.vga.graphics);
    EXPECT_EQ(d.m.text_output(), k.text);
    EXPECT_EQ(d.m.tones().size(), k.tone ? 1u : 0u);
    if (k.tone) {
      EXPECT_EQ(d.m.tones()[0].frequency_hz, 1500u);
      EXPECT_EQ(d.m.tones()[0].duration_ms, 50u);
    }
  }
}

}  // namespace
}  // namespace spx::ui
