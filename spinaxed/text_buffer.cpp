#include "spinaxed/text_buffer.h"


#include "platform/cp437.h"
#include "spinaxed/file_read.h"
#include "spinaxed/file_replace.h"

namespace spx::spinaxed {

namespace {
// A line, column or column span of positions within the text (clamped or
// taken from the text itself, so never negative) as an index or length.
size_t Index(int n) { return static_cast<size_t>(n); }

// A byte inside a UTF-8 character, after its first.
bool IsTrail(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }
}  // namespace

bool IsUtf8Text(const std::string& bytes) {
  bool beyond_ascii = false;
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    const size_t n = platform::DecodeUtf8(bytes, i, &c);
    if (n == 0) return false;
    beyond_ascii |= n > 1;
    i += n;
  }
  return beyond_ascii;
}

char32_t FoldCodePoint(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ, not ÷
  return c;
}

bool IsWordCodePoint(char32_t c) {
  if (c < 0x80) return IsWordChar(static_cast<uint8_t>(c));
  if (c < 0xC0) return false;                 // Latin-1's signs
  if (c == 0xD7 || c == 0xF7) return false;   // × ÷
  if (c >= 0x2000 && c < 0x2C00) return false;  // punctuation, symbols, arrows, boxes
  if (c >= 0x3000 && c < 0x3040) return false;  // CJK punctuation
  return true;
}

uint8_t FoldCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  switch (c) {  // the code page's small letters with a capital beside them
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x84: return 0x8E;  // ä
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0x94: return 0x99;  // ö
    case 0xA4: return 0xA5;  // ñ
    default: return c;
  }
}

bool IsWordChar(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         c == '_' || (c >= 0x80 && c <= 0xA5) || c == 0xE1;  // letters and ß
}

constexpr size_t kUndoDepth = 1000;

TextBuffer::TextBuffer(size_t capacity) : capacity_(capacity) {}

void TextBuffer::set_undo_enabled(bool on) {
  undo_enabled_ = on;
  if (!on) undo_.clear();
}

FileResult TextBuffer::SetBytes(const std::string& bytes) {
  if (bytes.size() > capacity_) return FileResult::kOutOfMemory;
  encoding_ = IsUtf8Text(bytes) ? Encoding::kUtf8 : Encoding::kCp437;
  // CR LF only when every line feed has its carriage return; otherwise the
  // CRs stay in the lines, so that the file is written back as it was read.
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++lf;
      if (i > 0 && bytes[i - 1] == '\r') ++crlf;
    }
  }
  LineEnd end = (lf > 0 && crlf == lf) || lf == 0 ? LineEnd::kCrLf : LineEnd::kLf;
  std::vector<std::string> lines;
  lines.reserve(lf + 1);
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    size_t stop = end == LineEnd::kCrLf ? i - 1 : i;
    lines.emplace_back(bytes, start, stop - start);
    start = i + 1;
  }
  lines.emplace_back(bytes, start, bytes.size() - start);
  lines_ = std::move(lines);
  line_end_ = end;
  size_ = bytes.size();
  cursor_ = anchor_ = Pos{};
  goal_col_ = 0;
  modified_ = false;
  undo_.clear();
  return FileResult::kOk;
}

std::string TextBuffer::Bytes() const {
  const char* sep = line_end_ == LineEnd::kCrLf ? "\r\n" : "\n";
  std::string out;
  out.reserve(size_);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += sep;
    out += lines_[i];
  }
  return out;
}

std::string TextBuffer::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines_[i];
  }
  return out;
}

FileResult TextBuffer::Load(const std::string& path, std::string* reason) {
  std::string bytes;
  switch (ReadRegularFile(path, capacity_, &bytes, reason)) {
    case ReadResult::kOk: return SetBytes(bytes);
    case ReadResult::kTooLarge: return FileResult::kOutOfMemory;
    case ReadResult::kError: break;
  }
  return FileResult::kReadError;
}

