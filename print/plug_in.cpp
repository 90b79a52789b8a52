// The print: no browse key; the list screen prints its marked entries on
// the machine's printer, and the flowering chart prints through it (drawn
// where the printer renders, else as text), with the waits for a printer
// that is not ready.
#include <memory>

#include "print/print_output.h"
#include "print/print_screens.h"
#include "print/printer_guard.h"
#include "ui/seam.h"

namespace spx::print {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto printing = std::make_shared<PrintOutput>(
      PrintContext{s.ui, s.state, s.list_file, s.info, s.families, s.config, s.jump_index, s.printer});
  seam.Offer<void(int, const std::string&, uint8_t)>(
      "print.print",
      [printing](int format, const std::string& margin, uint8_t cd) { printing->Print(format, margin, cd); });

  ui::Ui& ui = s.ui;
  platform::Printer& printer = s.printer;
  seam.Offer<bool()>("print.draws", [&printer] { return printer.Draws(); });
  seam.Offer<void(const platform::PrinterSequences&, const std::string&)>(
      "print.text", [&ui, &printer](const platform::PrinterSequences& sequences, const std::string& bytes) {
        PrinterGuard guard(ui, printer);
        (void)(guard.WaitUntilReady() && guard.BeginJob(sequences) && guard.Write(bytes) &&
               guard.EndJob(false));  // the guard told the collector what did not arrive
      });
  seam.Offer<void(const std::vector<platform::DrawnPage>&)>(
      "print.drawing", [&ui, &printer](const std::vector<platform::DrawnPage>& pages) {
        PrinterGuard guard(ui, printer);
        (void)guard.PrintDrawing(pages);  // likewise
      });

  // The screen while a print runs names the printer in its help.
  seam.DeclareScreen({.screen = base::Screen::kPrinting, .help_names_printer = true});
  seam.DeclareScreen({.screen = screen::kPrintTitle});
  seam.DeclareScreen({.screen = screen::kYearRange});
  seam.DeclareScreen({.screen = screen::kPictureText});
}

}  // namespace spx::print
