#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>

#include "platform/cp437.h"
#include "platform/cups_printer.h"
#include "platform/host_files.h"
#include "platform/machine.h"
#include "platform/module_loader.h"
#include "platform/pdf_render.h"
#include "platform/print_module.h"
#include "platform/printer_job.h"

// Defined when a program links the print module's code itself.
#pragma weak spinax_print_module

namespace spx::platform {

std::unique_ptr<PrintModule> LoadPrintModule(std::string* error) {
  using Factory = PrintModule* (*)();
  Factory make = spinax_print_module;
  if (make == nullptr)
    make = reinterpret_cast<Factory>(ModuleFactory(kPrintModuleFile, "spinax_print_module", error));
  return make != nullptr ? std::unique_ptr<PrintModule>(make()) : nullptr;
}

bool JobPrinter::BeginJob(const PrinterSequences& sequences) {
  // A job begun again starts from nothing.
  in_job_ = false;
  job_.clear();
  if (!ReadyForJob()) return false;
  sequences_ = sequences;
  notice_.clear();
  in_job_ = true;
  return true;
}

bool JobPrinter::Write(const std::string& bytes) {
  if (!in_job_) return false;
  job_ += bytes;
  return true;
}

bool JobPrinter::EndJob(bool abandoned) {
  if (!in_job_) return false;
  in_job_ = false;
  const std::string job = std::move(job_);
  job_.clear();
  // Nothing reached the printer: there is nothing to print. What was sent
  // before the collector gave up is printed, as the paper would show it.
  (void)abandoned;
  if (job.empty()) return true;
  return Deliver(job, sequences_);
}

bool JobPrinter::PrintDrawing(const std::vector<DrawnPage>& pages) {
  // Not inside a print of lines: that one is one job, this is another.
  if (in_job_ || pages.empty() || !Draws() || !ReadyForJob()) return false;
  notice_.clear();
  return DeliverDrawing(pages);
}

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsWritableDirectory(const std::string& dir) {
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The bytes as they would reach the parallel port, every job appended. The
// path may be a device (a printer at /dev/usb/lp0).
class FilePrinter : public JobPrinter {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}

  uint8_t StatusByte() override {
    if (path_.empty()) return kPrinterOffLine;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
      return !S_ISDIR(st.st_mode) && ::access(path_.c_str(), W_OK) == 0 ? kPrinterReady
                                                                        : kPrinterOffLine;
    }
    return errno == ENOENT && IsWritableDirectory(DirectoryOf(path_)) ? kPrinterReady
                                                                      : kPrinterOffLine;
  }

 protected:
  bool ReadyForJob() override { return StatusByte() == kPrinterReady; }

  bool Deliver(const std::string& job, const PrinterSequences&) override {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, job);
    return ::close(fd) == 0 && written;
  }

 private:
  std::string path_;
};

// Writes a whole file beside the old one and renames it into place, so
// that a reader never finds half a PDF.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
  const std::string dir = DirectoryOf(path);
  const std::string temp = BesideName(path);
  const int fd = CreateFreshFile(temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)::fsync(dfd);  // the print is there already; this only hurries it to the disk
    ::close(dfd);
  }
  return true;
}

// Each job rendered to a PDF that replaces the last one.
class PdfFilePrinter : public JobPrinter {
 public:
  PdfFilePrinter(std::unique_ptr<PrintModule> module, std::string path, bool named_in_notice)
      : module_(std::move(module)), path_(std::move(path)), named_in_notice_(named_in_notice) {}

  uint8_t StatusByte() override {
    struct stat st {};
    if (path_.empty() || (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
      return kPrinterOffLine;
    return IsWritableDirectory(DirectoryOf(path_)) ? kPrinterReady : kPrinterOffLine;
  }

 protected:
  bool ReadyForJob() override { return StatusByte() == kPrinterReady; }

  bool Deliver(const std::string& job, const PrinterSequences& sequences) override {
    const std::optional<std::string> pdf = module_->RenderPdf(LayOutPrint(job, sequences));
    if (!pdf || !ReplaceFile(path_, *pdf)) return false;
    if (named_in_notice_) notice_ = Utf8ToCp437(path_);
    return true;
  }

  bool Draws() const override { return true; }
  bool DeliverDrawing(const std::vector<DrawnPage>& pages) override {
    const std::optional<std::string> pdf = module_->RenderDrawing(pages);
    if (!pdf || !ReplaceFile(path_, *pdf)) return false;
    if (named_in_notice_) notice_ = Utf8ToCp437(path_);
    return true;
  }

 private:
  std::unique_ptr<PrintModule> module_;
  std::string path_;
  bool named_in_notice_;
};

// A destination that names nothing this machine knows.
class NoPrinter : public JobPrinter {
 public:
  uint8_t StatusByte() override { return kPrinterNotConnected; }

 protected:
  bool ReadyForJob() override { return false; }
  bool Deliver(const std::string&, const PrinterSequences&) override { return false; }
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The print module for a destination that renders or queues; without it
// the destination is not connected, and the collector is told why once.
std::unique_ptr<PrintModule> PrintModuleOrSay() {
  std::string error;
  std::unique_ptr<PrintModule> module = LoadPrintModule(&error);
  if (module == nullptr) WriteErrorLine("spinax: no printing: " + error);
  return module;
}

}  // namespace

std::unique_ptr<Printer> MakePrinter(const std::string& destination,
                                     const std::string& default_pdf) {
  const size_t colon = destination.find(':');
  const std::string scheme = Lower(destination.substr(0, colon));
  const std::string rest =
      colon == std::string::npos ? std::string() : destination.substr(colon + 1);
  if (colon != std::string::npos && scheme == "file") return std::make_unique<FilePrinter>(rest);
  const bool pdf = colon != std::string::npos && scheme == "pdf";
  if (!destination.empty() && !pdf && scheme != "cups" && scheme != "cups-raw")
    return std::make_unique<NoPrinter>();
  std::unique_ptr<PrintModule> module = PrintModuleOrSay();
  if (module == nullptr) return std::make_unique<NoPrinter>();
  if (destination.empty()) {
    if (!module->DefaultQueue().empty()) return MakeCupsPrinter(std::move(module), "", false);
    return std::make_unique<PdfFilePrinter>(std::move(module), default_pdf, true);
  }
  if (pdf) return std::make_unique<PdfFilePrinter>(std::move(module), rest, false);
  return MakeCupsPrinter(std::move(module), rest, scheme == "cups-raw");
}

int PrinterClass(uint8_t s) {
  // Each test overrides the one before; ready needs "selected, not busy".
  int c = 1;
  if ((s & 0x38) == 0x30) c = 2;
  if ((s & 0x48) == 0x48) c = 3;
  if ((s & 0x78) == 0x10) c = 0;
  if ((s & 0x68) == 0x08) c = 4;
  if ((s & 0x68) == 0x28) c = 5;
  if ((s & 0xF8) == 0x10) c = 6;
  return c;
}

}  // namespace spx::platform