FileResult TextBuffer::Save(const std::string& path, std::string* reason) {
  // Never written in place: a save that fails or is cut off leaves the old
  // file as it was.
  ReplaceError error;
  if (!ReplaceFile(path, Bytes(), &error)) {
    if (reason) *reason = error.reason;
    return error.create ? FileResult::kCreateError : FileResult::kWriteError;
  }
  modified_ = false;
  return FileResult::kOk;
}

// --- cursor ---

Pos TextBuffer::Clamp(Pos p) const {
  if (p.line < 0) return Pos{};
  if (p.line >= LineCount()) return EndPos();
  const std::string& line = lines_[Index(p.line)];
  p.col = std::clamp(p.col, 0, static_cast<int>(line.size()));
  if (Utf8())
    while (p.col > 0 && Index(p.col) < line.size() && IsTrail(line[Index(p.col)])) --p.col;
  return p;
}

Pos TextBuffer::EndPos() const {
  return Pos{LineCount() - 1, static_cast<int>(lines_.back().size())};
}

int TextBuffer::NextCol(const std::string& line, int col) const {
  const int len = static_cast<int>(line.size());
  if (col >= len) return len;
  ++col;
  if (Utf8())
    while (col < len && IsTrail(line[Index(col)])) ++col;
  return col;
}

int TextBuffer::PrevCol(const std::string& line, int col) const {
  if (col <= 0) return 0;
  --col;
  if (Utf8())
    while (col > 0 && IsTrail(line[Index(col)])) --col;
  return col;
}

int TextBuffer::CharsBefore(const std::string& line, int col) const {
  if (!Utf8()) return col;
  int n = 0;
  for (int i = 0; i < col; i = NextCol(line, i)) ++n;
  return n;
}

int TextBuffer::ColOfChars(const std::string& line, int chars) const {
  if (!Utf8()) return std::min(chars, static_cast<int>(line.size()));
  int col = 0;
  for (int n = 0; n < chars && Index(col) < line.size(); ++n) col = NextCol(line, col);
  return col;
}

char32_t TextBuffer::CharAt(int line, int col, int* next) const {
  const std::string& s = lines_[Index(line)];
  *next = NextCol(s, col);
  char32_t c = 0;
  if (Utf8() && platform::DecodeUtf8(s, Index(col), &c) > 0) return c;
  return platform::Cp437ToUnicode(static_cast<uint8_t>(s[Index(col)]));
}

bool TextBuffer::WordCharAt(const std::string& line, size_t at) const {
  char32_t c = 0;
  if (Utf8() && platform::DecodeUtf8(line, at, &c) > 0) return IsWordCodePoint(c);
  return IsWordChar(static_cast<uint8_t>(line[at]));
}

std::string TextBuffer::FromUtf8(const std::string& utf8) const {
  return Utf8() ? utf8 : platform::Utf8ToCp437(utf8);
}

std::string TextBuffer::ToUtf8(const std::string& text) const {
  return Utf8() ? text : platform::Cp437ToUtf8(text);
}

void TextBuffer::Move(Pos p, bool select, bool keep_goal) {
  cursor_ = Clamp(p);
  if (!select) anchor_ = cursor_;
  if (!keep_goal) goal_col_ = CharsBefore(lines_[Index(cursor_.line)], cursor_.col);
}

void TextBuffer::MoveTo(Pos p, bool select) { Move(p, select); }
void TextBuffer::Select(Pos from, Pos to) {
  anchor_ = Clamp(from);
  Move(to, true);
}
void TextBuffer::SelectAll() { Select(Pos{}, EndPos()); }

void TextBuffer::Left(bool select) {
  Pos p = cursor_;
  if (p.col > 0) p.col = PrevCol(lines_[Index(p.line)], p.col);
  else if (p.line > 0) p = Pos{p.line - 1, static_cast<int>(lines_[Index(p.line - 1)].size())};
  Move(p, select);
}

