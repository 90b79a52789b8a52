/*
 * Shows and edits text on FINAL CUT: the editor's view and window, the status line, and the
 * dialogs. A key reaches EditorView, which changes its TextBuffer and then calls ShowCursorLine to
 * scroll and redraw; a key it has no use for goes to the Host, as a click on the status line does.
 * The Run functions build a ModalDialog on the stack, run it, and read its fields only after it
 * was accepted, before it is destroyed. Buffer text, CP437 and UTF-8 are turned into wide
 * characters before they are printed, and typed text goes back to UTF-8 through FromScreen.
 */
#include "spinaxed/app/widgets.h"

#include <algorithm>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/dos_files.h"

namespace spx::spinaxed {

using finalcut::FColor;
using finalcut::FKey;
using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;

// The first '~' of a pair becomes the '&' that marks the hot key for the library, and the second
// is dropped: "~F~ile" gives "&File". A missing second mark does no harm, so "O~K" gives "O&K".
FString Hot(const std::string& marked) {
  std::string out;
  bool open = false;
  for (char c : marked) {
    if (c == '~') {
      if (!open) out += '&';
      open = !open;
    } else {
      out += c;
    }
  }
  return FString(out);
}

// One wide character comes out per byte, so columns counted in the CP437 text still hold. A zero
// byte becomes a blank, since a null character must not end up in the text.
std::wstring ScreenText(const std::string& cp437) {
  std::wstring out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    uint8_t b = static_cast<uint8_t>(c);
    out += b == 0 ? L' ' : static_cast<wchar_t>(platform::Cp437ToUnicode(b));
  }
  return out;
}

// Bytes that do not decode show as U+FFFD one at a time. Stepping over one byte when the decoder
// reports zero is what keeps the loop from standing still on them.
std::wstring ScreenTextUtf8(const std::string& utf8) {
  std::wstring out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const size_t n = platform::DecodeUtf8(utf8, i, &c);
    out += n == 0 ? L'\uFFFD' : static_cast<wchar_t>(c);
    i += n == 0 ? 1 : n;
  }
  return out;
}

// The limit counts characters, not bytes: with max_chars at 80, eighty letters of two bytes each
// still fit and give 160 bytes.
std::string FromScreen(const FString& text, size_t max_chars) {
  std::string out;
  size_t n = 0;
  for (wchar_t w : text.toWString()) {
    if (n++ == max_chars) break;
    platform::AppendUtf8(out, static_cast<char32_t>(w));
  }
  return out;
}

// --- the text view ---

namespace {
// Drawing, the caret and mouse clicks all measure tabs through Width, so they stay in step if this
// changes.
constexpr int kTab = 8;

// A character as the view shows it: control characters as the VGA font
// draws them, anything the terminal would not give one or two columns of
// its own as U+FFFD, so that every character has its place for the caret.
struct Glyph {
  wchar_t ch = L' ';
  int width = 1;
};
// The result is one or two columns wide in every case. Width and draw build on that: a character
// of no width would leave the caret no cell to stand on.
Glyph Shown(char32_t c) {
  if (c < 0x20 || c == 0x7F) {
    const char32_t g = platform::Cp437ToUnicode(static_cast<uint8_t>(c));
    return Glyph{g == 0 ? L' ' : static_cast<wchar_t>(g), 1};
  }
  const size_t w = finalcut::getColumnWidth(static_cast<wchar_t>(c));
  if (w == 1 || w == 2) return Glyph{static_cast<wchar_t>(c), static_cast<int>(w)};
  return Glyph{L'\uFFFD', 1};
}

// Columns from screen column x that the character at `col` of line l
// takes (tabs to the next stop), and the column after it.
int Width(const TextBuffer& b, int l, int col, int x, int* next, Glyph* glyph = nullptr) {
  // A tab's width depends on where it starts: at x = 10 it takes (10 / 8 + 1) * 8 - 10 = 6
  // columns, and at x = 8 a full 8. The caller must pass a col inside the line, as the line is
  // indexed without a check.
  if (b.Line(l)[static_cast<size_t>(col)] == '\t') {
    *next = col + 1;
    if (glyph) *glyph = Glyph{L' ', 1};
    return (x / kTab + 1) * kTab - x;
  }
  const Glyph g = Shown(b.CharAt(l, col, next));
  if (glyph) *glyph = g;
  return g.width;
}

// Screen column of a column of line l.
int ScreenCol(const TextBuffer& b, int l, int col) {
  // The line is walked from its start because a tab's width depends on everything before it. For
  // "a<Tab>b" and col 2, the letter takes 1 column and the tab 7, so the answer is 8. A col past
  // the end gives the line's full width.
  int x = 0;
  const int len = static_cast<int>(b.Line(l).size());
  for (int i = 0, next = 0; i < len && i < col; i = next) x += Width(b, l, i, x, &next);
  return x;
}

// Column of line l at screen column x: the character that covers it.
int ByteCol(const TextBuffer& b, int l, int x) {
  // The inverse of ScreenCol. In "a<Tab>b" the tab covers screen columns 1 to 7, so x = 5 gives
  // col 1 and x = 8 gives col 2. An x beyond the text gives the line's length, which puts the
  // caret after the last character.
  int sx = 0;
  const int len = static_cast<int>(b.Line(l).size());
  for (int i = 0, next = 0; i < len; i = next) {
    const int end = sx + Width(b, l, i, sx, &next);
    if (end > x) return i;
    sx = end;
  }
  return len;
}
}  // namespace

