// Pop-up windows, message boxes and tones, and every key and mouse click of
// the program: the one screen-and-input toolkit all dialogs are built from.
//
// Windows save the screen area they cover and give it back when they
// close, strictly in reverse order, at most eight deep.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/text_table.h"
#include "platform/heap.h"
#include "ui/devices.h"
#include "ui/graphics.h"

namespace spx::ui {

constexpr int kNoMemory = 255;
constexpr int kMaxWindows = 8;

// Key codes of the keys the dialogs look at.
namespace key {
constexpr uint8_t kClick = 0, kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32;
constexpr uint8_t kShiftTab = 143;
constexpr uint8_t kF1 = 187, kF2 = 188, kF3 = 189, kF4 = 190, kF5 = 191, kF6 = 192, kF7 = 193;
constexpr uint8_t kF8 = 194, kF9 = 195, kF10 = 196;
constexpr uint8_t kHome = 199, kUp = 200, kPgUp = 201, kLeft = 203, kRight = 205, kEnd = 207;
constexpr uint8_t kDown = 208, kPgDn = 209, kIns = 210, kDel = 211;
}  // namespace key

// The printer's state from its status byte: class 0 ready .. 6 buffer full.
int PrinterClass(uint8_t status);
std::string PrinterClassText(int printer_class);

// The text of a DOS I/O error code.
std::string IoErrorText(int code);

// True for the seven umlaut and sharp-s codes the line editors take as text.
bool IsGermanLetter(uint8_t code);

class Ui {
 public:
  Ui(platform::Machine& machine, Graphics& g, const core::TextTable& texts, core::State& state,
     MouseService& mouse);

  // --- fatal stops ---
  // Closes graphics, writes one line on the text screen and ends the
  // program with the exit code: the line ends with a bell, or the memory
  // alarm Tone(1500,50) sounds in its place.
  enum class Signal { kBell, kNone, kMemoryTone };
  [[noreturn]] void Fatal(int code, const std::string& line, Signal signal = Signal::kBell);

  // --- sounds ---
  void Tone(unsigned frequency_hz, unsigned duration_ms) { machine_.Tone(frequency_hz, duration_ms); }
  void ErrorBeep() { Tone(1000, 50); }

  // --- windows ---
  // 0 = opened, kNoMemory = not enough memory (nothing drawn, nothing kept).
  int OpenWindow(int x1, int y1, int x2, int y2, bool shadow);
  // 0, or kNoMemory when no window is open.
  int CloseWindow(int x, int y);
  int depth() const { return static_cast<int>(stack_.size()); }
  void DrawPanel(int x1, int y1, int x2, int y2, bool shadow);
  void DrawBevel(int x1, int y1, int x2, int y2, bool pressed);
  void DrawTitle(int x1, int y1, int x2, const std::string& text, bool active, int colour);
  void ShowError(const std::string& text);
  void ShowNotice(const std::string& text);
  void ShowNoMemory();
  void ShowInfoScreen();
  // Class 0..6 of the printer on `port`, and its text in printer_status_text.
  int PrinterStatus(int port);
  std::string printer_status_text;
  void CopyScreenRect(int x1, int y1, int x2, int y2, int dx, int dy);
  // Text centred between two x positions.
  int CentreX(int left, int right, const std::string& text) const;

  // --- keys and mouse ---
  void WaitKey(bool wait_for_release);
  void FlushKeyboard();
  void EditKey(std::string& line, int max_length);
  void OverKey(std::string& line, int max_length);
  void DrawCursor(int x, int y, int colour, int erase_colour, bool visible);
  void ForgetCursor() { cursor_shown_ = false; }
  int AskYesNo(int x, int y);
  uint8_t YesNoClick(int x, int y) const;
  void WaitAnswer(bool yes_no, int bx, int by, int tx1, int ty1, int tx2, const std::string& title,
                  int title_colour);
  void MouseKeyBar();
  void MouseScroll();
  int CursorPos = 0;
  bool InsertMode = false;
  // The mouse as the last WaitKey saw it.
  uint8_t mouse_buttons = 0;
  int mouse_x = 0, mouse_y = 0;

  // --- key scripts ---
  // Creates spinax.kbd with its signature; false when that fails.
  bool StartRecording(const std::string& name = "spinax.kbd");
  // Replays a script whose first two bytes are "QZ"; false (nothing
  // changes) for a missing file or another signature.
  bool StartReplay(const std::string& name, int16_t delay_ms);
  void CloseScripts();

  // --- hooks set by the owners of other parts of the screen ---
  std::function<void(bool)> show_key_bar;  // redraw the key bar (with background)
  std::string printer_name;  // shown in the help while printing
  bool ems_in_use = false, xms_in_use = false;
  ExpandedMemory* ems = nullptr;
  ExtendedMemory* xms = nullptr;

  Graphics& g() { return g_; }
  platform::Machine& machine() { return machine_; }
  const core::TextTable& texts() const { return texts_; }
  core::State& state() { return state_; }
  MouseService& mouse() { return mouse_; }

 private:
  void ReadMouse();
  bool IdleLoop();  // step 4 of WaitKey; true when it ended while dimmed

  platform::Machine& machine_;
  Graphics& g_;
  const core::TextTable& texts_;
  core::State& state_;
  MouseService& mouse_;
  DacDimmer dimmer_;
  std::vector<platform::Block> stack_;
  bool cursor_shown_ = false;
  int cursor_x_ = 0, cursor_y_ = 0;
  platform::DosFile record_file_;
  platform::DosFile replay_file_;
};

}  // namespace spx::ui
