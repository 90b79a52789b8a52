#include "print/printer_guard.h"

#include "base/text_utils.h"
#include "base/texts.h"
#include "print/print_texts.h"
#include "ui/dialog_frame.h"

namespace spx::print {
namespace {

namespace colour = ui::colour;

constexpr int kReady = 0, kOffLine = 4, kBufferFull = 6;
constexpr int kPolls = 10;
constexpr uint32_t kPollMs = 20;

}  // namespace

// Also on the way out of a fatal stop: no window then, only the job ended.
PrinterGuard::~PrinterGuard() {
  if (job_) (void)printer_.EndJob(true);  // abandoned: nothing to report
}

int PrinterGuard::StatusClass() { return ui::PrinterClass(printer_.StatusByte()); }

bool PrinterGuard::Wait(bool force) {
  int state = StatusClass();
  if (!force) {
    // A full buffer empties by itself: only the other states ask the user.
    for (int poll = 1; poll < kPolls && state != kReady && state != kBufferFull; ++poll) {
      ui_.machine().Delay(kPollMs);
      state = StatusClass();
    }
    if (state == kReady || state == kBufferFull) return true;
  }
  if (state == kReady) state = kOffLine;  // ready, and yet the print did not arrive
  ui_.Tone(1000, 100);
  const base::TextTable& t = ui_.texts();
  ui::DialogFrame window(ui_, {.window = ui::kTitledMessageWindow,
                               .title = t.Text(base::text::kNoteTitle),
                               .title_colour = colour::kLightRed});
  // Without the window no key could end the wait: the print is given up.
  if (!window.opened()) return false;
  ui::Graphics& g = ui_.g();
  g.SetColor(colour::kBlack);
  g.OutTextXY(270, 210, t.Text(text::kPrinter));
  g.OutTextXY(210, 230, base::Center(t.Text(text::PrinterState(state)), 23));
  const uint8_t answer = window.WaitAnyKey();
  window.Close();
  return answer != base::key::kEsc;
}

bool PrinterGuard::WaitUntilReady() {
  while (StatusClass() != kReady)
    if (!Wait(false)) return false;
  return true;
}

bool PrinterGuard::BeginJob(const platform::PrinterSequences& sequences) {
  while (!printer_.BeginJob(sequences))
    if (!Wait(true)) return false;
  job_ = true;
  sequences_ = sequences;
  sent_.clear();
  return true;
}

bool PrinterGuard::Write(const std::string& text) {
  if (text.empty()) return true;
  const bool written = printer_.Write(text);
  if (written) sent_ += text;
  if (written && StatusClass() == kReady) return true;
  do {
    if (!Wait(false)) {
      EndJob(true);
      return false;
    }
  } while (StatusClass() != kReady);
  return true;
}

bool PrinterGuard::EndJob(bool abandoned) {
  if (!job_) return false;
  job_ = false;
  bool arrived = printer_.EndJob(abandoned);
  // What the collector gave up on is not urged on them again. A job begun
  // anew that does not take the whole print stays unsent: the next one
  // begins from nothing.
  while (!arrived && !abandoned && Wait(true))
    arrived = printer_.BeginJob(sequences_) && printer_.Write(sent_) && printer_.EndJob(false);
  sent_.clear();
  if (!arrived) return false;
  const std::string notice = printer_.LastJobNotice();
  if (!notice.empty()) ui_.ShowNotice(notice);
  return true;
}

bool PrinterGuard::PrintDrawing(const std::vector<platform::DrawnPage>& pages) {
  if (!WaitUntilReady()) return false;
  bool arrived = printer_.PrintDrawing(pages);
  while (!arrived && Wait(true)) arrived = printer_.PrintDrawing(pages);
  if (!arrived) return false;
  const std::string notice = printer_.LastJobNotice();
  if (!notice.empty()) ui_.ShowNotice(notice);
  return true;
}

}  // namespace spx::print
