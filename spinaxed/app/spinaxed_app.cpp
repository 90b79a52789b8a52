#include "spinaxed/app/spinaxed_app.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "spinaxed/app/widgets.h"
#include "spinaxed/start_state.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/program_path.h"
#include "platform/text_terminal.h"

namespace spx::spinaxed {

using finalcut::FKey;
using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;

namespace {

// Keys of the commands, as the menus and the status line name them.
constexpr FKey kShiftF6 = FKey::F18;
constexpr FKey kCtrlF5 = FKey::F29;

class Desktop;
void KeepTextScreenColours();

// The application: hands every pass of its event loop, idle ones
// included, to the desktop first, and then waits for the terminal itself.
class Application : public finalcut::FApplication {
 public:
  Application(int argc, char* argv[]);
  Desktop* desktop = nullptr;
  bool on_text_screen = false;
  // The library chooses its colour theme when it sets up the terminal, on
  // the first show, after the constructor: the text screen's colours are
  // put back after that.
  void initTerminal() override;

 protected:
  void processExternalUserEvent() override;

 private:
  void WaitForInput();
  // Dialogs closed for the loop's next pass to delete.
  static bool ClosedWidgetsLeft() {
    const auto* closed = getWidgetCloseList();
    return closed != nullptr && !closed->empty();
  }
  TimeValue last_key_{};                    // when the keyboard last read, at the last wait
  TimeValue next_timer_ = TimeValue::max();  // the first timer due, at the last wait
};

class Desktop : public finalcut::FWidget, public Host {
 public:
  Desktop(Application& app, StartState start, platform::DosFs& fs);
  // One step of the start-up; true when it did something (there may be
  // more to do at once).
  bool Step();

  // Host
  bool GlobalKey(FKey key) override;
  void OutOfMemory() override { Box(this, "Error", "Not enough memory for this operation.", BoxButtons::kOk); }
  TextBuffer& Clip() override { return clip_; }
  bool KeysBlocked() const override {
    return start_.parameter_mode && (start_.first_event || start_.line_moves > 0 || start_.message_pending);
  }
  void onKeyPress(finalcut::FKeyEvent* ev) override {
    if (GlobalKey(ev->key())) ev->accept();
    else finalcut::FWidget::onKeyPress(ev);
  }

 protected:
  void adjustSize() override;

 private:
  enum class Cmd { kAbout, kOpen, kNew, kSave, kSaveAs, kChDir, kQuit, kUndo, kCut, kCopy, kPaste,
                   kShowClip, kClear, kFind, kReplace, kSearchAgain, kResize, kZoom, kTile,
                   kCascade, kNext, kPrev, kClose, kCalculator };
  void Command(Cmd c);
  void Quit();
  void ShowClipboard();
  void Tile(EditorWindow* w);
  void Cascade();
  void StepWindow(EditorWindow* w, bool next);
  void BuildMenus();
  finalcut::FMenuItem* Item(finalcut::FMenu& menu, const std::string& text, const std::string& key,
                            Cmd c, size_t width);
  void Separator(finalcut::FMenu& menu);
  EditorWindow* Active();
  std::vector<EditorWindow*> Shown();
  FPoint DeskPos() const { return FPoint{1, 1}; }  // below the menu bar
  FSize DeskSize() const {
    return FSize{getDesktopWidth(), std::max<size_t>(3, getDesktopHeight() - 2)};
  }
  EditorWindow* OpenWindow(const std::string& path);
  void OpenFile(const std::string& path);
  bool Save(EditorWindow* w, bool ask_name);
  bool MayClose(EditorWindow* w);
  void Search(bool again);
  void ShowStartMessage() { Box(this, "Information", MessageText(start_), BoxButtons::kOk); }
  std::string HostName(const std::string& name) const;
  std::string Shown(const std::string& path) const;