EditorView::EditorView(TextBuffer& buffer, Host& host, finalcut::FWidget* parent)
    : finalcut::FWidget(parent), buffer_(buffer), host_(host) {
  setFocusable();
  setVisibleCursor(true);
}

void EditorView::ShowCursorLine() {
  Pos c = buffer_.cursor();
  int rows = Rows(), cols = std::max(1, static_cast<int>(getWidth()));
  if (c.line < top_) top_ = c.line;
  if (c.line >= top_ + rows) top_ = c.line - rows + 1;
  int x = ScreenCol(buffer_, c.line, c.col);
  if (x < left_) left_ = x;
  if (x >= left_ + cols) left_ = x - cols + 1;
  redraw();
}

// Each row is first laid out in cells, with the text and the selection side by side, and then
// printed in runs of one colour. The whole width is printed, so what stood there before is
// overwritten, also on rows below the text.
void EditorView::draw() {
  const int rows = Rows(), cols = static_cast<int>(getWidth());
  const size_t width = getWidth();
  Pos s = buffer_.SelectionStart(), e = buffer_.SelectionEnd();
  for (int r = 0; r < rows; ++r) {
    int l = top_ + r;
    std::vector<wchar_t> text(width, L' ');
    std::vector<bool> marked(width, false);
    std::vector<bool> covered(width, false);  // the right half of a wide character
    if (l < buffer_.LineCount()) {
      const int len = static_cast<int>(buffer_.Line(l).size());
      int x = 0;
      // The extra pass at i == len stands for the line's end and takes one cell. It lets a
      // selection that goes on to the next line show there: an empty line inside the selection
      // gets one marked cell instead of none.
      for (int i = 0; i <= len;) {
        const Pos at{l, i};
        bool sel = buffer_.HasSelection() && at >= s && at < e;
        int next = i + 1;
        Glyph g;
        const int w = i < len ? Width(buffer_, l, i, x, &next, &g) : 1;
        // A wide character the edge cuts shows as blanks.
        const bool whole = x - left_ >= 0 && x - left_ + w <= cols;
        // For a tab w can be up to 8 while g.width stays 1: only its first cell is written, with a
        // blank, and the others keep the blanks they began with, yet all of them take the
        // selection's colour.
        for (int k = 0; k < w; ++k) {
          int sx = x + k - left_;
          if (sx < 0 || sx >= cols) continue;
          const size_t cell = static_cast<size_t>(sx);  // on the screen: checked just above
          if (i < len && (g.width == 1 || whole)) {
            if (k == 0) text[cell] = g.ch;
            else if (g.width == 2) covered[cell] = true;
          }
          if (i < len || l < e.line) marked[cell] = sel;
        }
        x += w;
        // Nothing further right can be seen, so a long line costs no more than its part up to the
        // right edge.
        if (x - left_ >= cols) break;
        i = i < len ? next : len + 1;
      }
    }
    print() << FPoint{1, r + 1};
    size_t start = 0;
    while (start < width) {
      size_t end = start;
      std::wstring run;
      while (end < width && marked[end] == marked[start]) {
        // A wide character already fills two columns when printed. Adding the cell of its right
        // half as well would push the rest of the row one column to the right.
        if (!covered[end]) run += text[end];
        ++end;
      }
      if (marked[start]) setColor(FColor::Blue, FColor::Cyan);
      else setColor(FColor::Yellow, FColor::Blue);
      print(FString(run));
      start = end;
    }
  }
  Pos c = buffer_.cursor();
  // Positions in a widget count from 1, hence the + 1 on both. The caret's column comes from
  // ScreenCol, so it agrees with the cells laid out above, tabs and wide characters included.
  setCursorPos(FPoint{ScreenCol(buffer_, c.line, c.col) - left_ + 1, c.line - top_ + 1});
}

void EditorView::onKeyPress(finalcut::FKeyEvent* ev) {
  // Blocked keys are accepted, not ignored, so that they end here and do not travel on to the
  // window or the desktop.
  if (host_.KeysBlocked()) {
    ev->accept();
    return;
  }
  FKey key = ev->key();
  TextBuffer& b = buffer_;
  // Cleared by the calls that put text in and can run out of room; the host then tells the user,
  // after the event has been accepted.
  bool ok = true;
  switch (key) {
    case FKey::Left: b.Left(); break;
    case FKey::Right: b.Right(); break;
    case FKey::Up: b.Up(); break;
    case FKey::Down: b.Down(); break;
    case FKey::Shift_left: b.Left(true); break;
    case FKey::Shift_right: b.Right(true); break;
    case FKey::Shift_up: b.Up(true); break;
    case FKey::Shift_down: b.Down(true); break;
    case FKey::Ctrl_left: b.WordLeft(); break;
    case FKey::Ctrl_right: b.WordRight(); break;
    case FKey::Home: b.Home(); break;
    case FKey::End: b.End(); break;
    case FKey::Shift_home: b.Home(true); break;
    case FKey::Shift_end: b.End(true); break;
    case FKey::Page_up: b.PageUp(Rows()); break;
    case FKey::Page_down: b.PageDown(Rows()); break;
    case FKey::Shift_page_up: b.PageUp(Rows(), true); break;
    case FKey::Shift_page_down: b.PageDown(Rows(), true); break;
    case FKey::Ctrl_page_up:
    case FKey::Ctrl_home: b.TextStart(); break;
    case FKey::Ctrl_page_down:
    case FKey::Ctrl_end: b.TextEnd(); break;
    case FKey::Enter:
    case FKey::Return: ok = b.Newline(); break;
    case FKey::Backspace: b.Backspace(); break;
    case FKey::Del_char: b.Delete(); break;
    case FKey::Insert: overwrite = !overwrite; break;
    case FKey::Tab: ok = b.TypeChar('\t', overwrite); break;
    // Home and a selecting Down mark the line with its line break. Where that selects nothing, as
    // there is no line below, the selection runs to the line's end instead, and only the text is
    // removed.
    case FKey::Ctrl_y:  // delete the line
      b.Home();
      b.Down(true);
      if (!b.HasSelection()) b.End(true);
      b.DeleteSelection();
      break;
    case FKey::Shift_del_char: b.Cut(host_.Clip()); break;
    case FKey::Ctrl_insert: b.Copy(host_.Clip()); break;
    case FKey::Shift_insert: ok = b.Paste(host_.Clip()); break;
    case FKey::Ctrl_del_char: b.Clear(); break;
    default: {
      auto code = static_cast<uint32_t>(key);
      // Codes in the Unicode range, without the control characters and Delete, are text to type:
      // 0xE9 is typed as a letter. Other codes are commands and are offered to the host; if it
      // declines, the event is ignored and the parent widget may have it. Either way the view does
      // no redraw of its own for them.
      if (code >= 0x20 && code < 0x110000 && code != 0x7F) {
        ok = b.TypeChar(static_cast<char32_t>(code), overwrite);
      } else {
        if (host_.GlobalKey(key)) ev->accept();
        else ev->ignore();
        return;
      }
    }
  }
  ev->accept();
  if (!ok) host_.OutOfMemory();
  ShowCursorLine();
}