void TextBuffer::Right(bool select) {
  Pos p = cursor_;
  const std::string& line = lines_[Index(p.line)];
  if (p.col < static_cast<int>(line.size())) p.col = NextCol(line, p.col);
  else if (p.line + 1 < LineCount()) p = Pos{p.line + 1, 0};
  Move(p, select);
}

void TextBuffer::Up(bool select) { PageUp(1, select); }
void TextBuffer::Down(bool select) { PageDown(1, select); }

void TextBuffer::PageUp(int rows, bool select) {
  const int l = std::max(0, cursor_.line - rows);
  Move(Pos{l, ColOfChars(lines_[Index(l)], goal_col_)}, select, true);
}
void TextBuffer::PageDown(int rows, bool select) {
  const int l = std::min(LineCount() - 1, cursor_.line + rows);
  Move(Pos{l, ColOfChars(lines_[Index(l)], goal_col_)}, select, true);
}

void TextBuffer::Home(bool select) { Move(Pos{cursor_.line, 0}, select); }
void TextBuffer::End(bool select) {
  Move(Pos{cursor_.line, static_cast<int>(lines_[Index(cursor_.line)].size())}, select);
}
void TextBuffer::TextStart(bool select) { Move(Pos{}, select); }
void TextBuffer::TextEnd(bool select) { Move(EndPos(), select); }
void TextBuffer::GoToLine(int line) { Move(Pos{std::clamp(line, 0, LineCount() - 1), 0}, false); }

void TextBuffer::WordLeft(bool select) {
  Pos p = cursor_;
  const std::string& s = lines_[Index(p.line)];
  if (p.col == 0) {
    if (p.line > 0) p = Pos{p.line - 1, static_cast<int>(lines_[Index(p.line - 1)].size())};
    Move(p, select);
    return;
  }
  auto word_before = [&] { return WordCharAt(s, Index(PrevCol(s, p.col))); };
  while (p.col > 0 && !word_before()) p.col = PrevCol(s, p.col);
  while (p.col > 0 && word_before()) p.col = PrevCol(s, p.col);
  Move(p, select);
}

void TextBuffer::WordRight(bool select) {
  Pos p = cursor_;
  const std::string& s = lines_[Index(p.line)];
  int len = static_cast<int>(s.size());
  if (p.col >= len) {
    if (p.line + 1 < LineCount()) p = Pos{p.line + 1, 0};
    Move(p, select);
    return;
  }
  while (p.col < len && WordCharAt(s, Index(p.col))) p.col = NextCol(s, p.col);
  while (p.col < len && !WordCharAt(s, Index(p.col))) p.col = NextCol(s, p.col);
  Move(p, select);
}

// --- editing ---

std::string TextBuffer::TextBetween(Pos a, Pos b) const {
  if (a.line == b.line) return lines_[Index(a.line)].substr(Index(a.col), Index(b.col - a.col));
  std::string out = lines_[Index(a.line)].substr(Index(a.col));
  for (int l = a.line + 1; l < b.line; ++l) out += '\n' + lines_[Index(l)];
  out += '\n' + lines_[Index(b.line)].substr(0, Index(b.col));
  return out;
}

std::string TextBuffer::SelectedText() const {
  return TextBetween(SelectionStart(), SelectionEnd());
}

