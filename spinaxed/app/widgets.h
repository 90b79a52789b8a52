// The editor's own widgets on FINAL CUT: the text view and its window, the
// status line, and the dialogs the library lacks.
#pragma once

#include <final/final.h>

#include <functional>
#include <string>
#include <vector>

#include "spinaxed/calculator.h"
#include "spinaxed/text_buffer.h"

namespace spx::spinaxed {

// "~F~ile" as the library marks hot keys: "&File".
finalcut::FString Hot(const std::string& marked);
// CP437 bytes or UTF-8 for the screen, and typed text back as UTF-8 (at
// most max_chars characters of it).
std::wstring ScreenText(const std::string& cp437);
std::wstring ScreenTextUtf8(const std::string& utf8);
std::string FromScreen(const finalcut::FString& text, size_t max_chars = std::string::npos);

// What the application does for keys and requests of its windows.
class Host {
 public:
  virtual ~Host() = default;
  // A key none of the widgets took; true when it was a command key.
  virtual bool GlobalKey(finalcut::FKey key) = 0;
  // The editor ran out of room.
  virtual void OutOfMemory() = 0;
  virtual TextBuffer& Clip() = 0;
  // Keys are swallowed while the start-up walk to a line is under way.
  virtual bool KeysBlocked() const = 0;
};

class EditorView : public finalcut::FWidget {
 public:
  EditorView(TextBuffer& buffer, Host& host, finalcut::FWidget* parent);
  TextBuffer& buffer() { return buffer_; }
  void ShowCursorLine();
  // Terminal row of the cursor's line.
  int CursorRow() const { return getTermY() + buffer_.cursor().line - top_; }
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;
  void onWheel(finalcut::FWheelEvent* ev) override;
  void draw() override;
  bool overwrite = false;

 private:
  int Rows() const { return std::max(1, static_cast<int>(getHeight())); }
  TextBuffer& buffer_;
  Host& host_;
  int top_ = 0, left_ = 0;
};

class EditorWindow : public finalcut::FDialog {
 public:
  EditorWindow(const std::string& title, Host& host, finalcut::FWidget* parent,
               size_t capacity);
  EditorWindow(const std::string& title, Host& host, finalcut::FWidget* parent,
               TextBuffer* shared);
  TextBuffer& buffer() { return *buffer_; }
  EditorView& view() { return view_; }
  std::string file;  // host path; empty when untitled
  bool is_clipboard = false;
  void Retitle(const std::string& title);
  void StartMoveSize() { moving_ = true; }
  using finalcut::FDialog::setGeometry;
  void setGeometry(const finalcut::FPoint& p, const finalcut::FSize& s, bool adjust = true) override;
  void setSize(const finalcut::FSize& s, bool adjust = true) override;
  bool zoomWindow() override;
  void Layout();
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onClose(finalcut::FCloseEvent* ev) override;
  std::function<bool(EditorWindow*)> on_close;  // false keeps the window

 protected:
  void adjustSize() override;

 private:
  TextBuffer own_;
  TextBuffer* buffer_;
  EditorView view_;
  bool moving_ = false;
};

// The line at the bottom of the screen with its command keys.
class StatusLine : public finalcut::FWindow {
 public:
  struct Item {
    std::string key, label;
    finalcut::FKey code;
  };
  StatusLine(std::vector<Item> items, Host& host, finalcut::FWidget* parent);
  void draw() override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;

 private:
  std::vector<Item> items_;
  Host& host_;
};

// A dialog that runs modally and reports how it was left.
class ModalDialog : public finalcut::FDialog {
 public:
  ModalDialog(const std::string& title, finalcut::FSize size, finalcut::FWidget* parent);
  bool Run();  // true when accepted
  void Accept() { done(ResultCode::Accept); }
  void Reject() { done(ResultCode::Reject); }
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  // Keys the dialog's fields leave alone; true when taken.
  std::function<bool(finalcut::FKey)> on_key;
};

class HistoryInput;

// The mark right of an input line that offers its history to the mouse.
class HistoryMark : public finalcut::FWidget {
 public:
  HistoryMark(HistoryInput& input, finalcut::FWidget* parent);
  void draw() override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;

 private:
  HistoryInput& input_;
};

// An input line with its history list (UTF-8, latest first); Down or a click on
// the mark beside it opens the list. Text the program puts in (the last
// entry, a mask, a pick from the list) is selected, as in every input line
// of the system: typing replaces it, a cursor key keeps it.
class HistoryInput : public finalcut::FLineEdit {
 public:
  HistoryInput(const std::string& marked_label, const std::vector<std::string>& history,
               finalcut::FWidget* parent);
  void OnEnter(std::function<void()> fn) { addCallback("activate", std::move(fn)); }
  void Offer(const finalcut::FString& shown);
  void OpenHistory();
  using finalcut::FLineEdit::setGeometry;
  void setGeometry(const finalcut::FPoint& p, const finalcut::FSize& s, bool adjust = true) override;
  void resetColors() override;
  void onKeyPress(finalcut::FKeyEvent* ev) override;
  void onMouseDown(finalcut::FMouseEvent* ev) override;
  void onFocusIn(finalcut::FFocusEvent* ev) override;
  void onFocusOut(finalcut::FFocusEvent* ev) override;

 private:
  void Select(bool on);
  std::vector<std::string> history_;
  bool selected_ = false;
  HistoryMark mark_;
};
void Remember(std::vector<std::string>& history, const std::string& text);

struct SearchDialogResult {
  std::string find, replace;  // UTF-8
  SearchOptions options;
  bool prompt = true, all = false;
};
bool RunFindDialog(finalcut::FWidget* parent, std::vector<std::string>& history,
                   SearchDialogResult& r);
bool RunReplaceDialog(finalcut::FWidget* parent, std::vector<std::string>& find_history,
                      std::vector<std::string>& replace_history, SearchDialogResult& r);
// Open and save-as: a mask matched without regard to case, a name line
// with history, the list of directories and matching files. Returns the
// chosen host path or "".
std::string RunFileDialog(finalcut::FWidget* parent, const std::string& mask,
                          const std::string& title, const std::string& button,
                          std::vector<std::string>& history);
void RunChangeDirDialog(finalcut::FWidget* parent, std::vector<std::string>& history);
void RunCalculator(finalcut::FWidget* parent, Calculator& calc);
void RunAbout(finalcut::FWidget* parent);

enum class BoxButtons { kOk, kYesNoCancel };
enum class BoxAnswer { kOk, kYes, kNo, kCancel };
// A message box; the text may centre lines with character 3 and break them
// with CR, as the program's texts do.
BoxAnswer Box(finalcut::FWidget* parent, const std::string& title, const std::string& text,
              BoxButtons buttons, const finalcut::FPoint* pos = nullptr);

}  // namespace spx::spinaxed
