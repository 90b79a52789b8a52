// What every destination of the printer shares: the job collected between
// BeginJob and EndJob and handed over whole, so that a destination sees
// one print at a time and nothing of a print that never began.
#pragma once

#include <cstdint>
#include <string>

#include "platform/printer.h"

namespace spx::platform {

// Status bytes of the BIOS printer service.
constexpr uint8_t kPrinterReady = 0x90;         // selected, not busy
constexpr uint8_t kPrinterOffLine = 0x08;       // I/O error
constexpr uint8_t kPrinterNotConnected = 0x30;  // selected and out of paper: nothing answers
constexpr uint8_t kPrinterOutOfPaper = 0x28;    // out of paper, I/O error

class JobPrinter : public Printer {
 public:
  bool BeginJob(const PrinterSequences& sequences) override;
  bool Write(const std::string& bytes) override;
  bool EndJob(bool abandoned) override;
  std::string LastJobNotice() const override { return notice_; }
  bool PrintDrawing(const std::vector<DrawnPage>& pages) override;

 protected:
  // Whether the destination can take a job now.
  virtual bool ReadyForJob() = 0;
  // Sends a job with at least one byte; true when it arrived.
  virtual bool Deliver(const std::string& job, const PrinterSequences& sequences) = 0;
  // Sends drawn pages; only a destination that draws has them arrive.
  virtual bool DeliverDrawing(const std::vector<DrawnPage>& /*pages*/) { return false; }
  bool in_job() const { return in_job_; }

  std::string notice_;

 private:
  bool in_job_ = false;
  std::string job_;
  PrinterSequences sequences_;
};

}  // namespace spx::platform
