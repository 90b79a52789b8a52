// The printer as a CUPS queue, on the scheduler libcups finds (CUPS_SERVER,
// client.conf, the local socket), through the print module.
#pragma once

#include <memory>
#include <string>

#include "platform/print_module.h"
#include "platform/printer.h"

namespace spx::platform {

// A queue by name, "" for the default queue; `raw` sends the printer's own
// bytes, otherwise the job goes as a PDF.
std::unique_ptr<Printer> MakeCupsPrinter(std::unique_ptr<PrintModule> module, const std::string& queue,
                                         bool raw);

}  // namespace spx::platform
