// What the printer tests share: the Epson sequences of the settings'
// defaults, reading a PDF back with poppler's tools, pointing libcups at a
// scheduler.
#pragma once

#include <cups/cups.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace spx::testing {

// reset, NLQ on, pica, elite, bold on, bold off, condensed on, condensed
// off, page length.
inline const platform::PrinterSequences kEpson = {"\x1b@",
                                                  "\x1bx\x01",
                                                  "\x1bP",
                                                  "\x1bM",
                                                  "\x1b"
                                                  "E",
                                                  "\x1b"
                                                  "F",
                                                  "\x0f",
                                                  "\x12",
                                                  "\x1b"
                                                  "C"};

// Standard output of a shell command; *status gets its exit status.
inline std::string Capture(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (status != nullptr) *status = rc;
  return out;
}

inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline bool HavePdfTools() {
  int status = 0;
  Capture("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null", &status);
  return status == 0;
}

// Pages of a PDF as pdfinfo counts them; -1 when it is no PDF.
inline int PdfPageCount(const std::string& path) {
  int status = 0;
  const std::string info = Capture("pdfinfo " + Quoted(path) + " 2>/dev/null", &status);
  const size_t at = info.find("\nPages:");
  if (status != 0 || at == std::string::npos) return -1;
  return std::atoi(info.c_str() + at + 7);
}

// The text of each page as pdftotext lays it out, each line trimmed and its
// gaps made single spaces, empty lines left out.
inline std::vector<std::vector<std::string>> PdfPageLines(const std::string& path) {
  const std::string text =
      Capture("pdftotext -layout -enc UTF-8 " + Quoted(path) + " - 2>/dev/null");
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  const auto end_line = [&] {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) {
      pages.back().push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
    }
    line.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      end_line();
    } else if (c == '\f') {
      end_line();
      pages.emplace_back();
    } else if (c != ' ' || line.empty() || line.back() != ' ') {
      line += c;
    }
  }
  end_line();
  // pdftotext ends every page with a form feed.
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

// libcups asks this scheduler (a socket path or host) from now on, and so
// do the CUPS programs the test starts.
inline void UseScheduler(const std::string& server) {
  ::setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(server.c_str());
}

}  // namespace spx::testing
