// Pop-up windows, message boxes and tones, and every key and mouse click of
// the program: the one screen-and-input toolkit all dialogs are built from.
//
// Windows save the screen area they cover and give it back when they
// close, strictly in reverse order, at most eight deep.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/state.h"
#include "base/text_table.h"
#include "platform/heap.h"
#include "platform/printer.h"
#include "ui/dimmer.h"
#include "ui/fatal_stop.h"
#include "ui/graphics.h"
#include "ui/mouse.h"
#include "ui/screens.h"

namespace spx::ui {

constexpr int kNoMemory = 255;
constexpr int kMaxWindows = 8;
// How long the zooms of the windows that answer one key take together at
// most, their panels shown on the way.
constexpr int kZoomMs = 30;

// The key bar's ninth button, F9, on the screens that have it (the list
// screen): under the ESC button, where other screens have their scroll
// buttons.
constexpr Rect kF9Button{592, 423, 615, 441};

// The printer's state from its status byte (class 0 ready .. 6 buffer
// full, platform/printer.h) and its text.
using platform::PrinterClass;
std::string PrinterClassText(int printer_class);

// The text of a DOS I/O error code.
std::string IoErrorText(int code);

// True for the seven umlaut and sharp-s codes the line editors take as text.
bool IsGermanLetter(uint8_t code);

// The over-typing editor's step: key typed at the cursor (1-based, moved
// on) over the line, or inserted with insert on; a '?' is always typed
// over. False when the line was full at its last column: the key took the
// last place and earns the error beep.
bool OverType(std::string& line, int max_length, uint8_t key, int& cursor, bool insert);

class Ui;
// Backspace, Del, Left and Right on a one-line input at a 0-based cursor:
// the error beep at the ends (Del past the end does nothing). False for
// any other key, which is the input's own.
bool EditLineKey(Ui& ui, std::string& text, size_t& cursor, uint8_t key);

// What the F1 window shows that the toolkit does not own: the printer's
// name while printing, and the product page's facts. The program supplies
// them; without them the lines stay empty.
class InfoScreenFacts {
 public:
  virtual ~InfoScreenFacts() = default;
  virtual std::string PrinterName() const = 0;
  // The six lines of the product page.
  virtual std::array<std::string, 6> ProductPage() const = 0;
};

class Ui;

// One input as WaitKey read it: a key, or a left click at a point (the
// right button reads as Esc).
struct KeyEvent {
  uint8_t key = 0;   // the key's code (base/keys.h); key::kClick for a left click
  int x = 0, y = 0;  // the mouse when it was read
  bool click() const { return key == base::key::kClick; }
};

// How a dialog ended: the key it was left with, or not opened at all (no
// memory for its window).
class [[nodiscard]] DialogEnd {
 public:
  static constexpr DialogEnd NotOpened() { return DialogEnd(); }
  static constexpr DialogEnd By(uint8_t key) { return DialogEnd(key); }
  constexpr bool opened() const { return opened_; }
  // The key it was left with; 0 when it did not open.
  constexpr uint8_t key() const { return key_; }
  constexpr bool by(uint8_t key) const { return opened_ && key_ == key; }
  friend constexpr bool operator==(const DialogEnd&, const DialogEnd&) = default;

 private:
  constexpr DialogEnd() = default;
  constexpr explicit DialogEnd(uint8_t key) : opened_(true), key_(key) {}
  bool opened_ = false;
  uint8_t key_ = 0;
};

// A pop-up window for as long as this object lives: the constructor opens
// it (saving the screen under it), Close() or the destructor gives the
// screen back, whichever comes first, so every way out of a dialog closes
// it, in reverse order of opening. A window left by a fatal stop is only
// dropped: the screen has been closed by then, and the last picture stays
// as it was.
class Window {
 public:
  Window(Ui& ui, int x1, int y1, int x2, int y2, bool shadow);
  ~Window();
  Window(Window&& other) noexcept;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  Window& operator=(Window&&) = delete;

  // False when there was not enough memory: nothing was drawn.
  bool opened() const { return open_; }
  void Close();

 private:
  Ui* ui_;
  int x_, y_;
  bool open_;
  int exceptions_at_open_;
};

class Ui {
 public:
  Ui(platform::Machine& machine, Graphics& g, const base::TextTable& texts, base::ScreenState& state,
     MouseService& mouse);

  // --- fatal stops ---
  // Closes graphics, writes one line on the text screen and ends the
  // program with the exit code: the line ends with a bell, or the memory
  // alarm Tone(1500,50) sounds in its place.
  using Signal = ui::Signal;
  [[noreturn]] void Fatal(int code, const std::string& line, Signal signal = Signal::kBell) {
    FatalStop(g_, code, line, signal);
  }

  // --- sounds ---
  void Tone(unsigned frequency_hz, unsigned duration_ms) { machine_.Tone(frequency_hz, duration_ms); }
  void ErrorBeep() { Tone(1000, 50); }