void EditorView::onMouseDown(finalcut::FMouseEvent* ev) {
  int l = std::min(top_ + ev->getY() - 1, buffer_.LineCount() - 1);
  buffer_.MoveTo(Pos{l, ByteCol(buffer_, l, left_ + ev->getX() - 1)});
  setFocus();
  ShowCursorLine();
}

void EditorView::onWheel(finalcut::FWheelEvent* ev) {
  int dir = ev->getWheel() == finalcut::MouseWheel::Up ? -3 : 3;
  // Only the view moves; the caret keeps its place in the text, and the next ShowCursorLine
  // scrolls back to it. The text can be scrolled until its last line is the top row, but no
  // further.
  top_ = std::clamp(top_ + dir, 0, std::max(0, buffer_.LineCount() - 1));
  redraw();
}

// --- editor window ---

EditorWindow::EditorWindow(const std::string& title, Host& host, finalcut::FWidget* parent,
                           size_t capacity)
    : finalcut::FDialog(parent), own_(capacity), buffer_(&own_), view_(own_, host, this) {
  Retitle(title);
  setResizeable();
}

// For a window on a buffer that lives elsewhere, such as the clipboard: the view works on the
// shared buffer directly, and the window's own one is left with no capacity. The caller keeps
// ownership of the shared buffer.
EditorWindow::EditorWindow(const std::string& title, Host& host, finalcut::FWidget* parent,
                           TextBuffer* shared)
    : finalcut::FDialog(parent), own_(0), buffer_(shared), view_(*shared, host, this) {
  Retitle(title);
  setResizeable();
}

// Takes the title in CP437, so a file name from the host system has to be converted first, as
// Desktop does.
void EditorWindow::Retitle(const std::string& title) {
  setText(FString(ScreenText(title)));
  redraw();
}

void EditorWindow::adjustSize() {
  finalcut::FDialog::adjustSize();
  Layout();
}

// The view is a child with a geometry of its own, which has to follow the window's. So each way of
// changing the window's size is overridden to call Layout after the base class has set the new
// size; before that, the client area would still be the old one.
void EditorWindow::setGeometry(const FPoint& p, const FSize& s, bool adjust) {
  finalcut::FDialog::setGeometry(p, s, adjust);
  Layout();
}

void EditorWindow::setSize(const FSize& s, bool adjust) {
  finalcut::FDialog::setSize(s, adjust);
  Layout();
}

bool EditorWindow::zoomWindow() {
  bool now_zoomed = finalcut::FDialog::zoomWindow();
  Layout();
  redraw();
  return now_zoomed;
}

void EditorWindow::Layout() {
  // A window too small to have a client area still gives the view one row and one column, so its
  // size is never zero.
  view_.setGeometry(FPoint{1, 1}, FSize{std::max<size_t>(1, getClientWidth()),
                                        std::max<size_t>(1, getClientHeight())});
}

void EditorWindow::onKeyPress(finalcut::FKeyEvent* ev) {
  if (moving_) {
    // Arrows move the window, shifted arrows size it; Enter or Esc ends.
    switch (ev->key()) {
      case FKey::Up: move(FPoint{0, -1}); break;
      case FKey::Down: move(FPoint{0, 1}); break;
      case FKey::Left: move(FPoint{-1, 0}); break;
      case FKey::Right: move(FPoint{1, 0}); break;
      case FKey::Shift_up: reduceHeight(1); break;
      case FKey::Shift_down: expandHeight(1); break;
      case FKey::Shift_left: reduceWidth(1); break;
      case FKey::Shift_right: expandWidth(1); break;
      case FKey::Enter:
      case FKey::Return:
      case FKey::Escape: moving_ = false; break;
      default: break;
    }
    // In this mode all keys are accepted, so one without a meaning here does nothing instead of
    // reaching the text or a command.
    ev->accept();
    adjustSize();
    redraw();
    return;
  }
  finalcut::FDialog::onKeyPress(ev);
}

