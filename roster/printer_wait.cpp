#include "roster/printer_wait.h"

namespace spx::roster {

int PrinterClass(uint8_t s) {
  // Each test overrides the one before; ready needs "selected, not busy".
  int c = 1;
  if ((s & 0x38) == 0x30) c = 2;
  if ((s & 0x48) == 0x48) c = 3;
  if ((s & 0x78) == 0x10) c = 0;
  if ((s & 0x68) == 0x08) c = 4;
  if ((s & 0x68) == 0x28) c = 5;
  if ((s & 0xF8) == 0x10) c = 6;
  return c;
}

int PrinterPort::WaitStep() const {
  int c = Status();
  for (int poll = 1; poll < 10 && c != kPrinterReady && c != kPrinterBufferFull; ++poll) {
    delay(20);
    c = Status();
  }
  if (c != kPrinterReady && c != kPrinterBufferFull) tone(1000, 100);
  return c;
}

void PrinterPort::WaitUntilReady() const {
  while (Status() != kPrinterReady) {
    // A full buffer ends the step at once; the next look comes a moment
    // later rather than in a busy loop.
    if (WaitStep() == kPrinterBufferFull) delay(20);
  }
}

}  // namespace spx::roster