  // --- windows (opened through Window) ---
  int depth() const { return static_cast<int>(stack_.size()); }
  void DrawPanel(int x1, int y1, int x2, int y2, bool shadow);
  void DrawBevel(int x1, int y1, int x2, int y2, bool pressed);
  void DrawTitle(int x1, int y1, int x2, const std::string& text, bool active, int colour);
  void ShowError(const std::string& text);
  void ShowNotice(const std::string& text);
  void ShowNoMemory();
  void ShowInfoScreen();
  void SetInfoScreenFacts(const InfoScreenFacts* facts) { facts_ = facts; }
  // The screens the program's features declared: their help pages and
  // key bars.
  ScreenTable& screens() { return screens_; }
  const ScreenTable& screens() const { return screens_; }
  // The key bar of the current ScreenMode, as its screen declares it
  // (ui/key_bar.cpp). Asked for the
  // buttons alone, it still draws its panel first when the buttons or
  // labels differ from the ones shown (a feature's key bar left behind),
  // or after the screen was filled over (an outside program's start).
  void ShowKeyBar(bool with_background);
  void KeyBarPanelLost() { key_bar_shown_.reset(); }
  // Class 0..6 of the printer on `port`, and its text in printer_status_text.
  int PrinterStatus(int port);
  std::string printer_status_text;
  // Text centred between two x positions.
  int CentreX(int left, int right, const std::string& text) const;

  // --- keys and mouse ---
  // The next key or click. An Esc handed out last drops the keys typed
  // ahead first; every key goes to the recorded key script, or comes from
  // the replayed one.
  KeyEvent WaitKey(bool wait_for_release);
  // As WaitKey, but nothing as soon as the mouse moves without a key or
  // button (a window outline following the mouse).
  std::optional<KeyEvent> WaitKeyOrMotion();
  void FlushKeyboard();
  // The key handed out last is used up: even an Esc no longer drops the
  // keys typed ahead of the next wait.
  void TakeKey() { Hand(0); }
  // A key the program takes as if typed now (a key a window hands on):
  // the next wait's Esc rule looks at it.
  void AsTyped(uint8_t key) { Hand(key); }
  // The insert-mode line editor's step for key at CursorPos: a click on
  // the key bar is taken as its key, which comes back (F1 has shown the
  // help window by then).
  uint8_t EditKey(std::string& line, int max_length, uint8_t key);
  // The over-typing editor's step at CursorPos, with the error beep.
  void OverKey(std::string& line, int max_length, uint8_t key);
  void DrawCursor(int x, int y, int colour, int erase_colour, bool visible);
  void ForgetCursor() { cursor_shown_ = false; }
  // The Yes and No buttons at (x, y) in a window of their own; not opened
  // without memory.
  Window AskYesNo(int x, int y);
  uint8_t YesNoClick(int x, int y) const;
  // The answer to a question: yes_no, the Yes and No buttons at (bx, by)
  // or a key, otherwise any key (a click on the OK area as Enter); F1
  // shows the help window with the title (tx1, ty1, tx2) inactive. 0 when
  // the buttons could not open.
  uint8_t WaitAnswer(bool yes_no, int bx, int by, int tx1, int ty1, int tx2, const std::string& title,
                     int title_colour);
  // A click on the key bar as the key of its button; key itself when the
  // mouse is on none.
  uint8_t MouseKeyBar(uint8_t key);
  // A click on a scroll button as Up or Down (after the repeat delay); key
  // itself elsewhere.
  uint8_t MouseScroll(uint8_t key);
  // The mouse as the last WaitKey saw it.
  uint8_t mouse_buttons = 0;
  int mouse_x = 0, mouse_y = 0;

  // --- key scripts ---
  // Creates spinax.kbd with its signature.
  platform::IoResult StartRecording(const std::string& name = "spinax.kbd");
  // Replays a script whose first two bytes are "QZ"; an error (and nothing
  // changes) for a missing file, and io::kReadError for another signature.
  platform::IoResult StartReplay(const std::string& name, int16_t delay_ms);
  void CloseScripts();
  // Keys come from a replayed script (until it ends, or a real key ends it).
  bool replaying() const { return replaying_; }

  Graphics& g() { return g_; }
  platform::Machine& machine() { return machine_; }
  const base::TextTable& texts() const { return texts_; }
  base::ScreenState& state() { return state_; }
  const base::ScreenState& state() const { return state_; }
  MouseService& mouse() { return mouse_; }

 private:
  friend class Window;
  // 0 = opened, kNoMemory = not enough memory (nothing drawn, nothing kept).
  int OpenWindow(int x1, int y1, int x2, int y2, bool shadow);
  // 0, or kNoMemory when no window is open.
  int CloseWindow(int x, int y);
  // Forgets the top window without drawing (after a fatal stop).
  void DropWindow();
  void ReadMouse();
  bool IdleLoop();  // step 4 of WaitKey; true when it ended while dimmed
  // The key handed out now: what the next WaitKey's Esc rule looks at.
  void Hand(uint8_t key);

  platform::Machine& machine_;
  Graphics& g_;
  const base::TextTable& texts_;
  base::ScreenState& state_;
  const InfoScreenFacts* facts_ = nullptr;
  ScreenTable screens_;
  // The key bar on the screen: its label set and buttons.
  std::optional<KeyBarRow> key_bar_shown_;
  MouseService& mouse_;
  DacDimmer dimmer_;
  std::vector<platform::Block> stack_;
  // The zooms since the last key wait share kZoomMs from the first one's
  // start; a zoom that comes kZoomMs after the last one ended starts anew.
  bool zoom_answering_ = false;
  uint64_t zoom_start_ = 0, zoom_end_ = 0;
  bool cursor_shown_ = false;
  int cursor_x_ = 0, cursor_y_ = 0;
  platform::DosFile record_file_;
  platform::DosFile replay_file_;
  uint8_t key_ = 0;  // the key handed out last (Hand)
  bool replaying_ = false;
  bool recording_ = false;  // keys go to the recorded script
  int16_t replay_delay_ms_ = 6000;  // after each replayed key
};

}  // namespace spx::ui
