// Pop-up windows, the drawing primitives of every screen, notices and the
// F1 window.
#include <cstdlib>
#include <exception>

#include "base/text_utils.h"
#include "base/texts.h"
#include "ui/dialog_frame.h"
#include "ui/frames.h"
#include "ui/ui.h"

namespace spx::ui {

std::string PrinterClassText(int printer_class) {
  static const char* const kTexts[] = {"bereit",   "nicht erkennbar", "nicht angeschlossen",
                                       "ausgeschaltet", "Off Line", "Papiermangel", "Puffer voll"};
  return printer_class >= 0 && printer_class <= 6 ? kTexts[printer_class] : "";
}

std::string IoErrorText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "File access denied";
    case 101: return "Disk full";
    case 150: return "Disk is write protected";
    case 151: return "Unknown Unit";
    case 152: return "Drive not ready";
    default: return "Unknown error";
  }
}

Ui::Ui(platform::Machine& machine, Graphics& g, const base::TextTable& texts, base::ScreenState& state,
       MouseService& mouse)
    : machine_(machine), g_(g), texts_(texts), state_(state), mouse_(mouse), dimmer_(g) {
  // The toolkit's own screen: the family pick list (F1 alone).
  screens_.Declare({.screen = base::Screen::kFamilyList});
}

int Ui::CentreX(int left, int right, const std::string& text) const {
  return left + (right - left) / 2 - g_.TextWidth(text) / 2;
}

int Ui::OpenWindow(int x1, int y1, int x2, int y2, bool shadow) {
  const int w = shadow ? 9 : 0;
  // No dialog nests deeper than eight; a ninth is refused like a lack of memory.
  if (depth() >= kMaxWindows) return kNoMemory;
  const uint32_t size = Graphics::ImageSize(x1, y1, x2 + w, y2 + w);
  if (size == 0 || machine_.heap.MaxAvail() < size) return kNoMemory;
  auto block = platform::Block::Allocate(machine_.heap, size);
  if (!block) return kNoMemory;
  g_.GetImage(x1, y1, x2 + w, y2 + w, block->data());
  stack_.push_back(std::move(*block));
  if (!state_.ZoomWindows) {
    DrawPanel(x1, y1, x2, y2, shadow);
    return 0;
  }
  // The 21 panels within what is left of kZoomMs for this answer, each
  // shown at its moment when the display is ready for it; one that would
  // come late is drawn but not waited for. The last one shows with what
  // the window draws in it.
  const uint64_t start = machine_.Milliseconds();
  if (!zoom_answering_ || start >= zoom_end_ + kZoomMs) zoom_start_ = start;
  zoom_answering_ = true;
  const uint64_t budget_end = zoom_start_ + kZoomMs;
  const uint64_t span = budget_end > start ? budget_end - start : 0;
  for (int n = 20; n >= 0; --n) {
    const int dx = ((x2 - x1) / 2 * n) / 20, dy = ((y2 - y1) / 2 * n) / 20;
    DrawPanel(x1 + dx, y1 + dy, x2 - dx, y2 - dy, shadow);
    if (n == 0) break;
    const uint64_t due = start + span * static_cast<uint64_t>(21 - n) / 21;
    const uint64_t now = machine_.Milliseconds();
    if (now < due) machine_.Delay(static_cast<uint32_t>(due - now));  // shows the frame
  }
  zoom_end_ = machine_.Milliseconds();
  return 0;
}

Window::Window(Ui& ui, int x1, int y1, int x2, int y2, bool shadow)
    : ui_(&ui),
      x_(x1),
      y_(y1),
      open_(ui.OpenWindow(x1, y1, x2, y2, shadow) == 0),
      exceptions_at_open_(std::uncaught_exceptions()) {}

Window::Window(Window&& other) noexcept
    : ui_(other.ui_), x_(other.x_), y_(other.y_), open_(other.open_),
      exceptions_at_open_(other.exceptions_at_open_) {
  other.open_ = false;
}

Window::~Window() {
  if (!open_) return;
  if (std::uncaught_exceptions() > exceptions_at_open_) {
    ui_->DropWindow();
  } else {
    Close();
  }
}

