// The machine of a text-mode program in a terminal: no graphics screen;
// keys come one at a time from standard input, the text screen is standard
// output.
//
// When standard input is a terminal it is put in single-key mode (no echo,
// no line editing; Ctrl+C still ends the program) for the run, and given
// back as it was at every end, a fatal signal included. Esc, cursor and
// function keys arrive as escape sequences and are turned into BIOS keys.
// From a pipe or a file every byte is one key (line feeds are skipped, so
// that "J\nN\n" answers two questions); the end of the input reads as Esc.
//
// The cursor can be placed on a line of the text screen only when standard
// output is a terminal (ANSI sequences); otherwise the output is plain
// lines, and callers leave out what only makes sense on a screen.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace spx::platform {

class TerminalMachine : public Machine {
 public:
  explicit TerminalMachine(Environment env);
  ~TerminalMachine() override;

  uint64_t Milliseconds() const override;
  void Delay(uint32_t delay_ms) override;
  DateTime Now() const override { return HostNow(); }
  // Waits for the next key on standard input.
  void Idle() override;
  // The terminal's bell stands in for the speaker; the tone takes its time.
  void Tone(unsigned frequency_hz, unsigned duration_ms) override;
  bool OpenScreen() override { return false; }
  void Present() override {}

  // Standard output is a terminal that takes cursor positioning.
  bool positioned() const { return positioned_; }
  // Clears the screen and puts the cursor home (only when positioned).
  void ClearScreen();
  // Cursor to column 1 of a screen line (1-based) and the line cleared
  // (only when positioned).
  void ClearLine(int line);

  // Runs another program and waits for it (platform/child_process.h), the
  // terminal in its normal mode meanwhile.
  IoResult RunProgram(const std::string& program, const std::vector<std::string>& args, const Environment& env,
                      int* exit_code);

 private:
  void EnterKeyMode();
  void LeaveKeyMode();
  int ReadByte(int timeout_ms);  // -1: none within the time (or the end of the input)
  bool key_mode_ = false;
  bool input_is_terminal_ = false;
  bool positioned_ = false;
  uint64_t start_ms_ = 0;
};

}  // namespace spx::platform
