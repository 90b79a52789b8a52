// The 80x25 text screen of text mode. SPINAX's own lines and the output of a
// program it starts both land here, and a real terminal emulation (libvterm)
// keeps it, so that a shell, a full-screen program and plain output look as
// they would on a terminal. Keys for the program are encoded by the same
// emulation, so a program hears cursor and function keys the way its
// terminal description promises.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/keys.h"

struct VTerm;
struct VTermScreen;

namespace spx::platform {

class TextTerminal {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  // What the started program is told it runs in (TERM).
  static constexpr const char* kTermName = "xterm";
  // What the screen sends back for ENQ, as terminals configured with an
  // answerback do: a program that asks is answered at once, not after a
  // wait of its own (FINAL CUT's 150 ms at its start).
  static constexpr const char* kAnswerback = "SPINAX";
  // Set in a started program's environment: the screen it draws on is this
  // one, whose palette answers make FINAL CUT take it for one of 256
  // colours, though SPINAXED draws here in the 8 it always has.
  static constexpr const char* kScreenVariable = "SPINAX_TERMINAL";
  static constexpr const char* kScreenName = "text-screen";

  TextTerminal();
  ~TextTerminal();
  TextTerminal(const TextTerminal&) = delete;
  TextTerminal& operator=(const TextTerminal&) = delete;

  // A mode set: empty screen, cursor at the top left, default colours.
  void Clear();
  // Bytes a program wrote (UTF-8 with the terminal's control sequences).
  // True when they asked the terminal something it has no answer to: the
  // program then sleeps for an answer until it gives up, not for a key.
  bool Feed(const std::string& output);
  // SPINAX's own text (CP437): "\n" starts a new line, the bell is silent.
  void WriteCp437(const std::string& cp437);
  // The bytes a program reads for one key, as the terminal sends them.
  std::string KeyBytes(KeyStroke key);
  // Answers the emulation owes the program (cursor position reports and
  // the like), taken once.
  std::string TakeReplies();

  struct Cell {
    char32_t ch = U' ';
    uint8_t fg = 7, bg = 0;  // colour indices 0..15 of the VGA text mode
  };
  Cell CellAt(int row, int column) const;
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  // The rows as UTF-8, trailing blanks cut.
  std::vector<std::string> RowsUtf8() const;
  // Bumped by every change, so presenters can skip.
  uint32_t generation() const { return generation_; }

  // The screen as 640x480 colour indices: 80x25 cells of 8x16 pixels in a
  // 640x400 picture centred between black bars, the cursor an underline.
  void Draw(const Font8x16& font, std::array<uint8_t, 640 * 480>* pixels) const;

 private:
  static void OnOutput(const char* bytes, size_t length, void* user);
  // The answers the emulation does not give itself: ENQ's answerback, the
  // default colours (OSC 10 and 11) and the palette's (OSC 4).
  static int OnControl(unsigned char control, void* user);
  static int OnOsc(const char* command, size_t length, void* user);
  void Changed() { ++generation_; }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string replies_;
  std::string held_;  // a sequence cut off at the end of the last output
  // How the question being fed ends (BEL or ST), for an answer to match.
  std::string osc_end_ = "\x1b\\";
  bool cursor_visible_ = true;
  uint32_t generation_ = 0;
};

// VGA colour index (0..15) of an ANSI colour number (0..15): the two orders
// differ in red and blue.
uint8_t VgaColourOfAnsi(int ansi);

}  // namespace spx::platform
