// The print module (spinax-print.so): what the printer does with cairo,
// FreeType and libcups, loaded by the first print that needs it. The
// printer's own logic (jobs, destinations, the page layout) stays in the
// program; this is only the work of the libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/module_loader.h"
#include "platform/pdf_render.h"

namespace spx::platform {

class PrintModule {
 public:
  virtual ~PrintModule() = default;

  // The pages as a PDF document; nullopt when cairo fails.
  virtual std::optional<std::string> RenderPdf(const std::vector<PrintPage>& pages) const = 0;
  // Drawn pages as a PDF document, each in its own size, as vector
  // graphics; nullopt when cairo fails.
  virtual std::optional<std::string> RenderDrawing(const std::vector<DrawnPage>& pages) const = 0;

  // The queues are those of the CUPS scheduler libcups finds (CUPS_SERVER,
  // client.conf, the local socket), asked anew at each call, so that a
  // scheduler started after the program is found; the queue "" is the
  // default queue, looked up at each call too.
  //
  // The default queue's name; "" when there is none or no scheduler
  // answers (within a second).
  virtual std::string DefaultQueue() const = 0;
  // The printer status byte for the queue (platform/printer_job.h): ready,
  // off line (stopped, not accepting jobs), out of paper, or not connected
  // (no scheduler, no such queue).
  virtual uint8_t QueueStatus(const std::string& queue) const = 0;
  // Sends a document as one job, as PDF or (raw) as the printer's own
  // bytes; true when the queue took all of it (half a print is cancelled).
  virtual bool SendJob(const std::string& queue, const std::string& document, bool raw) const = 0;
};

// The print module: the one linked into the program (tests and benchmarks
// that print in-process link its code), else loaded from beside the
// program; nullptr, with the reason in *error, without it.
std::unique_ptr<PrintModule> LoadPrintModule(std::string* error);

}  // namespace spx::platform

// The module's factory: a new module object, owned by the caller.
extern "C" spx::platform::PrintModule* spinax_print_module();
