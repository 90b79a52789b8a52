// SPINAXED's text on a file of any bytes, as its fuzz target and the test
// that replays the seeds (fuzz/corpus/spinaxed) run it: loaded as the
// editor opens a file, walked character by character, searched, edited,
// undone and given back as bytes. A file taken unchanged gives its bytes
// back as they were.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "spinaxed/text_buffer.h"

namespace spx::fuzz {

// `file` is a scratch file's host path. False when a loaded text does not
// give back the bytes it was loaded from.
inline bool RunEditorOnBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  spinaxed::TextBuffer text(64 * 1024);
  std::string reason;
  if (text.Load(file.string(), &reason) != spinaxed::FileResult::kOk) return true;
  const bool same = text.Bytes() == bytes;
  for (int line = 0; line < text.LineCount(); ++line) {
    const int length = static_cast<int>(text.Line(line).size());
    for (int col = 0; col < length;) {
      int next = col + 1;
      (void)text.CharAt(line, col, &next);
      if (next <= col) return false;  // the walk must go on
      col = next;
    }
  }
  (void)text.ToUtf8(text.Text());
  const std::string needle = size > 3 ? bytes.substr(1, 2) : "a";
  (void)text.Find(needle, {});
  (void)text.Find(needle, {true, true});
  text.TextEnd();
  (void)text.Insert("\xc3\xa4x\n");
  text.WordLeft(true);
  (void)text.TypeChar(U'\u00fc', true);
  text.TextStart();
  text.Down(true);
  text.Delete();
  text.Undo();
  text.Undo();
  (void)text.Bytes();
  return same;
}

}  // namespace spx::fuzz
