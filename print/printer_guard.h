// Every byte of a print goes through here: the write that waits for a
// printer that is not ready and lets the user abandon the print, and the
// printer's job around it.
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"
#include "ui/ui.h"

namespace spx::print {

class PrinterGuard {
 public:
  PrinterGuard(ui::Ui& ui, platform::Printer& printer) : ui_(ui), printer_(printer) {}
  // A job begun and not ended is ended as abandoned.
  ~PrinterGuard();
  PrinterGuard(const PrinterGuard&) = delete;
  PrinterGuard& operator=(const PrinterGuard&) = delete;

  // The printer's state now, ui::PrinterClass of its status byte.
  int StatusClass();

  // Before the first byte: waits until the printer is ready; false when
  // the user left the wait with Esc.
  bool WaitUntilReady();
  // Starts the job; a destination that refuses it is waited for like a
  // printer that is not ready. False after Esc.
  bool BeginJob(const platform::PrinterSequences& sequences);
  // Writes the text (no line end added). On an error or a printer that is
  // not ready, the user is asked to mend it; the text is not written again.
  // False when the user abandoned the print: the job is ended then.
  bool Write(const std::string& text);
  // Ends the job, if one was begun; the printer's notice, if any, is shown.
  // A finished print that does not reach the printer (a full disk, a queue
  // gone) is waited for like a printer that is not ready, and each key but
  // Esc sends the whole print again; Esc gives it up. False when the print
  // did not arrive.
  bool EndJob(bool abandoned);
  // Drawn pages as a job of their own, on a destination that draws: waits
  // for the printer first, and pages that do not arrive are waited for and
  // sent again as a finished print is. False when they did not arrive.
  bool PrintDrawing(const std::vector<platform::DrawnPage>& pages);

 private:
  // The wait for the printer: a few polls, then the window with the state,
  // until a key. False when the key was Esc, or when the window cannot
  // open for lack of memory (the print is given up then, there being no
  // other way out). `force` shows the window even though the printer
  // reports ready; it then names the state as off line, as the port shows
  // an I/O error.
  bool Wait(bool force);

  ui::Ui& ui_;
  platform::Printer& printer_;
  bool job_ = false;
  // The print so far, for sending it again whole.
  platform::PrinterSequences sequences_;
  std::string sent_;
};

}  // namespace spx::print
