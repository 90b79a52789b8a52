#include "platform/pdf_render.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/cp437.h"

namespace spx::platform {
namespace {

// The slots of PrinterSequences.
enum Slot : size_t {
  kReset,
  kNlqOn,
  kPica,
  kElite,
  kBoldOn,
  kBoldOff,
  kCondensedOn,
  kCondensedOff,
  kPageLength
};

constexpr int kDefaultLines = 66;
// Positions are sums of pitches; this much is still "on the line".
constexpr double kSlack = 0.01;

struct Style {
  bool bold = false;
  bool elite = false;
  bool condensed = false;
  int lines_per_page = kDefaultLines;

  double CharPitch() const {
    // Condensed pica is 17.16 characters per inch, condensed elite 20.
    const double cpi = condensed ? (elite ? 20.0 : 17.16) : (elite ? 12.0 : 10.0);
    return kPointsPerInch / cpi;
  }
  double LinePitch() const { return kFormHeight / lines_per_page; }
};

class Layout {
 public:
  explicit Layout(const PrinterSequences& sequences) {
    for (size_t slot = 0; slot < sequences.size(); ++slot) {
      if (!sequences[slot].empty()) by_length_.emplace_back(sequences[slot], slot);
    }
    // The longest first, so that a sequence that begins another does not
    // take its bytes.
    std::stable_sort(by_length_.begin(), by_length_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    pages_.emplace_back();
  }

  std::vector<PrintPage> Run(const std::string& job) {
    size_t i = 0;
    while (i < job.size()) i = Step(job, i);
    EndRun();
    // A last form feed leaves a page nothing went onto; paper that was
    // never printed on is not a page.
    if (pages_.size() > 1 && fresh_) pages_.pop_back();
    return std::move(pages_);
  }

 private:
  // Handles the byte (or sequence) at i; returns where the next begins.
  size_t Step(const std::string& job, size_t i) {
    for (const auto& [bytes, slot] : by_length_) {
      if (job.compare(i, bytes.size(), bytes) != 0) continue;
      i += bytes.size();
      if (slot == kPageLength) {
        if (i >= job.size()) return i;
        const auto lines = static_cast<uint8_t>(job[i]);
        if (lines > 0) {
          EndRun();
          style_.lines_per_page = lines;
        }
        return i + 1;
      }
      Obey(slot);
      return i;
    }
    const auto c = static_cast<uint8_t>(job[i]);
    switch (c) {
      case '\r':
        EndRun();
        x_ = 0;
        return i + 1;
      case '\n':
        LineFeed();
        return i + 1;
      case '\f':
        FormFeed();
        return i + 1;
      case 0x1B:
        // An unknown escape: its command byte goes with it.
        return i + 1 < job.size() && static_cast<uint8_t>(job[i + 1]) >= 0x20 ? i + 2 : i + 1;
      default:
        if (c < 0x20) return i + 1;
        Print(c);
        return i + 1;
    }
  }

  void Obey(size_t slot) {
    EndRun();  // a run is of one style
    switch (slot) {
      case kReset: style_ = Style{}; break;
      case kPica: style_.elite = false; break;
      case kElite: style_.elite = true; break;
      case kBoldOn: style_.bold = true; break;
      case kBoldOff: style_.bold = false; break;
      case kCondensedOn: style_.condensed = true; break;
      case kCondensedOff: style_.condensed = false; break;
      default: break;  // near letter quality looks the same in a PDF
    }
  }

  void Print(uint8_t c) {
    const double pitch = style_.CharPitch();
    // The printer's line is full: it prints it and goes on on the next.
    if (x_ + pitch > kLineWidth + kSlack) LineFeed();
    if (run_text_.empty()) {
      run_ = PrintRun{x_, y_, style_.LinePitch(), pitch, style_.bold, {}};
    }
    run_text_.push_back(static_cast<char>(c));
    x_ += pitch;
    fresh_ = overflowed_ = false;
  }

  void LineFeed() {
    EndRun();
    x_ = 0;
    y_ += style_.LinePitch();
    fresh_ = overflowed_ = false;
    // Past the end of the form the paper moves on to the next page.
    if (y_ + style_.LinePitch() > kFormHeight + kSlack) {
      NewPage();
      overflowed_ = true;
    }
  }

  void FormFeed() {
    EndRun();
    // A page just begun by running off the last one is already at the
    // top of the form.
    if (overflowed_) {
      overflowed_ = false;
      return;
    }
    NewPage();
  }

  void NewPage() {
    EndRun();
    pages_.emplace_back();
    x_ = 0;
    y_ = 0;
    fresh_ = true;
  }

  void EndRun() {
    if (run_text_.empty()) return;
    run_.text = Cp437ToUtf8(run_text_);
    pages_.back().runs.push_back(std::move(run_));
    run_ = PrintRun{};
    run_text_.clear();
  }

  std::vector<std::pair<std::string, size_t>> by_length_;
  std::vector<PrintPage> pages_;
  Style style_;
  double x_ = 0;
  double y_ = 0;
  bool fresh_ = false;       // a page after the first that holds nothing yet
  bool overflowed_ = false;  // ... and that the last line feed began
  PrintRun run_;
  std::string run_text_;  // CP437 of the run being collected
};

}  // namespace

std::vector<PrintPage> LayOutPrint(const std::string& job, const PrinterSequences& sequences) {
  return Layout(sequences).Run(job);
}

}  // namespace spx::platform
