#include "platform/print/print_parts.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace spx::platform {
namespace {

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

// The document ended: the PDF when both the drawing and the surface's
// writing went well, nothing otherwise. The surface writes its last bytes
// to `pdf` as it finishes, so the string is taken only after that.
std::optional<std::string> FinishedPdf(cairo_t* cr, cairo_surface_t* surface, std::string& pdf) {
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!drawn || !written) return std::nullopt;
  return std::move(pdf);
}

void SetColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

std::optional<std::string> CairoPdf(const std::vector<PrintPage>& pages) {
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
  return FinishedPdf(cr, surface, pdf);
}

std::optional<std::string> CairoDrawing(const std::vector<DrawnPage>& pages) {
  if (pages.empty()) return std::nullopt;
  std::string pdf;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, pages[0].width, pages[0].height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "SPINAX");
  cairo_t* cr = cairo_create(surface);
  const Font regular(false), bold(true);
  for (const DrawnPage& page : pages) {
    cairo_pdf_surface_set_size(surface, page.width, page.height);
    cairo_set_line_width(cr, 0.5);
    for (const DrawnBox& b : page.boxes) {
      SetColour(cr, b.rgb);
      cairo_rectangle(cr, b.x, b.y, b.width, b.height);
      if (b.filled) {
        cairo_fill(cr);
      } else {
        cairo_stroke(cr);
      }
    }
    for (const DrawnText& t : page.texts) {
      SetColour(cr, t.rgb);
      const Font& font = t.bold ? bold : regular;
      cairo_set_font_face(cr, font.face());
      cairo_set_font_size(cr, t.size);
      cairo_move_to(cr, t.x, t.y);
      cairo_show_text(cr, t.text.c_str());
    }
    cairo_show_page(cr);
  }
  return FinishedPdf(cr, surface, pdf);
}

}  // namespace spx::platform
