// The printer "at the first parallel port", as this Linux machine has it.
// The collector names the destination in SPINAX_PRINTER:
//   cups            the default CUPS queue, sent as PDF
//   cups:QUEUE      that queue, as PDF
//   cups-raw:QUEUE  that queue, the printer's own bytes
//   file:PATH       the bytes exactly as they would reach the parallel port
//   pdf:PATH        the print rendered to a PDF file
// Unset: the default CUPS queue when the machine has one, else a PDF file
// in the installation directory, named in a notice after the print.
//
// A print is one job: BeginJob, Write ..., EndJob. A PDF rendering obeys
// the printer's own control sequences (bold, condensed, pica/elite, page
// length), one PDF page per form feed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing.h"

namespace spx::platform {

// The printer's control sequences in the slot order of the settings:
// reset, NLQ on, pica, elite, bold on, bold off, condensed on, condensed
// off, page length (followed by the number of lines as one byte).
using PrinterSequences = std::array<std::string, 9>;

class Printer {
 public:
  virtual ~Printer() = default;

  // The status byte the BIOS printer service would report for the
  // destination now: 0x90 ready; 0x30 not connected (no such queue, no
  // CUPS); 0x08 off line (a stopped queue, a path that cannot be written);
  // 0x28 out of paper.
  virtual uint8_t StatusByte() = 0;

  // Starts collecting a print; the sequences tell a PDF rendering what the
  // bytes mean. False when the destination cannot take a job.
  virtual bool BeginJob(const PrinterSequences& sequences) = 0;
  // Appends bytes to the job; false on an error (the bytes are not kept).
  virtual bool Write(const std::string& bytes) = 0;
  // The print is over: the job goes to its destination. An abandoned job
  // with nothing sent yet is dropped.
  virtual bool EndJob(bool abandoned) = 0;
  // What the collector is told after a job ("" when nothing), e.g. the
  // PDF file's name.
  virtual std::string LastJobNotice() const = 0;

  // Whether the destination renders pages itself (a PDF file, a CUPS
  // queue taking PDF), so that a print may draw them (platform/drawing.h).
  virtual bool Draws() const { return false; }
  // Drawn pages as one job of their own; false when they did not arrive,
  // and always for a destination that does not draw.
  virtual bool PrintDrawing(const std::vector<DrawnPage>& /*pages*/) { return false; }
};

// The printer for a destination as SPINAX_PRINTER names it (see above);
// `default_pdf` is the file used when the variable is unset and the machine
// has no CUPS queue. An unusable destination gives a printer that is not
// ready, never an error here.
std::unique_ptr<Printer> MakePrinter(const std::string& destination, const std::string& default_pdf);

// The class of a BIOS printer status byte: 0 ready, 1 unknown, 2 not
// connected, 3 switched off, 4 off line, 5 out of paper, 6 buffer full.
int PrinterClass(uint8_t status);

}  // namespace spx::platform