// on_close decides: when it returns false the window stays. Desktop uses this to keep a window
// whose save was cancelled, and for the clipboard, which it hides itself and never lets close.
// When it returns true it must already have dropped its own pointers to the window, as the base
// class goes on to close it.
void EditorWindow::onClose(finalcut::FCloseEvent* ev) {
  if (on_close && !on_close(this)) {
    ev->ignore();
    return;
  }
  finalcut::FDialog::onClose(ev);
}

// --- status line ---

StatusLine::StatusLine(std::vector<Item> items, Host& host, finalcut::FWidget* parent)
    : finalcut::FWindow(parent), items_(std::move(items)), host_(host) {
  setAlwaysOnTop();
}

void StatusLine::draw() {
  print() << FPoint{1, 1};
  int used = 0;
  for (const Item& it : items_) {
    // An item without a key name takes no room on the line. onMouseDown skips the same items, and
    // must.
    if (it.key.empty()) continue;
    setColor(FColor::Black, FColor::LightGray);
    print(" ");
    setColor(FColor::Red, FColor::LightGray);
    print(FString(it.key));
    setColor(FColor::Black, FColor::LightGray);
    print(FString(" " + it.label + " "));
    // Three blanks go with each item: "F2" and "Save" print as " F2 Save ", 2 + 4 + 3 = 9 columns.
    // The sizes are bytes, so names and labels have to be plain ASCII for the sum to hold.
    used += static_cast<int>(it.key.size() + it.label.size()) + 3;
  }
  int rest = static_cast<int>(getWidth()) - used;
  if (rest > 0) print(FString(std::string(static_cast<size_t>(rest), ' ')));
}

// Repeats the widths of draw to find the item under the mouse: after "F2 Save" on columns 1 to 9,
// "F3 Open" has 10 to 18. A click on an item does just what its key does, and one on the blank
// rest does nothing.
void StatusLine::onMouseDown(finalcut::FMouseEvent* ev) {
  int x = 1;
  for (const Item& it : items_) {
    if (it.key.empty()) continue;
    int w = static_cast<int>(it.key.size() + it.label.size()) + 3;
    if (ev->getX() >= x && ev->getX() < x + w) {
      host_.GlobalKey(it.code);
      return;
    }
    x += w;
  }
}

// --- dialogs ---

ModalDialog::ModalDialog(const std::string& title, FSize size, finalcut::FWidget* parent)
    : finalcut::FDialog(FString(title), parent) {
  setModal();
  int w = static_cast<int>(getDesktopWidth()), h = static_cast<int>(getDesktopHeight());
  // Centred on the desktop: a box of 38 by 12 on a screen of 80 by 25 starts at column 1 + 21 = 22
  // and row 1 + 6 = 7. The lower bound of 0 keeps the top left corner on the screen when the
  // dialog is larger than it.
  setGeometry(FPoint{1 + std::max(0, (w - static_cast<int>(size.getWidth())) / 2),
                     1 + std::max(0, (h - static_cast<int>(size.getHeight())) / 2)},
              size);
}

// Does not return until the dialog is closed, since exec runs an event loop of its own. Whatever
// ends it other than Accept counts as a cancel.
bool ModalDialog::Run() {
  return exec() == ResultCode::Accept;
}

void ModalDialog::onKeyPress(finalcut::FKeyEvent* ev) {
  // on_key comes before Enter and Esc are looked at, so a dialog can give them another meaning;
  // the calculator turns Enter into '=' this way.
  if (on_key && on_key(ev->key())) {
    ev->accept();
    return;
  }
  if (ev->key() == FKey::Enter || ev->key() == FKey::Return) {
    ev->accept();
    Accept();
    return;
  }
  if (ev->key() == FKey::Escape || ev->key() == FKey::Escape_mintty) {
    ev->accept();
    Reject();
    return;
  }
  finalcut::FDialog::onKeyPress(ev);
}

HistoryMark::HistoryMark(HistoryInput& input, finalcut::FWidget* parent)
    : finalcut::FWidget(parent), input_(input) {
  unsetFocusable();  // Tab passes it by: the line is the field
}

void HistoryMark::draw() {
  print() << FPoint{1, 1};
  setColor(FColor::Green, getColorTheme()->dialog_bg);
  print(L'\u2193');  // ↓
}

void HistoryMark::onMouseDown(finalcut::FMouseEvent*) {
  input_.setFocus();
  input_.OpenHistory();
}

HistoryInput::HistoryInput(const std::string& marked_label, const std::vector<std::string>& history,
                           finalcut::FWidget* parent)
    : finalcut::FLineEdit(parent), history_(history), mark_(*this, parent) {
  setLabelText(Hot(marked_label));
  setLabelOrientation(LabelOrientation::Above);
  // Remember keeps the newest entry in front, so the field opens with the last text used.
  if (!history.empty()) Offer(FString(ScreenTextUtf8(history.front())));
}

// Puts in a text as a suggestion: it is selected, so the first character typed replaces it. An
// empty text is left unselected, as there is nothing to replace.
void HistoryInput::Offer(const FString& shown) {
  setText(shown);
  Select(!shown.isEmpty());
}

// The selection is the whole text or nothing; no part of it can be selected.
void HistoryInput::Select(bool on) {
  selected_ = on;
  resetColors();
  redraw();
}

