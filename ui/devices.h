// The machine's optional services as the system uses them: expanded and
// extended memory, the mouse driver, dimming through the DAC, and making
// the program's own directory the working directory for the run.
//
// Each service records at start whether it is there; callers decide how to
// use it. Memory calls never stop the program here: they leave the
// driver's status in last_error for the caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/graphics.h"

namespace spx::ui {

class ExpandedMemory {
 public:
  explicit ExpandedMemory(platform::EmsDriver& driver) : driver_(driver) {}

  // Start-up: driver there? Then its free pages, frame and version.
  void Detect();
  bool present = false;     // start-up clears it again when too few pages are free
  uint16_t free_pages = 0;  // at start
  int version = 0;          // decimal: BCD 40h reads 40 (4.0)
  uint8_t last_error = 0;   // the driver's status of the last call, 0 = success

  uint16_t FreePages();
  // Physical page p of the page frame (16 KB each), nullptr when unmapped.
  uint8_t* FrameAddress(int physical) { return driver_.FramePage(physical); }
  bool Allocate(uint16_t pages, uint16_t* handle);
  bool Map(uint8_t physical, uint16_t logical, uint16_t handle);
  bool Deallocate(uint16_t handle);
  bool SavePageMap(uint16_t handle);
  bool RestorePageMap(uint16_t handle);

 private:
  bool Status(uint8_t s) {
    last_error = s;
    return s == 0;
  }
  platform::EmsDriver& driver_;
};

class ExtendedMemory {
 public:
  explicit ExtendedMemory(platform::XmsDriver& driver) : driver_(driver) {}

  void Detect() { present = driver_.present(); }
  bool present = false;
  uint8_t last_error = 0;  // driver error code (128 or more) of a failed call, else 0

  bool QueryFree(uint16_t* largest_kb, uint16_t* total_kb);
  bool Allocate(uint16_t kb, uint16_t* handle);
  bool Free(uint16_t handle);
  // Length in 16-bit words, as the move structure counts it.
  bool MoveToExtended(const uint8_t* source, uint16_t handle, uint32_t offset, uint32_t words);
  bool MoveFromExtended(uint16_t handle, uint32_t offset, uint8_t* dest, uint32_t words);

 private:
  bool Result(uint8_t code) {
    last_error = code >= 128 ? code : 0;
    return code == 0;
  }
  platform::XmsDriver& driver_;
};

class MouseService {
 public:
  explicit MouseService(platform::Machine& machine) : machine_(machine) {}

  // Reset: present when the driver answers; the cursor starts hidden in
  // the middle of the screen.
  void Detect();
  bool present = false;
  void Show();
  void Hide();
  // Buttons (bit 0 left, bit 1 right) and position; 0, 0, 0 without a mouse.
  void Read(uint8_t* buttons, int* x, int* y) const;
  // Keeps the pointer on the 640x480 screen.
  void LimitToScreen();

 private:
  platform::Machine& machine_;
};

// Dimming the idle screen: the first 64 DAC registers are saved once and
// written back scaled.
class DacDimmer {
 public:
  explicit DacDimmer(Graphics& g) : g_(g) {}
  void SaveDacRegisters();
  // level 63 restores the saved colours, 15 dims them.
  void ScaleDacRegisters(int level);

 private:
  Graphics& g_;
  std::array<std::array<uint8_t, 3>, 64> saved_{};
};

// The program works in its own directory for the run and gives the user
// back the directory they started it from.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(platform::Machine& machine) : machine_(machine) {}
  // Runs once; adds the exit step that makes the start directory current again.
  void Setup();
  const std::string& start_directory() const { return start_dir_; }
  const std::string& program_directory() const { return program_dir_; }
  bool change_failed() const { return change_failed_; }

  // The directory of a program path: up to its last backslash; a bare
  // drive gets a backslash; a drive without one gives its root; else "\".
  static std::string DirectoryOf(const std::string& path);

 private:
  platform::Machine& machine_;
  bool done_ = false;
  bool change_failed_ = false;
  std::string start_dir_;
  std::string program_dir_;
};

}  // namespace spx::ui
