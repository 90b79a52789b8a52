// Every key and mouse click of the program: WaitKey with key scripts and
// idle dimming, the two line editors and the mouse hit tests.
#include <optional>

#include "base/text_utils.h"
#include "base/texts.h"
#include "ui/ui.h"

namespace spx::ui {

bool IsGermanLetter(uint8_t code) {
  switch (code) {
    case 129: case 132: case 142: case 148: case 153: case 154: case 225: return true;
    default: return false;
  }
}

void Ui::ReadMouse() { mouse_.Read(&mouse_buttons, &mouse_x, &mouse_y); }

platform::IoResult Ui::StartRecording(const std::string& name) {
  platform::IoResult r = machine_.files.Rewrite(record_file_, name, 1);
  if (!r.ok()) return r;
  const uint8_t signature[2] = {'Q', 'Z'};
  r = machine_.files.Write(record_file_, signature, 2);
  if (!r.ok()) {
    (void)machine_.files.Close(record_file_);  // recording has failed already
    return r;
  }
  recording_ = true;
  return platform::io::kOk;
}

platform::IoResult Ui::StartReplay(const std::string& name, int16_t delay_ms) {
  platform::DosFile f;
  platform::IoResult r = machine_.files.Reset(f, name, 1, platform::OpenMode::kRead);
  if (!r.ok()) return r;
  uint8_t signature[2] = {};
  r = machine_.files.Read(f, signature, 2);
  if (r.ok() && (signature[0] != 'Q' || signature[1] != 'Z')) r = platform::io::kReadError;
  if (!r.ok()) {
    (void)machine_.files.Close(f);  // read only
    return r;
  }
  replay_file_ = std::move(f);
  replaying_ = true;
  replay_delay_ms_ = delay_ms;
  return platform::io::kOk;
}

void Ui::CloseScripts() {
  // A script cut short by a failed close still holds the keys written.
  if (record_file_.is_open()) (void)machine_.files.Close(record_file_);
  if (replay_file_.is_open()) (void)machine_.files.Close(replay_file_);
}

void Ui::FlushKeyboard() {
  while (machine_.KeyWaiting()) machine_.ReadKey();
}

bool Ui::IdleLoop() {
  const int64_t idle_s = state_.BlankDelay;
  const uint32_t start_s = machine_.Ticks() / 18;
  bool dimmed = false;
  int dim_x = 0, dim_y = 0;
  for (;;) {
    ReadMouse();
    bool moved = false;
    if (dimmed) {
      moved = mouse_x != dim_x || mouse_y != dim_y;
    } else if (idle_s > 0 && start_s + idle_s <= machine_.Ticks() / 18) {
      dimmer_.SaveDacRegisters();
      dimmer_.ScaleDacRegisters(15);
      dimmed = true;
      dim_x = mouse_x;
      dim_y = mouse_y;
    }
    if (machine_.KeyWaiting() || mouse_buttons != 0 || (dimmed && moved)) return dimmed;
    machine_.Idle();
  }
}

std::optional<KeyEvent> Ui::WaitKeyOrMotion() {
  if (replaying_) return WaitKey(true);
  mouse_.Show();
  ReadMouse();
  const int x = mouse_x, y = mouse_y;
  while (!machine_.KeyWaiting() && mouse_buttons == 0) {
    machine_.Idle();
    ReadMouse();
    if (mouse_x != x || mouse_y != y) {
      mouse_.Hide();
      return std::nullopt;
    }
  }
  return WaitKey(true);
}

void Ui::Hand(uint8_t key) { key_ = key; }

KeyEvent Ui::WaitKey(bool wait_for_release) {
  zoom_answering_ = false;  // the windows after the key answer it
  if (replaying_) {
    uint8_t b = 0;
    if (machine_.files.Read(replay_file_, &b, 1) != platform::io::kOk || b == 26) {
      replaying_ = false;
      b = base::key::kEsc;
      (void)machine_.files.Close(replay_file_);  // read only
    }
    machine_.Delay(static_cast<uint32_t>(replay_delay_ms_ < 0 ? 0 : replay_delay_ms_));
    // A real key during a replay ends it through the quit question.
    if (machine_.KeyWaiting()) b = base::key::kEsc;
    Hand(b);
    return {b, mouse_x, mouse_y};
  }
  mouse_.Show();
  ReadMouse();
  if (mouse_buttons != 0) {
    if (wait_for_release) {
      while (mouse_buttons != 0) {
        machine_.Idle();
        ReadMouse();
      }
    } else {
      machine_.Delay(1);
    }
  }
  // After an Esc the keys typed ahead are not meant for what comes next.
  if (key_ == base::key::kEsc) FlushKeyboard();
  while (IdleLoop()) {
    // Woken from dimming: the waking key or click is not a command.
    mouse_buttons = 0;
    if (machine_.KeyWaiting()) machine_.ReadKey();
    dimmer_.ScaleDacRegisters(63);
    for (ReadMouse(); mouse_buttons != 0; ReadMouse()) machine_.Idle();
  }
  mouse_.Hide();
  uint8_t key = 0;
  if (machine_.KeyWaiting()) {
    key = platform::KeyCodeOf(machine_.ReadKey());
  } else {
    key = (mouse_buttons & 2) ? base::key::kEsc : base::key::kClick;
  }
  Hand(key);
  if (recording_) {
    if (machine_.files.Write(record_file_, &key, 1) != platform::io::kOk) {
      recording_ = false;
      (void)machine_.files.Close(record_file_);  // recording has failed already
    }
  }
  return {key, mouse_x, mouse_y};
}

uint8_t Ui::EditKey(std::string& line, int max_length, uint8_t key) {
  const uint8_t k = key == base::key::kClick ? MouseKeyBar(key) : key;
  if (k == base::key::kF1) {
    ShowInfoScreen();
    return k;
  }
  const int len = static_cast<int>(line.size());
  if (state_.CursorPos > len) state_.CursorPos = len;
  if ((k < 32 || k > 126) && !IsGermanLetter(k)) {
    switch (k) {
      case base::key::kBackspace:
        if (state_.CursorPos == 0) {
          ErrorBeep();
        } else {
          line.erase(static_cast<size_t>(state_.CursorPos - 1), 1);
          --state_.CursorPos;
        }
        break;
      case base::key::kEnter: break;
      case base::key::kEsc:
        line.clear();
        state_.CursorPos = 0;
        break;
      case base::key::kHome: state_.CursorPos = 0; break;
      case base::key::kEnd: state_.CursorPos = len; break;
      case base::key::kLeft:
        if (state_.CursorPos == 0) {
          ErrorBeep();
        } else {
          --state_.CursorPos;
        }
        break;
      case base::key::kRight:
        if (state_.CursorPos >= len) {
          ErrorBeep();
        } else {
          ++state_.CursorPos;
        }
        break;
      case base::key::kDel:
        if (state_.CursorPos < len) line.erase(static_cast<size_t>(state_.CursorPos), 1);
        break;
      default: ErrorBeep(); break;
    }
    return k;
  }
  if (len < max_length) {
    line.insert(line.begin() + state_.CursorPos, static_cast<char>(k));
    ++state_.CursorPos;
  } else {
    ErrorBeep();
  }
  return k;
}

bool EditLineKey(Ui& ui, std::string& text, size_t& cursor, uint8_t key) {
  switch (key) {
    case base::key::kBackspace:
      if (cursor == 0) ui.ErrorBeep();
      else text.erase(--cursor, 1);
      return true;
    case base::key::kDel:
      if (cursor < text.size()) text.erase(cursor, 1);
      return true;
    case base::key::kLeft:
      if (cursor == 0) ui.ErrorBeep();
      else --cursor;
      return true;
    case base::key::kRight:
      if (cursor >= text.size()) ui.ErrorBeep();
      else ++cursor;
      return true;
    default: return false;
  }
}

bool OverType(std::string& line, int max_length, uint8_t key, int& cursor, bool insert) {
  const char c = static_cast<char>(key);
  const int len = static_cast<int>(line.size());
  if (cursor < 1) cursor = 1;
  // A '?' is a placeholder that typing replaces even in insert mode.
  const bool at_placeholder = cursor <= len && line[static_cast<size_t>(cursor - 1)] == '?';
  if (insert && !at_placeholder) {
    if (len >= max_length) line.pop_back();
    const size_t at = static_cast<size_t>(cursor - 1);
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(at < line.size() ? at : line.size()), c);
  } else if (len < cursor && len < max_length) {
    line += c;
  } else if (cursor > max_length) {
    line[static_cast<size_t>(max_length - 1)] = c;
    return false;
  } else {
    line[static_cast<size_t>(cursor - 1)] = c;
  }
  ++cursor;
  return true;
}