// The arrow is a child of the dialog, beside the line and not inside it, so it does not move along
// by itself and is placed here, in the same coordinates as the line.
void HistoryInput::setGeometry(const FPoint& p, const FSize& s, bool adjust) {
  finalcut::FLineEdit::setGeometry(p, s, adjust);
  // Past the line's shadow.
  mark_.setGeometry(FPoint{p.getX() + static_cast<int>(s.getWidth()) + 1, p.getY()}, FSize{1, 1});
}

void HistoryInput::resetColors() {
  finalcut::FLineEdit::resetColors();
  // Must follow the base call, which sets the usual colours over these. Without the focus a
  // selected text is not highlighted, so only the field that would take the typing shows it.
  if (selected_ && hasFocus()) {
    setForegroundColor(FColor::White);
    setBackgroundColor(FColor::Green);
  }
}

void HistoryInput::onFocusIn(finalcut::FFocusEvent* ev) {
  finalcut::FLineEdit::onFocusIn(ev);
  // Coming to the field selects all of its text again, so typing starts afresh; a click then
  // clears this in onMouseDown, to let the text be edited in place.
  Select(!getText().isEmpty());
}

void HistoryInput::onFocusOut(finalcut::FFocusEvent* ev) {
  finalcut::FLineEdit::onFocusOut(ev);
  Select(false);
}

void HistoryInput::onMouseDown(finalcut::FMouseEvent* ev) {
  Select(false);
  finalcut::FLineEdit::onMouseDown(ev);
}

void HistoryInput::onKeyPress(finalcut::FKeyEvent* ev) {
  const FKey key = ev->key();
  if (selected_) {
    const auto code = static_cast<uint32_t>(key);
    if (code >= 0x20 && code < 0x110000 && code != 0x7F) {  // a character takes the text's place
      // No return here: the key goes on to the base class, which puts it into the emptied line.
      // With "abc" selected, typing x leaves "x".
      setText("");
      Select(false);
    } else if (key == FKey::Backspace || key == FKey::Del_char) {
      ev->accept();
      // The key is used up by emptying the line, so the base class does not get to see it.
      setText("");
      Select(false);
      return;
    } else if (key == FKey::Left || key == FKey::Right || key == FKey::Home || key == FKey::End) {
      // The text stays and only the selection goes; the key then moves the cursor as usual.
      Select(false);
    }
  }
  // The library's line keeps Tab for itself; here it moves on, as in every
  // other field of a dialog.
  if (key == FKey::Tab || key == FKey::Back_tab) {
    ev->accept();
    std::vector<finalcut::FWidget*> order;
    for (finalcut::FObject* o : getParentWidget()->getChildren()) {
      auto* w = dynamic_cast<finalcut::FWidget*>(o);
      // The arrow beside each line is not focusable and so drops out. This line is taken in
      // without the checks, because the search below relies on finding it.
      if (w && (w == this || (w->acceptFocus() && w->isEnabled() && w->isShown()))) order.push_back(w);
    }
    // This line is always in the order, so it is found.
    const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), this) - order.begin());
    const size_t n = order.size();
    // Wraps round at both ends: with 5 fields, Back_tab on the first gives (0 + 4) % 5 = 4, the
    // last. Adding n - 1 instead of subtracting 1 keeps the unsigned index from going below zero.
    finalcut::FWidget* next = order[(at + (key == FKey::Tab ? 1 : n - 1)) % n];
    if (next != this) {
      next->setFocus();
      // Both fields are drawn again, so that the selection's colours leave one and appear in the
      // other.
      redraw();
      next->redraw();
    }
    return;
  }
  if (key != FKey::Down || history_.empty()) {
    finalcut::FLineEdit::onKeyPress(ev);
    return;
  }
  ev->accept();
  OpenHistory();
}

void HistoryInput::OpenHistory() {
  if (history_.empty()) return;
  // Below the line, one row per entry inside the list's frame.
  const size_t rows = std::min<size_t>(history_.size(), 8);
  // Two columns more than the line for the list's frame; starting one column further left, below,
  // puts the entries right under the text.
  const size_t width = getWidth() + 2;
  ModalDialog pick("", FSize{width, rows + 3},
                   getParentWidget() ? getParentWidget()->getParentWidget() : nullptr);
  pick.unsetBorder();  // the list's own frame is enough
  // Replaces the centred place the constructor chose. The list is a window of its own, so its
  // place comes from the line's position on the terminal and not from that in the dialog.
  pick.setGeometry(FPoint{getTermX() - 1, getTermY()}, FSize{width, rows + 3});
  finalcut::FListBox list(&pick);
  list.setGeometry(FPoint{1, 1}, FSize{width, rows + 2});
  for (const std::string& h : history_) list.insert(FString(ScreenTextUtf8(h)));
  list.addCallback("clicked", [&pick] { pick.Accept(); });
  list.setFocus();
  // List rows count from 1, and 0 means that none is current, so row i is entry i - 1. The check
  // also keeps the index from wrapping round.
  if (pick.Run() && list.currentItem() >= 1) Offer(FString(ScreenTextUtf8(history_[list.currentItem() - 1])));
  setFocus();
  redraw();
}

// Moves a known text to the front instead of storing it twice: "b" added to a, b, c gives b, a, c.
// At most 20 entries are kept, and the oldest drop off the end. text must not refer to an entry of
// history itself, as the erase shifts the entries while it still compares with it.
void Remember(std::vector<std::string>& history, const std::string& text) {
  if (text.empty()) return;
  history.erase(std::remove(history.begin(), history.end(), text), history.end());
  history.insert(history.begin(), text);
  if (history.size() > 20) history.resize(20);
}

