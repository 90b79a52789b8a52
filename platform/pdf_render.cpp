#include "platform/pdf_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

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

constexpr double kPointsPerInch = 72.0;
constexpr double kA4Width = 210.0 / 25.4 * kPointsPerInch;
constexpr double kA4Height = 297.0 / 25.4 * kPointsPerInch;
constexpr double kLineWidth = 8.0 * kPointsPerInch;
constexpr double kFormHeight = 11.0 * kPointsPerInch;
constexpr double kLeftEdge = (kA4Width - kLineWidth) / 2;
constexpr double kTopEdge = (kA4Height - kFormHeight) / 2;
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

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Debian's fonts-dejavu-core. They are loaded through FreeType itself:
// cairo's font lookup through fontconfig loses memory on every print.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

FT_Library FreeType() {
  // One for the run: cairo keeps recently used fonts beyond a print, and
  // their faces must outlive them.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

class Font {
 public:
  explicit Font(bool bold) {
    FT_Face face = nullptr;
    if (FreeType() != nullptr &&
        FT_New_Face(FreeType(), bold ? kBoldFont : kRegularFont, 0, &face) == 0) {
      face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
      static const cairo_user_data_key_t kFaceKey{};
      // The FreeType face goes when cairo lets go of the font.
      if (cairo_font_face_set_user_data(face_, &kFaceKey, face, [](void* f) {
            FT_Done_Face(static_cast<FT_Face>(f));
          }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face_);
        FT_Done_Face(face);
        face_ = nullptr;
      }
    }
    // Without the Debian font, any monospaced font the machine has.
    if (face_ == nullptr) {
      face_ = cairo_toy_font_face_create("monospace", CAIRO_FONT_SLANT_NORMAL,
                                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
  }
  ~Font() { cairo_font_face_destroy(face_); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Width of a character at size 1, to stretch the font to the pitch.
  double Advance(cairo_t* cr) const {
    cairo_set_font_face(cr, face_);
    cairo_set_font_size(cr, 1.0);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "0", &e);
    return e.x_advance > 0 ? e.x_advance : 0.6;
  }
  cairo_font_face_t* face() const { return face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
};

void DrawRun(cairo_t* cr, const PrintRun& run, const Font& font, double advance) {
  cairo_set_font_face(cr, font.face());
  // The glyphs keep the height of pica type unless the lines are closer
  // than that; their width is the pitch.
  const double height = std::min(11.0, run.line_pitch * 0.92);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, run.char_pitch / advance, height);
  cairo_set_font_matrix(cr, &m);
  const double baseline = kTopEdge + run.top + run.line_pitch * 0.5 + height * 0.3;
  cairo_move_to(cr, kLeftEdge + run.x, baseline);
  cairo_show_text(cr, run.text.c_str());
}

}  // namespace

std::vector<PrintPage> LayOutPrint(const std::string& job, const PrinterSequences& sequences) {
  return Layout(sequences).Run(job);
}

std::optional<std::string> RenderPdf(const std::vector<PrintPage>& pages) {
  std::string pdf;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, kA4Width, kA4Height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "SPINAX");
  cairo_t* cr = cairo_create(surface);
  // Unhinted metrics keep every character exactly on its column.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  const Font regular(false), bold(true);
  const double advance_regular = regular.Advance(cr), advance_bold = bold.Advance(cr);

  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const PrintPage& page : pages) {
    for (const PrintRun& run : page.runs) {
      DrawRun(cr, run, run.bold ? bold : regular, run.bold ? advance_bold : advance_regular);
    }
    cairo_show_page(cr);
  }
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!drawn || !written) return std::nullopt;
  return pdf;
}

}  // namespace spx::platform
