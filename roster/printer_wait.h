// Waiting for the printer at the first parallel port, as the list builder
// does before each side of a sheet: the BIOS status byte sorted into the
// same classes as SPINAX's printer state, polled until it says ready, with
// a tone every so often while it does not.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/printer.h"

namespace spx::roster {

// The class of a BIOS printer status byte (platform/printer.h).
using platform::PrinterClass;

constexpr int kPrinterReady = 0, kPrinterBufferFull = 6;

struct PrinterPort {
  std::function<uint8_t()> status_byte;
  std::function<void(uint32_t ms)> delay;
  std::function<void(unsigned hz, unsigned ms)> tone;

  int Status() const { return PrinterClass(status_byte()); }
  // One wait step: up to 10 polls 20 ms apart, ending early at ready or a
  // full buffer; after the tenth the tone. The last class seen.
  int WaitStep() const;
  // Returns once the printer is ready; never gives up.
  void WaitUntilReady() const;
};

}  // namespace spx::roster
