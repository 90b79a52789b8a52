// spinax-print.so: the print module's one object.
#include "platform/print_module.h"

#include "platform/print/print_parts.h"

namespace spx::platform {
namespace {

// Holds no state: each call goes straight to the cairo or CUPS function behind it, so one object
// serves any number of prints.
class LibraryPrintModule : public PrintModule {
 public:
  std::optional<std::string> RenderPdf(const std::vector<PrintPage>& pages) const override {
    return CairoPdf(pages);
  }
  std::optional<std::string> RenderDrawing(const std::vector<DrawnPage>& pages) const override {
    return CairoDrawing(pages);
  }
  std::string DefaultQueue() const override { return CupsDefaultQueue(); }
  uint8_t QueueStatus(const std::string& queue) const override { return CupsQueueStatus(queue); }
  bool SendJob(const std::string& queue, const std::string& document, bool raw) const override {
    return CupsSendJob(queue, document, raw);
  }
};

}  // namespace
}  // namespace spx::platform

// C linkage keeps the name unmangled, as the loader looks it up by the string
// "spinax_print_module"; default visibility keeps it exported even in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) spx::platform::PrintModule* spinax_print_module() {
  return new spx::platform::LibraryPrintModule();
}