namespace {

// The button belongs to the dialog, which deletes it as its child. The callback's reference to the
// dialog therefore stays good for as long as the button exists.
finalcut::FButton* AddButton(ModalDialog& d, const std::string& text, FPoint at, bool accept) {
  auto* b = new finalcut::FButton(Hot(text), &d);
  b->setGeometry(at, FSize{10, 1});
  if (accept) b->addCallback("clicked", [&d] { d.Accept(); });
  else b->addCallback("clicked", [&d] { d.Reject(); });
  return b;
}

// Enter in a check box presses the dialog's default button, as in every
// other field; Space toggles.
class DialogCheck : public finalcut::FCheckBox {
 public:
  DialogCheck(const FString& caption, ModalDialog* d) : finalcut::FCheckBox(caption, d), d_(d) {}
  void onKeyPress(finalcut::FKeyEvent* ev) override {
    if (ev->key() == FKey::Enter || ev->key() == FKey::Return) {
      ev->accept();
      d_->Accept();
      return;
    }
    finalcut::FCheckBox::onKeyPress(ev);
  }

 private:
  ModalDialog* d_;
};

// The box is the dialog's child: the pointer is good for reading the state after Run, but only
// until the dialog itself goes out of scope.
finalcut::FCheckBox* AddCheck(ModalDialog& d, const std::string& text, FPoint at, int width,
                              bool on) {
  auto* c = new DialogCheck(Hot(text), &d);
  c->setGeometry(at, FSize{static_cast<size_t>(width), 1});
  c->setChecked(on);
  return c;
}

}  // namespace

// r goes in and out: its options set the check boxes, and it is written only when the dialog is
// accepted, so a cancel leaves the last search as it was. Accepting an empty text stores it but
// returns false; there is then nothing to search for, now or with Search again.
bool RunFindDialog(finalcut::FWidget* parent, std::vector<std::string>& history,
                   SearchDialogResult& r) {
  ModalDialog d("Find", FSize{38, 12}, parent);
  HistoryInput text("~T~ext to find", history, &d);
  text.setGeometry(FPoint{3, 3}, FSize{29, 1});
  text.OnEnter([&d] { d.Accept(); });
  auto* cs = AddCheck(d, "~C~ase sensitive", FPoint{3, 5}, 32, r.options.case_sensitive);
  auto* ww = AddCheck(d, "~W~hole words only", FPoint{3, 6}, 32, r.options.whole_words);
  AddButton(d, "O~K~", FPoint{14, 9}, true);
  AddButton(d, "Cancel", FPoint{26, 9}, false);
  text.setFocus();
  if (!d.Run()) return false;
  r.find = FromScreen(text.getText(), 80);
  // The values go in by position: case first, then whole words.
  r.options = SearchOptions{cs->isChecked(), ww->isChecked()};
  Remember(history, r.find);
  return !r.find.empty();
}

bool RunReplaceDialog(finalcut::FWidget* parent, std::vector<std::string>& find_history,
                      std::vector<std::string>& replace_history, SearchDialogResult& r) {
  ModalDialog d("Replace", FSize{40, 16}, parent);
  HistoryInput text("~T~ext to find", find_history, &d);
  text.setGeometry(FPoint{3, 3}, FSize{31, 1});
  HistoryInput repl("~N~ew text", replace_history, &d);
  repl.setGeometry(FPoint{3, 6}, FSize{31, 1});
  text.OnEnter([&d] { d.Accept(); });
  repl.OnEnter([&d] { d.Accept(); });
  auto* cs = AddCheck(d, "~C~ase sensitive", FPoint{3, 8}, 34, r.options.case_sensitive);
  auto* ww = AddCheck(d, "~W~hole words only", FPoint{3, 9}, 34, r.options.whole_words);
  auto* pr = AddCheck(d, "~P~rompt on replace", FPoint{3, 10}, 34, r.prompt);
  auto* all = AddCheck(d, "~R~eplace all", FPoint{3, 11}, 34, r.all);
  AddButton(d, "O~K~", FPoint{17, 13}, true);
  AddButton(d, "Cancel", FPoint{28, 13}, false);
  text.setFocus();
  if (!d.Run()) return false;
  r.find = FromScreen(text.getText(), 80);
  // May be empty, which replaces each match with nothing. Only the text to find decides the
  // result, and Remember passes over the empty one.
  r.replace = FromScreen(repl.getText(), 80);
  r.options = SearchOptions{cs->isChecked(), ww->isChecked()};
  r.prompt = pr->isChecked();
  r.all = all->isChecked();
  Remember(find_history, r.find);
  Remember(replace_history, r.replace);
  return !r.find.empty();
}

namespace {

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

}  // namespace

