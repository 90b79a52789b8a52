// The editor's text: lines of bytes in the file's own encoding with its own
// line end, cursor and selection, editing, clipboard, undo, find and
// replace. No screen code here, so every editing rule can be tested on its
// own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace spx::spinaxed {

struct Pos {
  int line = 0;
  int col = 0;  // byte offset in the line
  friend bool operator==(const Pos&, const Pos&) = default;
  friend auto operator<=>(const Pos&, const Pos&) = default;
};

enum class LineEnd { kCrLf, kLf };

// A file's characters: CP437, a byte each (the system's own files and any
// file that is not UTF-8), or UTF-8 (a file that is valid UTF-8 and not
// plain ASCII). The text stays in its file's encoding, so that a file is
// saved as it was read; a position is always at the start of a character.
enum class Encoding { kCp437, kUtf8 };

// True when `bytes` are valid UTF-8 and hold more than ASCII.
bool IsUtf8Text(const std::string& bytes);

// Results of reading and writing; the application turns them into its boxes.
enum class FileResult { kOk, kOutOfMemory, kReadError, kCreateError, kWriteError };

struct SearchOptions {
  bool case_sensitive = false;
  bool whole_words = false;
};

enum class ReplaceAnswer { kYes, kNo, kCancel };

// Asked before each replacement when prompting; the match is selected.
using ReplacePrompt = std::function<ReplaceAnswer()>;

// The room an editor's text may take when nothing else is said, less the
// 32 KB the program keeps for itself: an export of the largest collection
// (8,184 plants) fits many times over.
constexpr size_t kDefaultCapacity = 16 * 1024 * 1024 - 32 * 1024;

class TextBuffer {
 public:
  explicit TextBuffer(size_t capacity = kDefaultCapacity);

  // --- whole text ---
  // Takes the bytes of a file, in the encoding they tell. A text larger than
  // the capacity is not taken (kOutOfMemory) and the buffer stays as it was.
  FileResult SetBytes(const std::string& bytes);
  // The file's bytes: lines joined by the remembered line end.
  std::string Bytes() const;
  // Reads a regular file only (see file_read.h); on an error `reason` gets
  // the words for it.
  FileResult Load(const std::string& path, std::string* reason = nullptr);
  // Replaces the file whole (see file_replace.h); on an error `reason`
  // gets the system's words for it.
  FileResult Save(const std::string& path, std::string* reason = nullptr);

  int LineCount() const { return static_cast<int>(lines_.size()); }
  // n is a line of the text, 0 to LineCount() - 1.
  const std::string& Line(int n) const { return lines_[static_cast<size_t>(n)]; }
  size_t Size() const { return size_; }  // bytes, line ends included
  size_t capacity() const { return capacity_; }
  LineEnd line_end() const { return line_end_; }
  Encoding encoding() const { return encoding_; }
  // The character at a column of a line (col < its length), as Unicode;
  // `next` gets the column of the one after it.
  char32_t CharAt(int line, int col, int* next) const;
  // Text from the keyboard or a dialog (UTF-8) in the buffer's encoding, and
  // back; a character code page 437 lacks becomes '?' in a CP437 text.
  std::string FromUtf8(const std::string& utf8) const;
  std::string ToUtf8(const std::string& text) const;
  bool modified() const { return modified_; }
  void set_modified(bool m) { modified_ = m; }
  void set_undo_enabled(bool on);

  // --- cursor and selection ---
  Pos cursor() const { return cursor_; }
  bool HasSelection() const { return anchor_ != cursor_; }
  Pos SelectionStart() const { return std::min(anchor_, cursor_); }
  Pos SelectionEnd() const { return std::max(anchor_, cursor_); }
  std::string SelectedText() const;
  // Moving with `select` extends the selection from where it was anchored;
  // without, the selection is dropped.
  void MoveTo(Pos p, bool select = false);
  void Select(Pos from, Pos to);
  void SelectAll();
  void Left(bool select = false);
  void Right(bool select = false);
  void Up(bool select = false);
  void Down(bool select = false);
  void Home(bool select = false);
  void End(bool select = false);
  void WordLeft(bool select = false);
  void WordRight(bool select = false);
  void PageUp(int rows, bool select = false);
  void PageDown(int rows, bool select = false);
  void TextStart(bool select = false);
  void TextEnd(bool select = false);
  void GoToLine(int line);  // 0-based, clamped