  Application& app_;
  StartState start_;
  platform::DosFs& fs_;
  bool about_queued_ = true;
  bool ready_ = false;
  bool in_step_ = false;  // the library sizes the desktop while its members are built
  TextBuffer clip_;
  finalcut::FMenuBar menubar_{this};
  std::vector<std::unique_ptr<finalcut::FMenu>> menus_;
  std::vector<std::unique_ptr<finalcut::FMenuItem>> items_;
  StatusLine status_;
  EditorWindow* clip_window_ = nullptr;
  std::vector<EditorWindow*> windows_;  // editor windows, oldest first
  SearchDialogResult search_;
  bool last_was_replace_ = false;
  std::vector<std::string> find_history_, replace_history_, open_history_, save_history_,
      dir_history_;
  Calculator calc_;
};

Application::Application(int argc, char* argv[]) : finalcut::FApplication(argc, argv) {
  // Each pass of the library's loop waits up to 100 ms for a key, but no
  // key ends that wait (its first look at the terminal empties the set of
  // descriptors the second one waits on), so a key could wait 100 ms. The
  // pass only looks now, and WaitForInput does the waiting.
  finalcut::FKeyboard::setReadBlockingTime(0);
}

void Application::initTerminal() {
  finalcut::FApplication::initTerminal();
  if (on_text_screen) KeepTextScreenColours();
}

void Application::processExternalUserEvent() {
  if (desktop && desktop->Step()) return;  // more of the start-up walk to do
  WaitForInput();
}

void Application::WaitForInput() {
  auto& keyboard = finalcut::FKeyboard::getInstance();
  // A key or a click just handled may have ended a dialog's loop or the
  // program, which the loop sees only once this pass returns.
  const bool key_read = keyboard.getKeyPressedTime() != last_key_;
  last_key_ = keyboard.getKeyPressedTime();
  if (key_read || isQuit() || keyboard.hasDataInQueue() || eventInQueue() || ClosedWidgetsLeft()) return;
  // The terminal's cursor is the active window's. A closed dialog can
  // leave the library drawing it for another window, or not again until
  // the window changes, and the caret is gone; so the active window's
  // cursor is put on the terminal here.
  if (auto* win = dynamic_cast<finalcut::FWindow*>(finalcut::FWindow::getActiveWindow())) {
    if (!isActive(win->getVWin())) win->activateWindow();
    updateVTermCursor(win->getVWin());
  }
  // What changed since the loop last drew goes out before any wait. The
  // library draws and writes at most every 16.7 ms (more when writing is
  // slow) and leaves the rest for a later pass, which an idle loop does
  // not have: so the update is forced.
  forceTerminalUpdate();
  if (eventInQueue()) return;  // the window's activation, for this pass to deliver
  // Until a key comes, the next timer is due, a key begun (a lone Esc) is
  // to be decided, or a signal (a resize) comes; no time limit besides.
  const TimeValue now = finalcut::FObject::getCurrentTime();
  const bool timer_was_due = next_timer_ <= now;
  next_timer_ = TimeValue::max();
  if (const auto* timers = getTimerList())
    for (const auto& t : *timers) next_timer_ = std::min(next_timer_, t.timeout);
  TimeValue until = next_timer_;
  if (keyboard.getKeyBuffer()[0] != '\0')
    until = std::min(until, keyboard.getKeyPressedTime() +
                                std::chrono::microseconds(finalcut::FKeyboard::getKeypressTimeout()));
  // The terminal, and the mouse server on a Linux console, whose events
  // the library reads beside the keys.
  pollfd input[2] = {{finalcut::FTermios::getStdIn(), POLLIN, 0}, {-1, POLLIN, 0}};
  if (finalcut::FMouseControl::getInstance().isGpmMouseEnabled()) input[1].fd = gpm_fd;
  // The loop reads the terminal and runs the timers in a pass at most every
  // 5 ms. A key it has not read yet, or a timer due since the last wait
  // (which may have just ended a dialog's loop), means its next pass is
  // near: a nap of 1 ms, so that the loop neither spins nor sleeps on.
  if (timer_was_due || until <= now || ::poll(input, 2, 0) > 0) {
    ::poll(nullptr, 0, 1);
    return;
  }
  // A resize is a signal whose handler only sets a flag for the next pass:
  // blocked until the wait has begun, so that one coming after the loop
  // looked at the flag still ends the wait.
  sigset_t resize, before;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  ::pthread_sigmask(SIG_BLOCK, &resize, &before);
  if (!finalcut::FTerm::hasChangedTermSize()) {
    timespec timeout{};
    if (until != TimeValue::max()) {
      const auto left = std::chrono::ceil<std::chrono::microseconds>(until - now).count();
      timeout.tv_sec = static_cast<time_t>(left / 1000000);
      timeout.tv_nsec = static_cast<long>(left % 1000000 * 1000);
    }
    ::ppoll(input, 2, until == TimeValue::max() ? nullptr : &timeout, &before);
  } else {
    ::poll(nullptr, 0, 1);  // the loop's next pass takes the new size
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Desktop::Desktop(Application& app, StartState start, platform::DosFs& fs)
    : finalcut::FWidget(&app), app_(app), start_(std::move(start)), fs_(fs),
      status_({{"F2", "Save", FKey::F2}, {"F3", "Open", FKey::F3}, {"Alt-F3", "Close", FKey::Meta_f3},
               {"F5", "Zoom", FKey::F5}, {"F6", "Next", FKey::F6}, {"F10", "Menu", FKey::F10},
               {"", "", kCtrlF5}},
              *this, this) {
  clip_.set_undo_enabled(false);
  BuildMenus();
  clip_window_ = new EditorWindow("Clipboard", *this, this, &clip_);
  clip_window_->is_clipboard = true;
  clip_window_->on_close = [](EditorWindow* w) {
    w->hide();
    return false;
  };
  ready_ = true;
  adjustSize();
  clip_window_->hide();
}

void Desktop::adjustSize() {
  finalcut::FWidget::adjustSize();
  if (!ready_) return;
  status_.setGeometry(FPoint{1, static_cast<int>(getDesktopHeight()) - 1}, FSize{getDesktopWidth(), 1});
  if (clip_window_ && !clip_window_->isShown())
    clip_window_->setGeometry(DeskPos(), DeskSize());
}

void Desktop::Separator(finalcut::FMenu& menu) {
  auto item = std::make_unique<finalcut::FMenuItem>(&menu);
  item->setSeparator();
  items_.push_back(std::move(item));
}

finalcut::FMenuItem* Desktop::Item(finalcut::FMenu& menu, const std::string& text,
                                   const std::string& key, Cmd c, size_t width) {
  // The key name goes into the item's text, so that it reads as the
  // program names it ("Shift-Del", not the library's "Shift+Del").
  std::string label = text;
  if (!key.empty()) {
    size_t shown = static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) { return ch != '~'; }));
    label += std::string(width > shown ? width - shown : 1, ' ') + key;
  }
  auto item = std::make_unique<finalcut::FMenuItem>(Hot(label), &menu);
  item->addCallback("clicked", [this, c] { Command(c); });
  items_.push_back(std::move(item));
  return items_.back().get();
}

void Desktop::BuildMenus() {
  auto menu = [&](const std::string& title) -> finalcut::FMenu& {
    menus_.push_back(std::make_unique<finalcut::FMenu>(Hot(title), &menubar_));
    return *menus_.back();
  };
  auto& sys = menu("~\xE2\x89\xA1~");  // character 240 of the code page
  Item(sys, "~A~bout", "", Cmd::kAbout, 0);
  auto& file = menu("~F~ile");
  const size_t fw = 14;
  Item(file, "~O~pen...", "F3", Cmd::kOpen, fw);
  Item(file, "~N~ew", "", Cmd::kNew, fw);
  Item(file, "~S~ave", "F2", Cmd::kSave, fw);
  Item(file, "S~a~ve as...", "", Cmd::kSaveAs, fw);
  Separator(file);
  Item(file, "~C~hange dir...", "", Cmd::kChDir, fw);
  Item(file, "E~x~it", "Alt-X", Cmd::kQuit, fw);
  auto& edit = menu("~E~dit");
  const size_t ew = 17;
  Item(edit, "~U~ndo", "", Cmd::kUndo, ew);
  Separator(edit);
  Item(edit, "Cu~t~", "Shift-Del", Cmd::kCut, ew);
  Item(edit, "~C~opy", "Ctrl-Ins", Cmd::kCopy, ew);
  Item(edit, "~P~aste", "Shift-Ins", Cmd::kPaste, ew);
  Item(edit, "~S~how clipboard", "", Cmd::kShowClip, ew);
  Separator(edit);
  Item(edit, "~C~lear", "Ctrl-Del", Cmd::kClear, ew);
  auto& search = menu("~S~earch");
  Item(search, "~F~ind...", "", Cmd::kFind, 0);
  Item(search, "~R~eplace...", "", Cmd::kReplace, 0);
  Item(search, "~S~earch again", "", Cmd::kSearchAgain, 0);
  auto& win = menu("~W~indows");
  const size_t ww = 12;
  Item(win, "~S~ize/move", "Ctrl-F5", Cmd::kResize, ww);
  Item(win, "~Z~oom", "F5", Cmd::kZoom, ww);
  Item(win, "~T~ile", "", Cmd::kTile, ww);
  Item(win, "C~a~scade", "", Cmd::kCascade, ww);
  Item(win, "~N~ext", "F6", Cmd::kNext, ww);
  Item(win, "~P~revious", "Shift-F6", Cmd::kPrev, ww);
  Item(win, "~C~lose", "Alt-F3", Cmd::kClose, ww);
  Separator(win);
  Item(win, "Ca~l~culator", "", Cmd::kCalculator, ww);
}

bool Desktop::GlobalKey(FKey key) {
  switch (key) {
    case FKey::F2: Command(Cmd::kSave); return true;
    case FKey::F3: Command(Cmd::kOpen); return true;
    case FKey::Meta_f3:
    case FKey::F51: Command(Cmd::kClose); return true;  // Alt-F3 as terminfo names it
    case FKey::Meta_x: Command(Cmd::kQuit); return true;
    case FKey::F5: Command(Cmd::kZoom); return true;
    case FKey::F6: Command(Cmd::kNext); return true;
    case kShiftF6: Command(Cmd::kPrev); return true;
    case kCtrlF5: Command(Cmd::kResize); return true;
    case FKey::F10: {
      // What the menu bar does for its own F10: the first menu selected,
      // and the menu's keys from then on.
      finalcut::FAccelEvent accel(finalcut::Event::Accelerator, finalcut::FWidget::getFocusWidget());
      finalcut::FApplication::sendEvent(&menubar_, &accel);
      return true;
    }
    case FKey::Shift_del_char: Command(Cmd::kCut); return true;
    case FKey::Ctrl_insert: Command(Cmd::kCopy); return true;
    case FKey::Shift_insert: Command(Cmd::kPaste); return true;
    case FKey::Ctrl_del_char: Command(Cmd::kClear); return true;
    default: return false;
  }
}

bool Desktop::Step() {
  // A box shown from here runs the event loop again; those passes wait.
  if (in_step_) return false;
  if (status_.getTermY() != static_cast<int>(getDesktopHeight())) {  // known once the terminal is
    status_.setGeometry(FPoint{1, static_cast<int>(getDesktopHeight()) - 1}, FSize{getDesktopWidth(), 1});
    status_.show();
    status_.redraw();
  }
  EventStep step = StepEvent(start_);
  if (step.action == EventAction::kUnchanged && !about_queued_) return false;
  if (step.action == EventAction::kOpen) about_queued_ = false;  // the first event is the Open
  in_step_ = true;
  EditorWindow* w = Active();
  switch (step.action) {
    case EventAction::kOpen:
      Command(Cmd::kOpen);
      break;
    case EventAction::kLineDown:
      if (w) {
        w->buffer().Down();
        w->view().ShowCursorLine();
      }
      if (step.message_after) ShowStartMessage();
      break;
    case EventAction::kLineStart:
      ShowStartMessage();
      if (w) {
        w->buffer().Home();
        w->view().ShowCursorLine();
      }
      break;
    case EventAction::kUnchanged:
      if (about_queued_) {
        about_queued_ = false;
        if (start_.open_first.empty()) Command(Cmd::kAbout);
        else OpenFile(HostName(start_.open_first));
      }
      break;
  }
  in_step_ = false;
  return true;
}

EditorWindow* Desktop::Active() {
  auto* active = finalcut::FWindow::getActiveWindow();
  for (EditorWindow* w : windows_)
    if (w == active) return w;
  if (clip_window_ == active && clip_window_->isShown()) return clip_window_;
  return windows_.empty() ? nullptr : windows_.back();
}

std::vector<EditorWindow*> Desktop::Shown() {
  std::vector<EditorWindow*> out = windows_;
  if (clip_window_->isShown()) out.push_back(clip_window_);
  return out;
}

std::string Desktop::HostName(const std::string& name) const {
  // SPINAX passes DOS names; a name with a drive or '\' is resolved on the
  // program's drives, anything else is a host name.
  if (name.find('\\') == std::string::npos && !(name.size() >= 2 && name[1] == ':')) return name;
  std::string host;
  if (fs_.ToHostPath(name, true, &host) == platform::io::kOk) return host;
  return name;
}

std::string Desktop::Shown(const std::string& path) const {
  return platform::Utf8ToCp437(path);
}

EditorWindow* Desktop::OpenWindow(const std::string& path) {
  auto* w = new EditorWindow(path.empty() ? "Untitled" : Shown(std::filesystem::path(path).filename().string()),
                             *this, this, kDefaultCapacity);
  w->file = path;
  if (!path.empty()) {
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    std::string reason;
    FileResult r = exists ? w->buffer().Load(path, &reason) : FileResult::kOk;
    if (r != FileResult::kOk) {
      delete w;
      if (r == FileResult::kOutOfMemory) OutOfMemory();
      else Box(this, "Error", "Error reading file " + Shown(path) + ".\r" + reason + ".", BoxButtons::kOk);
      return nullptr;
    }
  }
  w->on_close = [this](EditorWindow* win) {
    if (!MayClose(win)) return false;
    windows_.erase(std::remove(windows_.begin(), windows_.end(), win), windows_.end());
    return true;
  };
  windows_.push_back(w);
  w->setGeometry(DeskPos(), DeskSize());
  w->show();
  w->activateDialog();
  w->view().setFocus();
  w->view().ShowCursorLine();
  redraw();
  return w;
}

void Desktop::OpenFile(const std::string& path) { OpenWindow(path); }

bool Desktop::Save(EditorWindow* w, bool ask_name) {
  if (!w || w->is_clipboard) return true;
  if (ask_name || w->file.empty()) {
    std::string name = RunFileDialog(this, "*.*", "Save file as", "O~K~", save_history_);
    if (name.empty()) return false;
    w->file = name;
    w->Retitle(Shown(std::filesystem::path(name).filename().string()));
  }
  std::string reason;
  FileResult r = w->buffer().Save(w->file, &reason);
  if (r == FileResult::kOk) return true;
  // The system's words for the fault on a line of their own.
  const char* what = r == FileResult::kCreateError ? "Error creating file " : "Error writing file ";
  Box(this, "Error", what + Shown(w->file) + ".\r" + reason + ".", BoxButtons::kOk);
  return false;
}

bool Desktop::MayClose(EditorWindow* w) {
  if (!w->buffer().modified()) return true;
  BoxAnswer a = w->file.empty()
      ? Box(this, "Information", "Save untitled file?", BoxButtons::kYesNoCancel)
      : Box(this, "Information", Shown(w->file) + " has been modified. Save?", BoxButtons::kYesNoCancel);
  if (a == BoxAnswer::kCancel) return false;
  if (a == BoxAnswer::kYes) return Save(w, false);
  return true;
}

void Desktop::Search(bool again) {
  EditorWindow* w = Active();
  if (!w) return;
  TextBuffer& b = w->buffer();
  if (!again) last_was_replace_ = false;
  int rows = static_cast<int>(DeskSize().getHeight());
  if (last_was_replace_) {
    auto prompt = [&] {
      w->view().ShowCursorLine();
      // Centred, or at the bottom of the desktop when it would cover the match.
      FSize d = DeskSize();
      int top = getTermY() + 1;  // first row below the menu bar
      int x = 1 + (static_cast<int>(d.getWidth()) - 40) / 2;
      int y = 1 + (rows - 7) / 2;
      int row = w->view().CursorRow() - top + 1;
      if (row >= y && row < y + 7) y = rows - 7 + 1;
      FPoint pos{x, y};
      BoxAnswer a = Box(this, "Information", "Replace this occurence?", BoxButtons::kYesNoCancel, &pos);
      return a == BoxAnswer::kYes ? ReplaceAnswer::kYes
             : a == BoxAnswer::kNo ? ReplaceAnswer::kNo : ReplaceAnswer::kCancel;
    };
    const std::string find = b.FromUtf8(search_.find), with = b.FromUtf8(search_.replace);
    int made = search_.prompt ? b.Replace(find, with, search_.options, search_.all, prompt)
                              : b.Replace(find, with, search_.options, search_.all);
    if (made < 0) Box(this, "Error", "Search string not found.", BoxButtons::kOk);
  } else if (!b.Find(b.FromUtf8(search_.find), search_.options)) {
    Box(this, "Error", "Search string not found.", BoxButtons::kOk);
  }
  w->view().ShowCursorLine();
}

void Desktop::Quit() {
  for (EditorWindow* e : std::vector<EditorWindow*>(windows_.rbegin(), windows_.rend()))
    if (!MayClose(e)) return;
  windows_.clear();
  app_.quit();
}

void Desktop::ShowClipboard() {
  clip_window_->show();
  clip_window_->activateDialog();
  clip_window_->view().setFocus();
  clip_window_->view().ShowCursorLine();
  redraw();
}

// The shown windows side by side in rows of about equal count, the last
// row perhaps shorter.
void Desktop::Tile(EditorWindow* w) {
  auto list = Shown();
  if (list.empty()) return;
  int n = static_cast<int>(list.size());
  int cols = static_cast<int>(std::ceil(std::sqrt(n))), rows = (n + cols - 1) / cols;
  FSize d = DeskSize();
  int W = static_cast<int>(d.getWidth()), H = static_cast<int>(d.getHeight());
  for (int i = 0; EditorWindow* e : list) {
    int r = i / cols, col = i % cols;
    int in_row = r == rows - 1 ? n - r * cols : cols;  // the last row may be shorter
    int x0 = col * W / in_row, x1 = (col + 1) * W / in_row;
    int y0 = r * H / rows, y1 = (r + 1) * H / rows;
    e->setGeometry(FPoint{1 + x0, 1 + y0}, FSize{static_cast<size_t>(x1 - x0), static_cast<size_t>(y1 - y0)});
    ++i;
  }
  for (EditorWindow* e : list) {
    e->activateDialog();
    e->redraw();
  }
  if (w) w->activateDialog();
  redraw();
}

void Desktop::Cascade() {
  auto list = Shown();
  FSize d = DeskSize();
  for (int i = 0; EditorWindow* e : list) {
    e->setGeometry(FPoint{1 + i, 1 + i},
                   FSize{d.getWidth() - static_cast<size_t>(i), d.getHeight() - static_cast<size_t>(i)});
    e->activateDialog();
    ++i;
  }
  if (!list.empty()) list.back()->view().setFocus();
  redraw();
}

void Desktop::StepWindow(EditorWindow* w, bool next) {
  auto list = Shown();
  if (list.size() < 2 || !w) return;
  auto it = std::find(list.begin(), list.end(), w);
  size_t i = static_cast<size_t>(it - list.begin());
  size_t j = next ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
  list[j]->activateDialog();
  list[j]->view().setFocus();
  redraw();
}

void Desktop::Command(Cmd c) {
  EditorWindow* w = Active();
  switch (c) {
    case Cmd::kAbout: RunAbout(this); break;
    case Cmd::kOpen:
      if (start_.parameter_mode) {
        OpenFile(HostName(start_.file));
      } else {
        std::string name = RunFileDialog(this, "*.TXT", "Open file", "~O~pen", open_history_);
        if (!name.empty()) OpenFile(name);
      }
      break;
    case Cmd::kNew: OpenWindow(""); break;
    case Cmd::kSave: Save(w, false); break;
    case Cmd::kSaveAs: Save(w, true); break;
    case Cmd::kChDir: RunChangeDirDialog(this, dir_history_); break;
    case Cmd::kQuit: Quit(); break;
    case Cmd::kUndo:
      if (w) { w->buffer().Undo(); w->view().ShowCursorLine(); }
      break;
    case Cmd::kCut:
      if (w && !w->is_clipboard) { w->buffer().Cut(clip_); w->view().ShowCursorLine(); clip_window_->view().redraw(); }
      break;
    case Cmd::kCopy:
      if (w && !w->is_clipboard) { w->buffer().Copy(clip_); clip_window_->view().redraw(); }
      break;
    case Cmd::kPaste:
      if (w && !w->is_clipboard) {
        if (!w->buffer().Paste(clip_) && clip_.Size() > 0) OutOfMemory();
        w->view().ShowCursorLine();
      }
      break;
    case Cmd::kClear:
      if (w) { w->buffer().Clear(); w->view().ShowCursorLine(); }
      break;
    case Cmd::kShowClip: ShowClipboard(); break;
    case Cmd::kFind:
      if (w && RunFindDialog(this, find_history_, search_)) Search(false);
      break;
    case Cmd::kReplace:
      if (w && RunReplaceDialog(this, find_history_, replace_history_, search_)) {
        last_was_replace_ = true;
        Search(true);
      }
      break;
    case Cmd::kSearchAgain:
      if (w && !search_.find.empty()) Search(true);
      break;
    case Cmd::kResize: if (w) w->StartMoveSize(); break;
    case Cmd::kZoom: if (w) w->zoomWindow(); break;
    case Cmd::kTile: Tile(w); break;
    case Cmd::kCascade: Cascade(); break;
    case Cmd::kNext:
    case Cmd::kPrev: StepWindow(w, c == Cmd::kNext); break;
    case Cmd::kClose: if (w) w->close(); break;
    case Cmd::kCalculator: RunCalculator(this, calc_); break;
  }
}

// SPINAX's text screen answers the palette questions, so the library
// takes it for a terminal of 256 colours and would draw in its theme for
// 16 and more. The editor keeps its picture there: the 8-colour theme, and
// every colour it names folded into the 8, as the library does on a
// terminal of 8 colours.
void KeepTextScreenColours() {
  constexpr int kColours = 8;
  if (finalcut::FTermcap::max_color <= kColours) return;
  finalcut::FTermcap::max_color = kColours;
  finalcut::FOptiAttr::getInstance().setMaxColor(kColours);
  finalcut::FWidget::setColorTheme<finalcut::default8ColorTheme>();
}

}  // namespace

