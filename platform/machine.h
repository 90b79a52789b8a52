// The PC that the system was written for, as one narrow interface.
//
// System code sees the machine only through this class: the VGA picture and
// its DAC, the BIOS keyboard buffer, the mouse, the tick counter, the
// speaker, the DOS file system, the environment and the memory left for the
// program. Backends (SDL window, headless) fill in the parts that depend on
// the host: time, presenting the frame, input and sound.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>
#include <map>
#include <memory>
#include <string>

#include "platform/dos_files.h"
#include "platform/heap.h"
#include "platform/keys.h"
#include "platform/memory_drivers.h"
#include "platform/printer.h"

namespace spx::platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Ends the program with an exit code. Thrown by the machine itself (input
// script used up) and by the system's fatal exits; caught in main(), which
// then runs the exit chain. The one exception that crosses module
// boundaries, so that every stack object is released on a fatal stop.
struct Halt {
  int code;
};

// The one way the system ends a run early.
[[noreturn]] inline void Stop(int code) { throw Halt{code}; }

// A line on the host's error output: why a run stopped, for the person
// looking at the terminal (the screen texts go through WriteText).
void WriteErrorLine(const std::string& line);

// The VGA in 640x480x16: one colour index per pixel, and the 256 DAC
// registers of 6-bit red, green, blue. Colour i is shown through DAC
// register DacOf(i), as the default attribute palette of the mode has it.
struct Vga {
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::array<uint8_t, 256 * 3> dac{};
  bool graphics = false;  // graphics mode on (false: text mode)
  uint32_t generation = 0;  // bumped by every change, so presenters can skip
};

// DAC register that shows colour index 0..15.
constexpr int DacOf(int colour) {
  return colour == 6 ? 20 : colour < 8 ? colour : colour + 48;
}

// The DAC as the BIOS programs it when the 640x480 mode is set.
void ResetDac(Vga& vga);

struct MouseState {
  bool present = true;
  uint8_t buttons = 0;  // bit 0 left, bit 1 right
  int x = 0, y = 0;
  int min_x = 0, max_x = kScreenWidth - 1, min_y = 0, max_y = kScreenHeight - 1;
  bool cursor_shown = false;
};

struct DateTime {
  int year = 1996, month = 1, day = 1, weekday = 1;  // weekday 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The host's local date and time.
DateTime HostNow();

using Environment = std::map<std::string, std::string>;

// The environment of this process, as the program sees it.
Environment HostEnvironment();

// A program started in the text screen: its arguments (the first names the
// file to run, found on PATH when it has no slash), the host directory it
// starts in and its whole environment.
struct ProgramRun {
  std::vector<std::string> argv;
  std::string directory;
  Environment env;
};

class TextTerminal;

class Machine {
 public:
  explicit Machine(Environment env);
  virtual ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // --- time ---
  // BIOS tick counter: 18.2 ticks per second since the machine started.
  uint32_t Ticks() const;
  virtual uint64_t Milliseconds() const = 0;
  // Waits; the frame is presented and input keeps arriving meanwhile.
  virtual void Delay(uint32_t delay_ms) = 0;
  virtual DateTime Now() const = 0;

  // --- keyboard (the BIOS buffer) ---
  // True when a key waits. Never blocks and never ends the program.
  bool KeyWaiting() const { return !keys_.empty(); }
  // Takes the next key; waits (Idle) while none is there.
  KeyStroke ReadKey();
  // Backends put keys here; the buffer holds 15 keys like the BIOS one.
  void PushKey(KeyStroke k);
  void FlushKeys() { keys_.clear(); }

  // --- mouse (the driver's view) ---
  MouseState mouse;
  void SetMousePosition(int x, int y);

  // The program is waiting for input: present the frame, take in events.
  // The headless backend feeds its script here and ends the program with
  // exit code 99 when the script is used up.
  virtual void Idle() = 0;

  // --- speaker ---
  // Sounds for duration_ms and returns afterwards.
  virtual void Tone(unsigned frequency_hz, unsigned duration_ms) = 0;

  // --- screen ---
  Vga vga;
  // Opens the graphics screen; false when there is none to open.
  virtual bool OpenScreen() = 0;
  // Text mode (before exit, around other programs) and back.
  virtual void SetGraphicsMode(bool on);
  // Shows the current frame (no-op when nothing changed).
  virtual void Present() = 0;
  // Marks the picture changed so that the next Present shows it.
  void Touch() { ++vga.generation; }

  // A line on the text screen (fatal messages): CP437, byte 7 rings the bell.
  virtual void WriteText(const std::string& cp437);

  // The 80x25 text screen of text mode (platform/text_terminal.h); a mode
  // switch to text mode clears it.
  TextTerminal& text_screen() { return *text_screen_; }
  const TextTerminal& text_screen() const { return *text_screen_; }
  // The text screen as a picture (colour indices, the text mode's palette);
  // false when the console font cannot be read.
  bool DrawTextScreen(Vga* out);

  // --- other programs ---
  // Runs a program in the text screen on a terminal of its own and returns
  // when it has ended: 0, or the DOS error of the start (2 not found, 3
  // directory not found, 5 access denied, 8 not enough memory) when it
  // could not run. Its exit status goes to exit_code. Keys reach the
  // program while it runs (ProgramIdle); the rest stay in the buffer.
  // SPINAX_TEXT_SCREEN names a file that gets the text screen's 25 rows
  // (UTF-8) appended when a program has ended.
  virtual int RunProgram(const ProgramRun& run, int* exit_code = nullptr);

  // --- printer ---
  // Status byte of the BIOS printer service for port 0 (LPT1) ..: the
  // printer's own for port 0, 0x30 "not connected" for the others, unless
  // SPINAX_PRINTER_STATUS gives another (hex) for every port.
  virtual uint8_t PrinterStatusByte(int port) const;
  // The printer at the first parallel port, made on first use from
  // SPINAX_PRINTER (platform/printer.h); without it the default CUPS queue,
  // else SPINAX.PDF in the directory the program was started in.
  Printer& printer();

  // --- program end ---
  // The exit chain: steps run at every end of the program, normal or fatal,
  // the one added last first (modules add theirs when they set up, the main
  // program last). Each step runs once.
  void AddExitStep(std::function<void()> step) { exit_steps_.push_back(std::move(step)); }
  void RunExitChain();

  // Called once when the program ends, whatever the reason; the headless
  // backend writes its screenshot here.
  virtual void Finish() {}

 protected:
  // While a started program runs: show the text screen and take in events
  // (keys put in the buffer go to the program). waits_for_input tells
  // whether the program now sleeps waiting for a key. False ends the
  // program as a closed terminal would.
  virtual bool ProgramIdle(const std::function<bool()>& waits_for_input);
  // A started program runs (its text screen is what the user sees).
  bool program_running() const { return program_running_; }

 public:

  // --- the rest of the machine ---
  const Environment& env() const { return env_; }
  std::string GetEnv(const std::string& name) const;
  void SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  void UnsetEnv(const std::string& name) { env_.erase(name); }

  // DOS name of the running program (as DOS hands it to the program), ""
  // when unknown.
  std::string program_path;

  Heap heap;     // conventional memory left to the program
  DosFs files;   // drives, directories, files
  EmsDriver ems;  // expanded memory (absent unless asked for)
  XmsDriver xms;  // extended memory (absent unless asked for)

 protected:
  std::deque<KeyStroke> keys_;

 private:
  void LogTextScreen() const;
  std::unique_ptr<TextTerminal> text_screen_;
  std::unique_ptr<std::array<std::array<uint8_t, 16>, 256>> text_font_;
  bool text_font_failed_ = false;
  bool program_running_ = false;
  std::vector<std::function<void()>> exit_steps_;
  Environment env_;
  std::string start_dir_;  // host directory the program was started in
  // Made by the first status query too, which is const.
  mutable std::unique_ptr<Printer> printer_;
  Printer& MadePrinter() const;
};

}  // namespace spx::platform
