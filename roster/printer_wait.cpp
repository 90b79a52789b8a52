#include "roster/printer_wait.h"

namespace spx::roster {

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
