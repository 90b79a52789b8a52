#include "platform/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/pdf_render.h"
#include "platform/printer_job.h"

namespace spx::platform {
namespace {

// A scheduler that does not answer this fast is taken as absent, so that a
// machine without one does not hang the program.
constexpr int kConnectMs = 1000;
constexpr double kReplySeconds = 10.0;
// Whatever the server's name resolves to: IPv4, IPv6 or a local socket.
constexpr int kAnyAddressFamily = 0;
// The print formats ask for the status after every write; during a job the
// queue is asked at most this often.
constexpr auto kStatusInterval = std::chrono::seconds(1);

class Connection {
 public:
  Connection()
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, kAnyAddressFamily, cupsEncryption(), 1,
                           kConnectMs, nullptr)) {
    if (http_ != nullptr) httpSetTimeout(http_, kReplySeconds, nullptr, nullptr);
  }
  ~Connection() {
    if (http_ != nullptr) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* get() const { return http_; }

 private:
  http_t* http_;
};

std::string DefaultQueue(http_t* http) {
  cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) return std::string();
  std::string name = dest->name != nullptr ? dest->name : "";
  cupsFreeDests(1, dest);
  return name;
}

bool HasReason(ipp_attribute_t* reasons, const char* prefix) {
  const size_t n = std::strlen(prefix);
  for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i) {
    const char* r = ippGetString(reasons, i, nullptr);
    if (r != nullptr && std::strncmp(r, prefix, n) == 0) return true;
  }
  return false;
}

uint8_t QueueStatus(http_t* http, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");  // frees the request
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ippDelete(response);
    return kPrinterNotConnected;
  }
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
  uint8_t status = kPrinterReady;
  // Out of paper names the cause; a printer without paper is often
  // stopped as well.
  if (HasReason(reasons, "media-empty") || HasReason(reasons, "media-needed")) {
    status = kPrinterOutOfPaper;
  } else if ((state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) ||
             (accepting != nullptr && !ippGetBoolean(accepting, 0)) ||
             HasReason(reasons, "offline")) {
    status = kPrinterOffLine;
  }
  ippDelete(response);
  return status;
}

class CupsPrinter : public JobPrinter {
 public:
  CupsPrinter(std::string queue, bool raw)
      : queue_(std::move(queue)), follow_default_(queue_.empty()), raw_(raw) {}

  uint8_t StatusByte() override {
    const auto now = std::chrono::steady_clock::now();
    if (in_job() && asked_ && now - asked_at_ < kStatusInterval) return status_;
    Connection c;
    status_ = c.get() != nullptr && Resolve(c.get()) ? QueueStatus(c.get(), queue_)
                                                     : kPrinterNotConnected;
    asked_ = true;
    asked_at_ = now;
    return status_;
  }

 protected:
  // A stopped queue keeps the job until it is started again; only a queue
  // that is not there cannot take it.
  bool ReadyForJob() override { return StatusByte() != kPrinterNotConnected; }

  bool Deliver(const std::string& job, const PrinterSequences& sequences) override {
    std::string document = job;
    if (!raw_) {
      std::optional<std::string> pdf = RenderPdf(LayOutPrint(job, sequences));
      if (!pdf) return false;
      document = std::move(*pdf);
    }
    Connection c;
    if (c.get() == nullptr || !Resolve(c.get())) return false;
    http_t* http = c.get();
    const int id = cupsCreateJob(http, queue_.c_str(), "SPINAX", 0, nullptr);
    if (id == 0) return false;
    bool sent =
        cupsStartDocument(http, queue_.c_str(), id, "SPINAX",
                          raw_ ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    constexpr size_t kChunk = 64 * 1024;
    for (size_t at = 0; sent && at < document.size(); at += kChunk) {
      const size_t n = std::min(kChunk, document.size() - at);
      sent = cupsWriteRequestData(http, document.data() + at, n) == HTTP_STATUS_CONTINUE;
    }
    const bool finished = cupsFinishDocument(http, queue_.c_str()) == IPP_STATUS_OK;
    if (sent && finished) return true;
    // Half a print is no print.
    (void)cupsCancelJob2(http, queue_.c_str(), id, 0);
    return false;
  }

 private:
  // The default queue is looked up when needed, so that a scheduler
  // started after the program is found.
  bool Resolve(http_t* http) {
    if (follow_default_) queue_ = DefaultQueue(http);
    return !queue_.empty();
  }

  std::string queue_;
  bool follow_default_;
  bool raw_;
  uint8_t status_ = kPrinterNotConnected;
  bool asked_ = false;
  std::chrono::steady_clock::time_point asked_at_;
};

}  // namespace

std::unique_ptr<Printer> MakeCupsPrinter(const std::string& queue, bool raw) {
  return std::make_unique<CupsPrinter>(queue, raw);
}

std::string DefaultCupsQueue() {
  Connection c;
  return c.get() != nullptr ? DefaultQueue(c.get()) : std::string();
}

}  // namespace spx::platform
