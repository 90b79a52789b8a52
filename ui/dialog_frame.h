// The frame every dialog is opened in: its window for as long as the frame
// lives, the no-memory notice when the window cannot be opened, the title
// bar, and the screen (the F1 help entry and the key bar) it shows while
// it is open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/screen_mode.h"
#include "ui/graphics.h"
#include "ui/screen_scope.h"
#include "ui/ui.h"

namespace spx::ui {

// Where the program's short messages and progress bars stand, and the
// same with a title bar above them.
constexpr Rect kMessageWindow{200, 200, 400, 250};
constexpr Rect kTitledMessageWindow{200, 185, 400, 250};

// What a dialog without its window's memory does: show the notice, or
// nothing at all (a notice that is no condition of anything, a question
// whose absence is its answer).
enum class WithoutMemory : uint8_t { kNotice, kSilent };

struct Dialog {
  Rect window;                   // with the shadow of every dialog
  std::string title = {};        // none: no title bar
  int title_colour = colour::kRed;
  // The screen shown while the dialog is open, set before its window opens
  // and given back after it closes.
  std::optional<base::Screen> screen = {};
  WithoutMemory without_memory = WithoutMemory::kNotice;
};

class DialogFrame {
 public:
  DialogFrame(Ui& ui, Dialog dialog);
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  // False when there was not enough memory for the window: nothing but the
  // notice was drawn.
  bool opened() const { return window_.opened(); }
  const Rect& rect() const { return d_.window; }
  void DrawTitle(bool active);
  // The F1 window, this dialog's title inactive while it is open.
  void ShowInfoScreen();
  // The answer to the dialog's question (Ui::WaitAnswer, with this title
  // inactive while F1's window is open): a click on the Yes and No buttons
  // at (x, y) or their keys, or any key at all; 0 when the buttons could
  // not open.
  uint8_t WaitYesNo(int buttons_x, int buttons_y);
  uint8_t WaitAnyKey();
  // Gives the window's screen back now; its screen stays until the end.
  void Close() { window_.Close(); }

 private:
  Ui& ui_;
  Dialog d_;
  std::optional<ScreenScope> screen_;
  Window window_;  // opened after the screen is set, closed before it is given back
};

}  // namespace spx::ui