int RunSpinaxed(int argc, char* argv[], const std::map<std::string, std::string>& env) {
  std::vector<std::string> args(argv + 1, argv + argc);
  StartState start = ReadCommandLine(args);
  // The installation's language: that of the text table beside the program.
  start.english = EnglishTextTableIn(platform::ProgramFileDirectory());
  platform::DosFs fs(env);
  // The library reads its own options from the command line; the
  // program's arguments are its business only. In an xterm the library
  // asks for the window's title and font and waits 150 ms for each answer,
  // which xterm does not give by default; the editor changes neither, so
  // there is nothing to ask. (Its detection of the terminal cannot be
  // switched off in this version: each run switches it on again, so its
  // 150 ms wait for an answerback most terminals never send stays.)
  char no_requests[] = "--no-terminal-data-request";
  char* fc_argv[] = {argv[0], no_requests, nullptr};
  int fc_argc = 2;
  Application app(fc_argc, fc_argv);
  const auto screen = env.find(platform::TextTerminal::kScreenVariable);
  app.on_text_screen = screen != env.end() && screen->second == platform::TextTerminal::kScreenName;
  Desktop desktop(app, start, fs);
  finalcut::FWidget::setMainWidget(&desktop);
  app.desktop = &desktop;
  desktop.show();
  int rc = app.exec();
  app.desktop = nullptr;
  return rc;
}

}  // namespace spx::spinaxed
