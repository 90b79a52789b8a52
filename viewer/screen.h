// Where the viewer shows its frames and takes the user's keys: a window,
// or the headless screen of tests and unattended runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "viewer/frame.h"

namespace spx::viewer {

struct ScreenEvent {
  enum class Kind {
    kTimeout,  // the display time ran out (or headless input is used up)
    kKey,      // a key, as the BIOS gives it
    kQuit,     // the window was closed
    kResized,  // the window has a new size: show the frame again
  };
  Kind kind = Kind::kTimeout;
  platform::KeyStroke key;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void Show(const Frame& frame) = 0;
  // One line about what is shown (UTF-8), for tests and unattended runs:
  // the headless screen writes it to standard output.
  virtual void Report(const std::string& utf8_line) = 0;
  // The title of the window (UTF-8); a screen without one has no use for it.
  virtual void Title(const std::string& /*utf8_title*/) {}
  // Waits for an event, at most timeout_ms (kUntilKey: without end).
  virtual ScreenEvent Wait(uint32_t timeout_ms) = 0;
  // The screen's clock (virtual on the headless screen).
  virtual uint64_t Milliseconds() const = 0;
  // Called once when the show is over.
  virtual void Finish() {}
};

}  // namespace spx::viewer
