#include "platform/cups_printer.h"

#include <chrono>
#include <optional>
#include <utility>

#include "platform/printer_job.h"

namespace spx::platform {
namespace {

// The print formats ask for the status after every write; during a job the
// queue is asked at most this often.
constexpr auto kStatusInterval = std::chrono::seconds(1);

class CupsPrinter : public JobPrinter {
 public:
  CupsPrinter(std::unique_ptr<PrintModule> module, std::string queue, bool raw)
      : module_(std::move(module)), queue_(std::move(queue)), raw_(raw) {}

  uint8_t StatusByte() override {
    const auto now = std::chrono::steady_clock::now();
    if (in_job() && asked_ && now - asked_at_ < kStatusInterval) return status_;
    status_ = module_->QueueStatus(queue_);
    asked_ = true;
    asked_at_ = now;
    return status_;
  }

 protected:
  // A stopped queue keeps the job until it is started again; only a queue
  // that is not there cannot take it.
  bool ReadyForJob() override { return StatusByte() != kPrinterNotConnected; }

  bool Deliver(const std::string& job, const PrinterSequences& sequences) override {
    if (raw_) return module_->SendJob(queue_, job, true);
    const std::optional<std::string> pdf = module_->RenderPdf(LayOutPrint(job, sequences));
    return pdf && module_->SendJob(queue_, *pdf, false);
  }
  bool Draws() const override { return !raw_; }
  bool DeliverDrawing(const std::vector<DrawnPage>& pages) override {
    const std::optional<std::string> pdf = module_->RenderDrawing(pages);
    return pdf && module_->SendJob(queue_, *pdf, false);
  }

 private:
  std::unique_ptr<PrintModule> module_;
  // "" follows the default queue, looked up at each use, so that a
  // scheduler started after the program is found.
  std::string queue_;
  bool raw_;
  uint8_t status_ = kPrinterNotConnected;
  bool asked_ = false;
  std::chrono::steady_clock::time_point asked_at_;
};

}  // namespace

std::unique_ptr<Printer> MakeCupsPrinter(std::unique_ptr<PrintModule> module, const std::string& queue,
                                         bool raw) {
  return std::make_unique<CupsPrinter>(std::move(module), queue, raw);
}

}  // namespace spx::platform
