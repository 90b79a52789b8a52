#include "viewer/slide_script.h"

#include <cctype>

namespace spx::viewer {
namespace {

constexpr size_t kMaxLine = 255;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool StartsWith(const std::string& line, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i)
    if (i >= line.size() || Upper(line[i]) != prefix[i]) return false;
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  const size_t end = text.size() < kMaxScriptBytes ? text.size() : kMaxScriptBytes;
  for (size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < end && text[i + 1] == '\n') ++i;
    } else if (line.size() < kMaxLine) {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  for (std::string& l : lines)
    while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.pop_back();
  return lines;
}

bool IsCommand(const std::string& line) {
  return StartsWith(line, "P:") || StartsWith(line, "D:") || StartsWith(line, "Q:") ||
         StartsWith(line, "T:") || StartsWith(line, "IMG");
}

// The display time of a "D:" line; false for anything but digits.
bool DisplayTime(const std::string& digits, uint32_t* ms) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > kLongestDisplayMs) v = kLongestDisplayMs;
  }
  *ms = static_cast<uint32_t>(v);
  return true;
}

bool HasDrive(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// The directory a "P:" line leads to from `dir`, by name.
std::string ChangeDir(const platform::DosFs& files, const std::string& dir, const std::string& to) {
  if (to.empty()) return dir;
  if (HasDrive(to)) {
    // "F:" alone is the drive's root as well: the viewer starts there fresh.
    return files.FullDosName(to.size() == 2 ? to + "\\" : to);
  }
  if (to[0] == '\\') return files.FullDosName(dir.substr(0, 2) + to);
  return files.FullDosName(dir + "\\" + to);
}

}  // namespace

bool IsSlideScript(const std::string& dos_name, const std::string& head) {
  if (dos_name.size() >= 4 && StartsWith(dos_name.substr(dos_name.size() - 4), ".SLD")) return true;
  const std::vector<std::string> lines = Lines(head.substr(0, kMaxLine + 2));
  if (lines.empty()) return false;
  // A picture's first bytes are binary; a script's first line is text.
  for (char c : lines[0])
    if (static_cast<unsigned char>(c) < 32) return false;
  return IsCommand(lines[0]);
}

SlideShow ParseSlideScript(const std::string& text, const platform::DosFs& files,
                           const std::string& start_dir) {
  SlideShow show;
  std::string dir = files.FullDosName(start_dir);
  uint32_t display_ms = kUntilKey;
  std::string title;
  for (const std::string& line : Lines(text)) {
    const std::string rest = line.size() >= 2 ? line.substr(2) : std::string();
    if (StartsWith(line, "P:")) {
      dir = ChangeDir(files, dir, rest);
    } else if (StartsWith(line, "D:")) {
      uint32_t ms = 0;
      if (DisplayTime(rest, &ms)) display_ms = ms;
    } else if (StartsWith(line, "Q:")) {
      show.sequence = true;
    } else if (StartsWith(line, "T:")) {
      title = rest;
    } else if (StartsWith(line, "IMG")) {
      Slide s;
      s.title = title;
      s.file = line;
      s.dos_path = files.FullDosName(dir + "\\" + line);
      s.display_ms = display_ms;
      show.slides.push_back(std::move(s));
      title.clear();  // a title belongs to the one picture after it
    }
  }
  return show;
}

SlideShow SinglePicture(const std::string& dos_name, const platform::DosFs& files) {
  SlideShow show;
  Slide s;
  const size_t slash = dos_name.find_last_of("\\/:");
  s.file = slash == std::string::npos ? dos_name : dos_name.substr(slash + 1);
  s.title = s.file;
  s.dos_path = files.FullDosName(dos_name);
  show.slides.push_back(std::move(s));
  return show;
}

}  // namespace spx::viewer
