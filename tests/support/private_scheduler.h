// A CUPS scheduler of the test's own: cupsd in a temporary directory,
// listening on a socket there, its queues' devices files. No printer of the
// machine is touched; the scheduler is stopped when the object goes, and
// killed with the test, however it ends.
#pragma once

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "tests/printer_test_support.h"
#include "tests/support/temp_dir.h"

namespace spx::testing {

// The path of a program on PATH or in the system's sbin folders, "" when
// there is none.
inline std::string FindTool(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::string dirs = std::string(path != nullptr ? path : "") + ":/usr/sbin:/sbin:/usr/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

// A driver that hands every byte of a job to the device unchanged, raw
// bytes and PDF alike: the queue's file receives exactly what was sent.
// (A queue without a driver hands a file device nothing at all.)
inline constexpr const char* kPassThroughPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASS.PPD"
*Manufacturer: "SPINAX"
*Product: "(Pass Through)"
*ModelName: "Pass Through"
*ShortNickName: "Pass Through"
*NickName: "Pass Through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

class PrivateScheduler {
  using Clock = std::chrono::steady_clock;


 public:
  PrivateScheduler() = default;
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;
  ~PrivateScheduler() { Stop(); }

  // The jobs the scheduler holds at most, finished ones among them (0: no
  // limit); beyond them it takes no job, whatever the queue's state.
  int max_jobs = 0;

  // Starts cupsd; false with the reason when this machine cannot run one.
  bool Start(std::string* why_not) {
    const std::string cupsd = FindTool("cupsd");
    if (cupsd.empty()) return Fail(why_not, "cupsd is not installed (Debian package cups)");
    for (const char* tool : {"lpadmin", "cupsdisable", "cupsenable", "cupsreject", "cupsaccept"}) {
      if (FindTool(tool).empty())
        return Fail(why_not, std::string(tool) + " is not installed (package cups-client)");
    }
    if (::access("/usr/lib/cups/filter/gziptoany", X_OK) != 0) {
      return Fail(why_not, "the CUPS filter gziptoany is missing (package cups)");
    }
    // The scheduler's own children (filters) may run as another user.
    ::chmod(dir_.path().c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "out"}) dir_.MakeDir(sub);
    ::chmod((dir_ / "spool").c_str(), 0755);
    dir_.MakeDir("spool/tmp");
    ::chmod((dir_ / "spool/tmp").c_str(), 01777);
    ::chmod((dir_ / "out").c_str(), 0777);
    dir_.Write("cupsd.conf",
               "Listen " + socket() +
                   "\nLogLevel info\nBrowsing No\nBrowseLocalProtocols none\nDefaultShared No\n"
                   "WebInterface No\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n" +
                   (max_jobs > 0 ? "MaxJobs " + std::to_string(max_jobs) + "\n" : std::string()) +
                   // Anyone may administer this scheduler: it is the test's.
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
                   "DefaultPolicy default\n");
    dir_.Write("cups-files.conf",
               "ServerRoot " + dir_.path() + "\nRequestRoot " + dir_ / "spool" + "\nCacheDir " +
                   dir_ / "cache" + "\nStateDir " + dir_ / "state" + "\nTempDir " +
                   dir_ / "spool/tmp" + "\nErrorLog " + dir_ / "log/error_log" + "\nAccessLog " +
                   dir_ / "log/access_log" + "\nPageLog " + dir_ / "log/page_log" + "\nPrintcap " +
                   dir_ / "printcap" + "\nFileDevice Yes\n");
    dir_.Write("pass.ppd", kPassThroughPpd);

    const std::string log = dir_ / "log/cupsd.out";
    pid_ = ::fork();
    if (pid_ < 0) return Fail(why_not, "fork failed");
    if (pid_ == 0) {
      // The scheduler goes with the test, however the test ends.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      const std::string conf = dir_ / "cupsd.conf", files = dir_ / "cups-files.conf";
      ::execl(cupsd.c_str(), cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
      ::_exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return Fail(why_not, "cupsd did not start: " + Logs());
      }
      if (http_t* http = httpConnect2(socket().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER,
                                      1, 200, nullptr)) {
        httpClose(http);
        spx::testing::UseScheduler(socket());
        // A default named outside this scheduler would not be found on it.
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Fail(why_not, "cupsd did not listen within 10 s: " + Logs());
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }

  std::string socket() const { return dir_ / "cups.sock"; }
  const TempDir& dir() const { return dir_; }

  // Runs a CUPS program against this scheduler; its exit status.
  int Tool(const std::string& name, const std::string& args) {
    int status = 0;
    Capture(Quoted(FindTool(name)) + " " + args + " >>" + Quoted(dir_ / "log/tools") + " 2>&1",
            &status);
    return status;
  }

  // Sets the reasons the queue gives for its state, as a printer reports
  // them to its backend.
  bool SetReasons(const std::string& queue, const char* reason) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr,
                 reason);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
  }

  // Waits until the queue has no job left to print; the last job's format
  // and whether it was printed, "" when it was not.
  std::string WaitForJobs(const std::string& queue) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
      cups_job_t* jobs = nullptr;
      const int active =
          cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(active, jobs);
      if (active == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::string format;
    int last = -1;
    for (int i = 0; i < n; ++i) {
      if (last < 0 || jobs[i].id > jobs[last].id) last = i;
    }
    if (last >= 0 && jobs[last].state == IPP_JSTATE_COMPLETED && jobs[last].format != nullptr) {
      format = jobs[last].format;
    }
    cupsFreeJobs(n, jobs);
    return format;
  }

  std::string Logs() const { return dir_.Read("log/cupsd.out") + dir_.Read("log/error_log"); }

 private:
  static bool Fail(std::string* why_not, const std::string& why) {
    *why_not = why;
    return false;
  }

  TempDir dir_;
  pid_t pid_ = -1;
};

}  // namespace spx::testing