void Ui::OverKey(std::string& line, int max_length, uint8_t key) {
  if (!OverType(line, max_length, key, state_.CursorPos, state_.InsertMode)) ErrorBeep();
}

void Ui::DrawCursor(int x, int y, int colour, int erase_colour, bool visible) {
  if (cursor_shown_) {
    g_.SetColor(erase_colour);
    g_.Line(cursor_x_, cursor_y_ + 10, cursor_x_ + 8, cursor_y_ + 10);
  }
  cursor_x_ = x;
  cursor_y_ = y;
  cursor_shown_ = visible;
  if (visible) {
    g_.SetColor(colour);
    g_.Line(x, y + 10, x + 8, y + 10);
  }
  g_.SetColor(colour::kBlack);
}

Window Ui::AskYesNo(int x, int y) {
  Window buttons(*this, x, y, x + 200, y + 30, true);
  if (!buttons.opened()) return buttons;
  DrawBevel(x + 10, y + 5, x + 90, y + 25, false);
  DrawBevel(x + 110, y + 5, x + 190, y + 25, false);
  g_.SetColor(colour::kYellow);
  g_.OutTextXY(x + 18, y + 12, texts_.Text(base::text::kYesNoButtons));
  g_.SetColor(colour::kBlack);
  return buttons;
}

