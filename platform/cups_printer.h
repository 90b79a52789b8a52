// The printer as a CUPS queue, on the scheduler libcups finds (CUPS_SERVER,
// client.conf, the local socket).
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace spx::platform {

// A queue by name, "" for the default queue; `raw` sends the printer's own
// bytes, otherwise the job goes as a PDF.
std::unique_ptr<Printer> MakeCupsPrinter(const std::string& queue, bool raw);

// The scheduler's default queue; "" when there is none or no scheduler
// answers (within a second).
std::string DefaultCupsQueue();

}  // namespace spx::platform
