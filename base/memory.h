// Expanded and extended memory as the system uses them: each service
// records at start whether its driver is there, and callers decide how to
// use it. Memory calls never stop the program here: they leave the
// driver's status in last_error for the caller.
#pragma once

#include <cstdint>

#include "platform/memory_drivers.h"

namespace spx::base {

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

}  // namespace spx::base