uint8_t Ui::YesNoClick(int x, int y) const {
  if (!(mouse_y > y && mouse_y < y + 30)) return 0;
  if (mouse_x > x && mouse_x < x + 100) return 'Y';
  if (mouse_x > x + 100 && mouse_x < x + 200) return 'N';
  return 0;
}

uint8_t Ui::WaitAnswer(bool yes_no, int bx, int by, int tx1, int ty1, int tx2, const std::string& title,
                       int title_colour) {
  FlushKeyboard();
  std::optional<Window> buttons;
  if (yes_no) {
    buttons.emplace(AskYesNo(bx, by));
    if (!buttons->opened()) {
      ShowNoMemory();
      return 0;
    }
  }
  uint8_t answer = 0;
  while (answer == 0) {
    const KeyEvent e = WaitKey(true);
    answer = e.key;
    if (e.click()) {
      answer = MouseKeyBar(answer);
      if (answer != base::key::kF1 && answer != base::key::kEsc) answer = 0;
      if (answer == 0) {
        if (yes_no) {
          answer = YesNoClick(bx, by);
        } else if (mouse_x >= 201 && mouse_x <= 399 && mouse_y >= 201 && mouse_y <= 249) {
          answer = base::key::kEnter;
        }
      }
    }
    if (answer == base::key::kF1) {
      DrawTitle(tx1, ty1, tx2, title, false, title_colour);
      ShowInfoScreen();
      answer = 0;
      DrawTitle(tx1, ty1, tx2, title, true, title_colour);
    }
    if (answer == 0) ErrorBeep();
  }
  Hand(answer);
  return answer;
}

uint8_t Ui::MouseKeyBar(uint8_t key) {
  if (mouse_x < 592 || mouse_x > 615) return key;
  for (int k = 0; k < 8; ++k) {
    if (mouse_y >= 14 + 44 * k && mouse_y <= 32 + 44 * k) {
      Hand(static_cast<uint8_t>(base::key::kF1 + k));
      return key_;
    }
  }
  if (mouse_y >= 364 && mouse_y <= 382) {
    Hand(base::key::kEsc);
    return key_;
  }
  if (screens_.KeyBarOf(state_.ScreenMode).f9 && kF9Button.Contains(mouse_x, mouse_y)) {
    Hand(base::key::kF9);
    return key_;
  }
  return key;
}

uint8_t Ui::MouseScroll(uint8_t key) {
  if (mouse_x < 587 || mouse_x > 619) return key;
  if (mouse_y >= 424 && mouse_y <= 442) {
    Hand(base::key::kUp);
  } else if (mouse_y >= 450 && mouse_y <= 468) {
    Hand(base::key::kDown);
  } else {
    return key;
  }
  machine_.Delay(100);  // the repeat rate while the button is held
  return key_;
}

}  // namespace spx::ui
