// The window module (spinax-sdl.so): the SDL window, its events and the
// sound card, loaded when the SDL machine first opens its window or
// sounds a tone. No SDL type crosses this interface, so the programs
// link no SDL; keys keep SDL's numbers, which platform/sdl/sdl_keys.h
// reads (SDL's key headers are constants only).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/module_loader.h"

namespace spx::platform {

// One event of the window.
struct WindowEvent {
  enum class Kind : uint8_t {
    kOther,       // nothing the machine takes in
    kQuit,        // the window's close button
    kKeyDown,     // sym, scancode, mod
    kKeyUp,       // sym, scancode, mod
    kText,        // text: characters typed, UTF-8
    kMouseMotion,  // x, y on the 640x480 picture
    kButtonDown,  // button (the driver's bit: 1 left, 2 right, 0 another), x, y
    kButtonUp,    // button, x, y
    kRepaint,     // exposed, shown, resized, restored: present the picture again
    kFocusLost,   // the user switched to another window
    kReload,      // the renderer lost its textures: upload the picture again
  };
  Kind kind = Kind::kOther;
  int32_t sym = 0;       // SDL_Keycode
  int32_t scancode = 0;  // SDL_Scancode
  uint16_t mod = 0;      // SDL_Keymod
  uint8_t button = 0;
  int x = 0, y = 0;
  std::array<char, 32> text{};  // NUL-terminated
};

class WindowModule {
 public:
  virtual ~WindowModule() = default;

  // Starts SDL's video; false, with the reason on the error output and
  // video stopped again, when there is no window to open (no display, no
  // driver that shows one).
  virtual bool StartVideo() = 0;
  // Opens the 640x480 window (video started) at the size the desktop has
  // room for, hidden unless `shown`; false, with the reason on the error
  // output and video stopped, when it cannot be had.
  virtual bool OpenWindow(bool shown) = 0;
  // Shows and raises the window.
  virtual void ShowWindow() = 0;
  virtual void ShowCursor(bool shown) = 0;
  // The window's picture to write: 640x480 pixels 0x00RRGGBB, rows
  // *pitch bytes apart; nullptr when it cannot be had. Then UnlockPicture.
  virtual void* LockPicture(int* pitch) = 0;
  virtual void UnlockPicture() = 0;
  // Draws the picture into the window (black beside it) and shows it.
  virtual void Render() = 0;
  // The next event, waiting up to wait_ms for one; false when none came.
  virtual bool NextEvent(uint32_t wait_ms, WindowEvent* event) = 0;

  // Starts the sound: a driver with a device to play on (one that lists
  // none is not opened, so the audio libraries print nothing), 16-bit
  // mono samples queued. False when there is none; *rate gets the
  // device's samples per second.
  virtual bool OpenSound(int* rate) = 0;
  virtual void QueueSound(const int16_t* samples, size_t count) = 0;

  // Sound, window and SDL ended.
  virtual void Quit() = 0;
};

// The window module: the one linked into the program (tests and
// benchmarks that open the window in-process link its code), else loaded
// from beside the program; nullptr, with the reason in *error, without it.
std::unique_ptr<WindowModule> LoadWindowModule(std::string* error);

}  // namespace spx::platform

// The module's factory: a new module object, owned by the caller.
extern "C" spx::platform::WindowModule* spinax_window_module();