  // --- editing (false: the capacity does not allow it) ---
  // Typed text replaces the selection; text may hold '\n' line breaks.
  bool Insert(const std::string& text);
  bool Newline();
  void Backspace();
  void Delete();
  void DeleteSelection();
  // With overwrite, a typed character takes the place of the one under the
  // cursor (never of the line end). A character code page 437 lacks is not
  // typed into a CP437 text.
  bool TypeChar(char32_t c, bool overwrite = false);

  // --- clipboard: a buffer of its own whose whole text is the clip, in the
  // encoding of the text it came from; a paste converts ---
  bool Cut(TextBuffer& clip);
  bool Copy(TextBuffer& clip) const;
  bool Paste(const TextBuffer& clip);
  void Clear() { DeleteSelection(); }
  std::string Text() const;  // lines joined by '\n'

  // --- undo ---
  bool CanUndo() const { return !undo_.empty(); }
  void Undo();

  // --- find and replace ---
  // Searches forward from the cursor (the end of the selection) and selects
  // the first match.
  bool Find(const std::string& what, const SearchOptions& opt);
  // Replaces the next match (all with `all`) from the cursor on; with a
  // prompt each replacement is asked for first. Returns the number made,
  // or -1 when there was no match at all.
  int Replace(const std::string& what, const std::string& with, const SearchOptions& opt,
              bool all, const ReplacePrompt& prompt = nullptr);

 private:
  struct Edit {
    Pos start;
    Pos end;  // end of the inserted text
    std::string removed;
    Pos cursor_before, anchor_before;
    bool typing = false;
  };
  Pos Clamp(Pos p) const;
  bool Utf8() const { return encoding_ == Encoding::kUtf8; }
  // Columns of the character after and before `col` in a line.
  int NextCol(const std::string& line, int col) const;
  int PrevCol(const std::string& line, int col) const;
  // Characters before a column, and the column after n characters (at most
  // the line's end): the cursor keeps its character column up and down.
  int CharsBefore(const std::string& line, int col) const;
  int ColOfChars(const std::string& line, int chars) const;
  bool WordCharAt(const std::string& line, size_t at) const;
  Pos EndPos() const;
  std::string TextBetween(Pos a, Pos b) const;
  // The one way text changes: [a, b) becomes `text`; returns the end of the
  // new text, or nothing when it does not fit.
  bool ReplaceRange(Pos a, Pos b, const std::string& text, bool typing, Pos* end);
  void RawReplace(Pos a, Pos b, const std::string& text, Pos* end);
  void Move(Pos p, bool select, bool keep_goal = false);
  // True when `what` matches at `at`; `end` gets where the match ends.
  bool MatchAt(const std::string& line, size_t at, const std::string& what,
               const SearchOptions& opt, size_t* end) const;

  std::vector<std::string> lines_{std::string()};
  size_t size_ = 0;
  size_t capacity_;
  LineEnd line_end_ = LineEnd::kCrLf;
  Encoding encoding_ = Encoding::kCp437;
  Pos cursor_, anchor_;
  int goal_col_ = 0;  // in characters
  bool modified_ = false;
  bool undo_enabled_ = true;
  std::vector<Edit> undo_;
};

// A CP437 byte as the searches compare it without regard to case.
uint8_t FoldCase(uint8_t c);
bool IsWordChar(uint8_t c);
// The same for a character of a UTF-8 text. Only ASCII and the letters of
// Latin-1 are folded: their two cases are equally long in UTF-8.
char32_t FoldCodePoint(char32_t c);
// Beyond Latin-1 every character but punctuation and symbols is of a word.
bool IsWordCodePoint(char32_t c);

}  // namespace spx::spinaxed