// Each turn of the loop builds a new dialog for the current directory and mask. A wildcard or a
// directory changes these and goes round again; anything else is returned as a path, or "" on
// cancel. The file need not exist, since the dialog also serves for saving.
std::string RunFileDialog(finalcut::FWidget* parent, const std::string& mask_in,
                          const std::string& title, const std::string& button,
                          std::vector<std::string>& history) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::current_path(ec);
  std::string mask = mask_in;
  for (;;) {
    ModalDialog d(title, FSize{52, 18}, parent);
    HistoryInput name("~N~ame", history, &d);
    name.setGeometry(FPoint{3, 3}, FSize{34, 1});
    // Takes the place of the history's newest entry, which the constructor put in; the history is
    // still there to open.
    name.Offer(FString(mask));
    name.OnEnter([&d] { d.Accept(); });
    finalcut::FListBox list(&d);
    list.setGeometry(FPoint{3, 5}, FSize{34, 9});
    std::vector<std::pair<std::string, bool>> entries;  // name, is directory
    if (dir.has_parent_path() && dir != dir.root_path()) entries.push_back({"..", true});
    std::vector<std::pair<std::string, bool>> found;
    // A directory that cannot be opened gives an empty list here and no exception; ".." is added
    // separately, so there is still a way up.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      std::string n = e.path().filename().string();
      if (n.empty() || n[0] == '.') continue;
      bool is_dir = e.is_directory(ec);
      // Directories are listed whatever the mask, or there would be no way into them while a mask
      // like "*.TXT" is set.
      if (is_dir || platform::MatchDosPattern(mask, platform::Utf8ToCp437(n)))
        found.push_back({n, is_dir});
    }
    // Directories first, then files, each sorted by name; true counts as greater than false, hence
    // the '>'.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    entries.insert(entries.end(), found.begin(), found.end());
    for (const auto& e : entries) list.insert(FString(e.first + (e.second ? "/" : "")));
    finalcut::FLabel where(FString(dir.string()), &d);
    where.setGeometry(FPoint{3, 15}, FSize{46, 1});
    std::string picked;
    list.addCallback("row-changed", [&] {
      size_t i = list.currentItem();
      // Moving over a directory leaves the field alone, so the mask or name in it is kept.
      if (i >= 1 && i <= entries.size() && !entries[i - 1].second)
        name.Offer(FString(entries[i - 1].first));
    });
    list.addCallback("clicked", [&] {
      size_t i = list.currentItem();
      if (i >= 1 && i <= entries.size()) {
        // The slash only tells a directory from a file for the reader of the list; the path built
        // from it below leads to the same place.
        picked = entries[i - 1].first + (entries[i - 1].second ? "/" : "");
        d.Accept();
      }
    });
    AddButton(d, button, FPoint{39, 3}, true);
    AddButton(d, "Cancel", FPoint{39, 5}, false);
    name.setFocus();
    if (!d.Run()) return "";
    // A row chosen in the list wins over the field, which for a directory still holds the mask or
    // an earlier name.
    std::string typed = picked.empty() ? FromScreen(name.getText()) : picked;
    if (typed.empty()) continue;
    // A relative name counts from the directory on show, which may no longer be the program's
    // current one.
    fs::path p = fs::path(typed).is_absolute() ? fs::path(typed) : dir / typed;
    if (HasWildcard(typed)) {
      dir = p.parent_path();
      mask = p.filename().string();
      continue;
    }
    if (!fs::exists(p, ec)) {
      // A name as DOS would take it: an existing file whatever its case.
      std::string want = platform::Utf8ToCp437(p.filename().string());
      // If several files match, the last one the directory yields is taken. If none does, p stays
      // as typed, which is how a new file gets its name.
      for (const auto& e : fs::directory_iterator(p.parent_path(), ec))
        if (platform::MatchDosPattern(want, platform::Utf8ToCp437(e.path().filename().string())))
          p = e.path();
    }
    if (fs::is_directory(p, ec)) {
      // Resolves "..", so that going up from /a/b gives /a and not /a/b/.., which would grow with
      // each step and hide when the root is reached.
      dir = fs::weakly_canonical(p, ec);
      continue;
    }
    Remember(history, typed);
    return p.lexically_normal().string();
  }
}

// Browsing changes only dir. The program's current directory, where RunFileDialog starts, is set
// at the very end, on OK, so a cancel at any point leaves it as it was.
void RunChangeDirDialog(finalcut::FWidget* parent, std::vector<std::string>& history) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path start = fs::current_path(ec);
  fs::path dir = start;
  for (;;) {
    ModalDialog d("Change Directory", FSize{52, 17}, parent);
    // Starts at 1 so that an Enter the dialog handles itself, with no button pressed, counts as
    // OK.
    int choice = 1;  // 1 OK, 2 change into, 3 revert
    HistoryInput name("Directory ~n~ame", history, &d);
    name.setGeometry(FPoint{3, 3}, FSize{34, 1});
    name.Offer(FString(dir.string()));
    name.OnEnter([&] { choice = 1; d.Accept(); });
    finalcut::FListBox list(&d);
    list.setGeometry(FPoint{3, 5}, FSize{34, 9});
    std::vector<std::string> subdirs;
    if (dir != dir.root_path()) subdirs.push_back("..");
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.is_directory(ec)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    subdirs.insert(subdirs.end(), found.begin(), found.end());
    for (const auto& s : subdirs) list.insert(FString(s + "/"));
    auto* ok = new finalcut::FButton(Hot("O~K~"), &d);
    ok->setGeometry(FPoint{39, 3}, FSize{10, 1});
    ok->addCallback("clicked", [&] { choice = 1; d.Accept(); });
    auto* chdir = new finalcut::FButton(Hot("~C~hdir"), &d);
    chdir->setGeometry(FPoint{39, 5}, FSize{10, 1});
    chdir->addCallback("clicked", [&] { choice = 2; d.Accept(); });
    auto* revert = new finalcut::FButton(Hot("~R~evert"), &d);
    revert->setGeometry(FPoint{39, 7}, FSize{10, 1});
    revert->addCallback("clicked", [&] { choice = 3; d.Accept(); });
    list.addCallback("clicked", [&] {
      size_t i = list.currentItem();
      // The target is read from the field after the dialog closes, so the row's full path has to
      // be put there first.
      if (i >= 1 && i <= subdirs.size()) name.setText(FString((dir / subdirs[i - 1]).string()));
      choice = 2;
      d.Accept();
    });
    name.setFocus();
    if (!d.Run()) return;
    fs::path target = fs::path(name.getText().toString());
    if (choice == 3) {
      // Back to the directory that was current when the dialog was opened, whatever the field
      // says.
      dir = start;
      continue;
    }
    if (!target.is_absolute()) target = dir / target;
    target = fs::weakly_canonical(target, ec);
    if (!fs::is_directory(target, ec)) {
      Box(parent, "Error", "Invalid directory.", BoxButtons::kOk);
      // dir is still unchanged, so the dialog comes back with the last valid directory.
      continue;
    }
    dir = target;
    if (choice == 2) continue;
    fs::current_path(dir, ec);
    Remember(history, dir.string());
    return;
  }
}

