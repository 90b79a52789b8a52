/*
 * Asks the CUPS scheduler for its default queue and for a queue's state, and hands it documents to
 * print. The three functions at the end are the way in; each opens a Connection of its own that
 * closes on return, so nothing is carried from one call to the next. Status and sending first turn
 * the queue name into a real one, and stop there when no default exists. A failure comes back as
 * an empty name, the not connected status or false.
 */
#include "platform/print/print_parts.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>

#include "platform/printer_job.h"

namespace spx::platform {
namespace {

// A scheduler that does not answer this fast is taken as absent, so that a
// machine without one does not hang the program.
constexpr int kConnectMs = 1000;
constexpr double kReplySeconds = 10.0;
// Whatever the server's name resolves to: IPv4, IPv6 or a local socket.
constexpr int kAnyAddressFamily = 0;

// Owns one scheduler connection for the length of a call. get() is null when the connect failed,
// and callers must test it: libcups takes a null http_t* as its own default connection, which
// would go round the time limits set here.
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
  // A copy would close the same connection twice.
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

// Matches by prefix because IPP lets a reason end in its severity: "media-empty" also finds
// "media-empty-warning". Without the attribute the answer is false.
bool HasReason(ipp_attribute_t* reasons, const char* prefix) {
  const size_t n = std::strlen(prefix);
  for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i) {
    const char* r = ippGetString(reasons, i, nullptr);
    if (r != nullptr && std::strncmp(r, prefix, n) == 0) return true;
  }
  return false;
}

uint8_t StatusOf(http_t* http, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  // Assembled by libcups so that the name is encoded: "My Queue" becomes /printers/My%20Queue.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");  // frees the request
  // Statuses up to this one are IPP's successes; an unknown queue answers with a higher one.
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ippDelete(response);
    return kPrinterNotConnected;
  }
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting =
      ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
  // An attribute missing from the reply does not count against the printer, so it stays ready.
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
  // The attributes belong to the response, so it goes only after the last of them is read.
  ippDelete(response);
  return status;
}

// The queue by its name, or the default queue for "".
std::string Resolved(http_t* http, const std::string& queue) {
  return queue.empty() ? DefaultQueue(http) : queue;
}

}  // namespace

std::string CupsDefaultQueue() {
  Connection c;
  return c.get() != nullptr ? DefaultQueue(c.get()) : std::string();
}

uint8_t CupsQueueStatus(const std::string& queue) {
  Connection c;
  if (c.get() == nullptr) return kPrinterNotConnected;
  const std::string name = Resolved(c.get(), queue);
  return name.empty() ? kPrinterNotConnected : StatusOf(c.get(), name);
}

bool CupsSendJob(const std::string& queue, const std::string& document, bool raw) {
  Connection c;
  if (c.get() == nullptr) return false;
  const std::string name = Resolved(c.get(), queue);
  if (name.empty()) return false;
  http_t* http = c.get();
  const int id = cupsCreateJob(http, name.c_str(), "SPINAX", 0, nullptr);
  if (id == 0) return false;
  bool sent =
      cupsStartDocument(http, name.c_str(), id, "SPINAX", raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF,
                        1) == HTTP_STATUS_CONTINUE;
  constexpr size_t kChunk = 64 * 1024;
  // 150000 bytes go as 65536, 65536 and 18928; a refused chunk ends the loop.
  for (size_t at = 0; sent && at < document.size(); at += kChunk) {
    const size_t n = std::min(kChunk, document.size() - at);
    sent = cupsWriteRequestData(http, document.data() + at, n) == HTTP_STATUS_CONTINUE;
  }
  // Called even when a write failed, to end the document before the job is cancelled.
  const bool finished = cupsFinishDocument(http, name.c_str()) == IPP_STATUS_OK;
  if (sent && finished) return true;
  // Half a print is no print.
  (void)cupsCancelJob2(http, name.c_str(), id, 0);
  return false;
}

}  // namespace spx::platform