void TextBuffer::RawReplace(Pos a, Pos b, const std::string& text, Pos* end) {
  const size_t sep = line_end_ == LineEnd::kCrLf ? 2 : 1;
  // Size bookkeeping: the removed span, then the new text.
  size_ -= TextBetween(a, b).size() + static_cast<size_t>(b.line - a.line) * (sep - 1);
  std::string tail = lines_[Index(b.line)].substr(Index(b.col));
  lines_[Index(a.line)].resize(Index(a.col));
  if (b.line > a.line) lines_.erase(lines_.begin() + a.line + 1, lines_.begin() + b.line + 1);
  size_t start = 0;
  int line = a.line;
  size_t breaks = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines_[Index(line)].append(text, start, std::string::npos);
      break;
    }
    lines_[Index(line)].append(text, start, nl - start);
    lines_.insert(lines_.begin() + line + 1, std::string());
    ++line;
    ++breaks;
    start = nl + 1;
  }
  Pos e{line, static_cast<int>(lines_[Index(line)].size())};
  lines_[Index(line)] += tail;
  size_ += text.size() + breaks * (sep - 1);
  if (end) *end = e;
}

bool TextBuffer::ReplaceRange(Pos a, Pos b, const std::string& text, bool typing, Pos* end) {
  const size_t sep = line_end_ == LineEnd::kCrLf ? 2 : 1;
  size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  size_t removed_size = 0;
  std::string removed;
  if (a != b) {
    removed = TextBetween(a, b);
    removed_size = removed.size() + static_cast<size_t>(b.line - a.line) * (sep - 1);
  }
  if (size_ - removed_size + text.size() + breaks * (sep - 1) > capacity_) return false;
  Edit e{a, a, std::move(removed), cursor_, anchor_, typing};
  RawReplace(a, b, text, &e.end);
  modified_ = true;
  if (undo_enabled_) {
    // Typing character by character is undone as one piece.
    if (typing && !undo_.empty() && undo_.back().typing && undo_.back().end == a &&
        e.removed.empty()) {
      undo_.back().end = e.end;
    } else {
      undo_.push_back(std::move(e));
      // A long session keeps the last edits only.
      if (undo_.size() > kUndoDepth + 100) undo_.erase(undo_.begin(), undo_.begin() + 100);
    }
  }
  if (end) *end = e.end;
  return true;
}

bool TextBuffer::Insert(const std::string& text) {
  Pos end;
  if (!ReplaceRange(SelectionStart(), SelectionEnd(), text, false, &end)) return false;
  Move(end, false);
  return true;
}

bool TextBuffer::Newline() { return Insert("\n"); }

bool TextBuffer::TypeChar(char32_t c, bool overwrite) {
  std::string typed;
  if (Utf8()) {
    platform::AppendUtf8(typed, c);
  } else if (const auto byte = platform::UnicodeToCp437(c)) {
    typed = static_cast<char>(*byte);
  } else {
    return true;  // nothing to type, and room enough for it
  }
  Pos a = SelectionStart(), b = SelectionEnd();
  if (overwrite && a == b) b.col = NextCol(lines_[Index(b.line)], b.col);
  Pos end;
  if (!ReplaceRange(a, b, typed, a == b && !overwrite, &end)) return false;
  Move(end, false);
  return true;
}

void TextBuffer::DeleteSelection() {
  if (!HasSelection()) return;
  Pos a = SelectionStart();
  ReplaceRange(a, SelectionEnd(), "", false, nullptr);
  Move(a, false);
}

void TextBuffer::Backspace() {
  if (HasSelection()) return DeleteSelection();
  Pos b = cursor_;
  Left();
  if (cursor_ == b) return;
  Pos a = cursor_;
  ReplaceRange(a, b, "", false, nullptr);
  Move(a, false);
}

void TextBuffer::Delete() {
  if (HasSelection()) return DeleteSelection();
  Pos a = cursor_;
  Right();
  Pos b = cursor_;
  if (a != b) ReplaceRange(a, b, "", false, nullptr);
  Move(a, false);
}

bool TextBuffer::Copy(TextBuffer& clip) const {
  if (!HasSelection()) return false;
  std::string text = SelectedText();
  if (text.size() > clip.capacity_) return false;
  // The clip keeps the line end of the text it came from for its own size,
  // and its encoding for the paste.
  clip.line_end_ = line_end_;
  clip.encoding_ = encoding_;
  clip.lines_.assign(1, std::string());
  clip.size_ = 0;
  clip.cursor_ = clip.anchor_ = Pos{};
  clip.RawReplace(Pos{}, Pos{}, text, nullptr);
  if (clip.size_ > clip.capacity_) {
    clip.lines_.assign(1, std::string());
    clip.size_ = 0;
    return false;
  }
  clip.SelectAll();
  return true;
}