void Window::Close() {
  if (!open_) return;
  open_ = false;
  (void)ui_->CloseWindow(x_, y_);
}

void Ui::DropWindow() {
  if (!stack_.empty()) stack_.pop_back();
}

int Ui::CloseWindow(int x, int y) {
  if (stack_.empty()) return kNoMemory;
  g_.PutImage(x, y, stack_.back().data(), kCopyPut);
  stack_.pop_back();
  return 0;
}

void Ui::DrawPanel(int x1, int y1, int x2, int y2, bool shadow) {
  ui::DrawPanel(g_, x1, y1, x2, y2, shadow);
}

void Ui::DrawBevel(int x1, int y1, int x2, int y2, bool pressed) {
  ui::DrawBevel(g_, x1, y1, x2, y2, pressed);
}

void Ui::DrawTitle(int x1, int y1, int x2, const std::string& text, bool active, int colour) {
  if (text.empty()) return;
  g_.SetFillStyle(1, active ? colour : colour::kLightGrey);
  g_.Bar(x1 + 2, y1 + 2, x2 - 2, y1 + 22);
  g_.SetColor(active ? colour::kWhite : colour);
  g_.OutTextXY(CentreX(x1, x2, text), y1 + 10, text);
  g_.SetColor(colour::kBlack);
}

void Ui::ShowError(const std::string& text) {
  DialogFrame window(*this, {.window = kMessageWindow});
  if (!window.opened()) return;
  g_.SetColor(colour::kLightRed);
  g_.OutTextXY(210, 220, base::Center(text, 22));
  Tone(1000, 100);
  machine_.Delay(3000);
  window.Close();
  g_.SetColor(colour::kBlack);
}

void Ui::ShowNotice(const std::string& text) {
  const DialogFrame window(*this, {.window = kTitledMessageWindow,
                                   .title = texts_.Text(base::text::kNoteTitle),
                                   .title_colour = colour::kLightRed});
  if (!window.opened()) return;
  g_.SetColor(colour::kBlack);
  g_.OutTextXY(208, 220, base::Center(text, 23));
  Tone(1000, 100);
  machine_.Delay(2000);
}

void Ui::ShowNoMemory() {
  g_.SetColor(colour::kLightRed);
  g_.OutTextXY(572, 413, texts_.Text(base::text::kRamFull));
  Tone(1500, 100);
  machine_.Delay(2000);
  g_.SetColor(colour::kBlack);
  ShowKeyBar(false);
}

void Ui::ShowInfoScreen() {
  const DialogFrame window(*this, {.window = {470, 310, 630, 440}, .title = texts_.Text(base::text::kHelpTitle)});
  if (!window.opened()) return;
  g_.SetColor(colour::kBlack);
  const int page = screens_.HelpPageOf(state_.ScreenMode);
  const int mode = page >= 0 && page <= base::text_layout::kAllHelpEntries - 1 ? page : 0;
  const ScreenDeclaration* screen = screens_.Find(state_.ScreenMode);
  const bool names_printer = screen != nullptr && screen->help_names_printer;
  for (int i = 0; i < 5; ++i) {
    std::string line = texts_.ContextHelp(mode, i);
    if (i == 1 && names_printer) line = facts_ != nullptr ? facts_->PrinterName() : "";
    g_.OutTextXY(480, 340 + 20 * i, base::Center(line, 18));
  }
  if (WaitKey(true).key == base::key::kF1) {
    // The product page.
    g_.SetFillStyle(1, colour::kLightGreen);
    g_.Bar(472, 312, 628, 438);
    g_.SetColor(colour::kBlack);
    const std::array<std::string, 6> lines =
        facts_ != nullptr ? facts_->ProductPage() : std::array<std::string, 6>{};
    for (size_t i = 0; i < lines.size(); ++i) g_.OutTextXY(480, 325 + 20 * static_cast<int>(i), lines[i]);
    (void)WaitKey(true);  // any key closes the page
  }
  // The window's keys were its own: none is handed on.
  Hand(0);
}

int Ui::PrinterStatus(int port) {
  const int c = PrinterClass(machine_.PrinterStatusByte(port));
  printer_status_text = PrinterClassText(c);
  return c;
}

}  // namespace spx::ui