// calc belongs to the caller and outlives the dialog, so the calculator opens again with the state
// it was closed in.
void RunCalculator(finalcut::FWidget* parent, Calculator& calc) {
  ModalDialog d("Calculator", FSize{27, 15}, parent);
  finalcut::FLabel display(&d);
  display.setGeometry(FPoint{3, 2}, FSize{21, 1});
  display.setAlignment(finalcut::Align::Right);
  auto show = [&] { display.setText(FString(calc.display())); display.redraw(); };
  show();
  const char* keys[] = {"C", "<", "%", "+-", "7", "8", "9", "/", "4", "5", "6",
                        "*", "1", "2", "3", "-", "0", ".", "=", "+"};
  for (int i = 0; i < 20; ++i) {
    std::string k = keys[i];
    auto* b = new finalcut::FButton(FString(k), &d);
    // Four buttons to a row, 5 columns and 2 rows apart: key 5, the "8", is in column 1 of row 1
    // and lands at x = 8, y = 6.
    b->setGeometry(FPoint{3 + (i % 4) * 5, 4 + (i / 4) * 2}, FSize{4, 1});
    // Calculator keys are single characters, so "<" is sent as a backspace and "+-" as '_'; the
    // others are their own first character.
    char code = k == "<" ? '\b' : k == "+-" ? '_' : k[0];
    // code is captured by value because it is gone after each turn of the loop, while calc and
    // show last as long as the dialog.
    b->addCallback("clicked", [&, code] {
      calc.Key(code);
      show();
    });
  }
  d.on_key = [&](FKey key) {
    auto code = static_cast<uint32_t>(key);
    char k = key == FKey::Backspace ? '\b' : key == FKey::Enter || key == FKey::Return ? '='
           : code < 0x80 ? static_cast<char>(code) : 0;
    // A key the calculator does not know returns false and goes on to the dialog, so Esc still
    // closes it. '_' is not in the list, which leaves the change of sign to its button.
    if (k == 0 || std::string("0123456789.+-*/%=Cc\b").find(k) == std::string::npos) return false;
    calc.Key(k);
    show();
    return true;
  };
  d.Run();
}

void RunAbout(finalcut::FWidget* parent) {
  ModalDialog d("About", FSize{40, 11}, parent);
  const char* lines[] = {"", "SPINDEX - EDITOR", "", "Texte der Kakteensammlung",
                         "schreiben und berichtigen"};
  // These labels are owned here and not left to the dialog. Declared after it, they are destroyed
  // first and leave its list of children before it would delete them.
  std::vector<std::unique_ptr<finalcut::FLabel>> labels;
  for (int i = 0; i < 5; ++i) {
    auto l = std::make_unique<finalcut::FLabel>(FString(lines[i]), &d);
    l->setGeometry(FPoint{2, 1 + i}, FSize{36, 1});
    l->setAlignment(finalcut::Align::Center);
    labels.push_back(std::move(l));
  }
  auto* ok = AddButton(d, "O~K", FPoint{15, 8}, true);
  ok->setFocus();
  d.Run();
}

// text is in CP437, with '\r' as the line break. Esc, or any other way out without a listed
// button, gives kCancel, also from a box with only OK.
BoxAnswer Box(finalcut::FWidget* parent, const std::string& title, const std::string& text,
              BoxButtons buttons, const FPoint* pos) {
  using BT = finalcut::FMessageBox::ButtonType;
  // Character 3 centres a line; the library centres the whole text.
  std::string plain;
  bool centre = false;
  for (char c : text) {
    if (c == '\x03') centre = true;
    else if (c == '\r') plain += '\n';
    else plain += c;
  }
  std::wstring wide;
  // Line breaks must go round ScreenText, which would turn them into the code page's picture for
  // that byte. Converting one character at a time makes this possible.
  for (char c : plain) wide += c == '\n' ? L'\n' : ScreenText(std::string(1, c))[0];
  finalcut::FMessageBox box(FString(title), FString(wide),
                            buttons == BoxButtons::kOk ? BT::Ok : BT::Yes,
                            buttons == BoxButtons::kOk ? BT::Reject : BT::No,
                            buttons == BoxButtons::kOk ? BT::Reject : BT::Cancel, parent);
  box.setCenterText(centre);
  // Desktop::Search reckons with this same 40 by 7 when it places the prompt clear of the match,
  // so the two have to change together.
  if (pos) box.setGeometry(*pos, FSize{40, 7});
  switch (box.exec()) {
    case BT::Yes: return BoxAnswer::kYes;
    case BT::No: return BoxAnswer::kNo;
    case BT::Ok: return BoxAnswer::kOk;
    default: return BoxAnswer::kCancel;
  }
}

}  // namespace spx::spinaxed