bool TextBuffer::Cut(TextBuffer& clip) {
  if (!Copy(clip)) return false;
  DeleteSelection();
  return true;
}

bool TextBuffer::Paste(const TextBuffer& clip) {
  if (clip.Size() == 0) return false;
  if (clip.encoding_ == encoding_) return Insert(clip.Text());
  return Insert(FromUtf8(clip.ToUtf8(clip.Text())));
}

void TextBuffer::Undo() {
  if (undo_.empty()) return;
  Edit e = std::move(undo_.back());
  undo_.pop_back();
  RawReplace(e.start, e.end, e.removed, nullptr);
  cursor_ = Clamp(e.cursor_before);
  anchor_ = Clamp(e.anchor_before);
  goal_col_ = CharsBefore(lines_[Index(cursor_.line)], cursor_.col);
  modified_ = true;
}

// --- find and replace ---

bool TextBuffer::MatchAt(const std::string& line, size_t at, const std::string& what,
                         const SearchOptions& opt, size_t* end) const {
  if (Utf8() && at < line.size() && IsTrail(line[at])) return false;
  size_t i = 0, j = at;
  if (Utf8() && !opt.case_sensitive) {
    // Character by character, so that a match never ends inside one.
    while (i < what.size()) {
      char32_t x = 0, y = 0;
      const size_t nx = j < line.size() ? platform::DecodeUtf8(line, j, &x) : 0;
      const size_t ny = platform::DecodeUtf8(what, i, &y);
      if (nx == 0 || ny == 0 || FoldCodePoint(x) != FoldCodePoint(y)) return false;
      i += ny;
      j += nx;
    }
  } else {
    if (at + what.size() > line.size()) return false;
    for (; i < what.size(); ++i, ++j) {
      uint8_t x = static_cast<uint8_t>(line[j]), y = static_cast<uint8_t>(what[i]);
      if (opt.case_sensitive ? x != y : FoldCase(x) != FoldCase(y)) return false;
    }
  }
  if (opt.whole_words) {
    if (at > 0 && WordCharAt(line, Index(PrevCol(line, static_cast<int>(at))))) return false;
    if (j < line.size() && WordCharAt(line, j)) return false;
  }
  *end = j;
  return true;
}

bool TextBuffer::Find(const std::string& what, const SearchOptions& opt) {
  if (what.empty()) return false;
  Pos from = SelectionEnd();
  for (int l = from.line; l < LineCount(); ++l) {
    const std::string& s = lines_[Index(l)];
    for (size_t c = l == from.line ? Index(from.col) : 0; c < s.size(); ++c) {
      size_t end = 0;
      if (MatchAt(s, c, what, opt, &end)) {
        Select(Pos{l, static_cast<int>(c)}, Pos{l, static_cast<int>(end)});
        return true;
      }
    }
  }
  return false;
}

int TextBuffer::Replace(const std::string& what, const std::string& with,
                        const SearchOptions& opt, bool all, const ReplacePrompt& prompt) {
  int made = 0;
  bool any = false;
  while (Find(what, opt)) {
    any = true;
    ReplaceAnswer answer = prompt ? prompt() : ReplaceAnswer::kYes;
    if (answer == ReplaceAnswer::kCancel) break;
    if (answer == ReplaceAnswer::kYes) {
      if (!Insert(with)) break;
      ++made;
    }
    if (!all) break;
    if (answer == ReplaceAnswer::kNo) MoveTo(SelectionEnd());
  }
  return any ? made : -1;
}

}  // namespace spx::spinaxed
