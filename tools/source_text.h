// Reading the readable sources under data/: the whole file, and its lines
// in code page 437 with their numbers (UTF-8 in the file; a character the
// code page lacks stops the reading at its line).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace spx::tools {

inline bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return !in.bad();
}

struct SourceLine {
  int number = 0;
  std::string text;  // CP437, without the line end
};

// Every line of `text`; false with *bad_line set at a character outside
// code page 437 (or bytes that are not UTF-8).
inline bool SourceLines(const std::string& text, std::vector<SourceLine>* out, int* bad_line) {
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string utf8 = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
    std::string cp437 = platform::Utf8ToCp437(utf8);
    if (platform::Cp437ToUtf8(cp437) != utf8) {
      *bad_line = number;
      return false;
    }
    out->push_back({number, std::move(cp437)});
  }
  return true;
}

// Writes a tool's output files into dir (made when missing). Files that
// belong together: when one cannot be written, none is left.
using OutputFile = std::pair<const char*, const std::vector<uint8_t>*>;
inline bool WriteOutputFiles(const std::string& dir, const std::vector<OutputFile>& outputs, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    *error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  for (const auto& [name, bytes] : outputs) {
    const fs::path target = fs::path(dir) / name;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) {
      for (const auto& [other, unused] : outputs) fs::remove(fs::path(dir) / other, ec);
      *error = "cannot write " + target.string();
      return false;
    }
  }
  return true;
}

}  // namespace spx::tools
