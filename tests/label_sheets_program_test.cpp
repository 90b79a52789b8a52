// The labels of the real program on label sheets, printed to a PDF and read
// back with poppler's pdftotext -bbox: on each sheet every label's words
// lie inside its cell, none overlap, each page holds as many labels as the
// sheet has cells (the first from the position asked for), the type is 10
// points or more on 70 x 37 mm and a long name is set smaller, not cut
// off; the choice is kept in the installation; the test sheet outlines
// the cells.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "print/label_sheets.h"
#include "store/plant_record.h"
#include "tests/printer_test_support.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

struct Word {
  double x1, y1, x2, y2;
  std::string text;
};
using Page = std::vector<Word>;

// The number in `attribute="..."` of the tag at `tag`.
double Attribute(const std::string& html, size_t tag, const std::string& attribute) {
  const size_t at = html.find(attribute + "=\"", tag);
  return at == std::string::npos ? -1 : std::stod(html.substr(at + attribute.size() + 2));
}

// pdftotext -bbox: <page ...> and <word xMin=.. yMin=.. xMax=.. yMax=..>text</word>.
std::vector<Page> WordsOf(const std::string& pdf) {
  const std::string html = Capture("pdftotext -bbox " + Quoted(pdf) + " - 2>/dev/null");
  std::vector<Page> pages;
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 6, "<page ") == 0) {
      pages.emplace_back();
    } else if (html.compare(at, 6, "<word ") == 0 && !pages.empty()) {
      const size_t text = html.find('>', at) + 1, end = html.find("</word>", text);
      pages.back().push_back({Attribute(html, at, "xMin"), Attribute(html, at, "yMin"), Attribute(html, at, "xMax"),
                              Attribute(html, at, "yMax"), html.substr(text, end - text)});
    }
  }
  return pages;
}

// The cell (0-based) a word lies wholly inside, or -1.
int CellOf(const print::LabelSheet& s, const Word& w) {
  for (int cell = 0; cell < s.labels(); ++cell) {
    const double x = s.left + (cell % s.columns) * s.pitch_x, y = s.top + (cell / s.columns) * s.pitch_y;
    if (w.x1 >= x && w.x2 <= x + s.label_width && w.y1 >= y && w.y2 <= y + s.label_height) return cell;
  }
  return -1;
}

// The outlines drawn on page 1 (pdftocairo's SVG strokes them, the type
// it fills).
int OutlinesOnFirstPage(const std::string& pdf) {
  const std::string svg = Capture("pdftocairo -svg -f 1 -l 1 " + Quoted(pdf) + " - 2>/dev/null");
  int n = 0;
  for (size_t at = svg.find("stroke-width:"); at != std::string::npos; at = svg.find("stroke-width:", at + 1)) ++n;
  return n;
}

bool Overlap(const Word& a, const Word& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; }

// A species name of the longest a record holds, to be set smaller.
const char kLongSpecies[] = "pseudoperbellavarsublanat";

// Every plant of the sample marked (62), the labels' format, the sheet
// question: `down` times Down from the choice proposed (A4 3 x 8 the
// first time), the first label typed, Enter; then the
// page prompt.
std::string LabelKeys(int down, const std::string& first, const std::string& at_prompt = "Enter\n") {
  std::string keys = "Enter\nF4\nF2\nRight\nEnter\ntext j\n";
  for (int i = 0; i < down; ++i) keys += "Down\n";
  if (!first.empty()) keys += "text " + first + "\n";
  return keys + "Enter\n" + at_prompt;
}

TEST(LabelSheetsProgram, EveryLabelInItsCellNoneOverlappingTheRightCountAPage) {
  if (!HavePdfTools()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  struct Case {
    const char* what;
    print::LabelLayout layout;
    std::string first;
    std::vector<size_t> per_page;  // labels on each page, 62 in all
    double width_mm, height_mm;    // of a label, against the PDF's page
  } cases[] = {
      {"A4 3 x 8", print::LabelLayout::kA4_3x8, "", {24, 24, 14}, 70, 37},
      {"A4 3 x 8 from label 5", print::LabelLayout::kA4_3x8, "5", {20, 24, 18}, 70, 37},
      {"A4 2 x 7", print::LabelLayout::kA4_2x7, "", {14, 14, 14, 14, 6}, 99.1, 38.1},
      {"A4 3 x 7 from label 21", print::LabelLayout::kA4_3x7, "21", {1, 21, 21, 19}, 70, 42.3},
      {"Letter 3 x 10", print::LabelLayout::kLetter_3x10, "", {30, 30, 2}, 66.675, 25.4},
  };
  for (const Case& c : cases) {
    Installation inst;
    // The first plant gets a species as long as a record holds.
    std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    store::PlantRecord first = store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()));
    first.SPEC = kLongSpecies;
    const auto bytes = first.Bytes();
    dat.replace(0, bytes.size(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    inst.drive_c().Write("SPINDEX/spinax.DAT", dat);

    const std::string pdf = inst.Path("labels.pdf");
    const RunResult r = inst.Run("spinax.EXE", {}, LabelKeys(static_cast<int>(c.layout) - 1, c.first),
                                 {{"SPINAX_PRINTER", "pdf:" + pdf}});
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    const print::LabelSheet& s = print::SheetOf(c.layout);
    EXPECT_NEAR(s.label_width, c.width_mm / 25.4 * 72, 0.01) << c.what;
    EXPECT_NEAR(s.label_height, c.height_mm / 25.4 * 72, 0.01) << c.what;
    const std::vector<Page> pages = WordsOf(pdf);
    ASSERT_EQ(pages.size(), c.per_page.size()) << c.what;
    size_t labels = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      std::map<int, std::vector<Word>> cells;
      for (const Word& w : pages[p]) {
        const int cell = CellOf(s, w);
        EXPECT_GE(cell, 0) << c.what << ": \"" << w.text << "\" on page " << p + 1 << " leaves its cell";
        cells[cell].push_back(w);
        if (c.layout == print::LabelLayout::kA4_3x8) {
          // Type of 10 points stands about 11.6 high in pdftotext's boxes.
          EXPECT_GE(w.y2 - w.y1, 11.5) << c.what << ": \"" << w.text << "\" is set below 10 points";
        }
      }
      for (size_t i = 0; i < pages[p].size(); ++i)
        for (size_t j = i + 1; j < pages[p].size(); ++j)
          EXPECT_FALSE(Overlap(pages[p][i], pages[p][j]))
              << c.what << ": \"" << pages[p][i].text << "\" and \"" << pages[p][j].text << "\" overlap";
      EXPECT_EQ(cells.size(), c.per_page[p]) << c.what << " page " << p + 1;
      // The first page begins at the position asked for, the others at 1.
      const int from = p == 0 && !c.first.empty() ? std::stoi(c.first) - 1 : 0;
      if (!cells.empty()) {
        EXPECT_EQ(cells.begin()->first, from) << c.what << " page " << p + 1;
      }
      // Number, genus and species: three words a label.
      for (const auto& [cell, words] : cells) EXPECT_EQ(words.size(), 3u) << c.what << " cell " << cell;
      labels += cells.size();
    }
    EXPECT_EQ(labels, 62u) << c.what;
    EXPECT_EQ(OutlinesOnFirstPage(pdf), 0) << c.what << ": cut marks that were not asked for";
    // The long species whole, in its cell, the first label.
    ASSERT_FALSE(pages.empty());
    bool whole = false;
    for (const Word& w : pages[0]) whole |= w.text == kLongSpecies;
    EXPECT_TRUE(whole) << c.what;
  }
}

TEST(LabelSheetsProgram, TheChoiceIsKeptAndTheTestSheetOutlinesTheCells) {
  if (!HavePdfTools()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  Installation inst;
  const std::string pdf = inst.Path("labels.pdf");
  const std::map<std::string, std::string> env = {{"SPINAX_PRINTER", "pdf:" + pdf}};
  // Letter 3 x 10 with cut marks (F2) chosen once ...
  ASSERT_EQ(inst.Run("spinax.EXE", {}, "Enter\nF4\nF2\nRight\nEnter\ntext j\nDown*3\nF2\nEnter\nEnter\n", env).exit_code, 99);
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.ETI"));
  EXPECT_EQ(OutlinesOnFirstPage(pdf), 30);
  // ... is proposed the next time: Enter alone prints on it again.
  std::remove(pdf.c_str());
  ASSERT_EQ(inst.Run("spinax.EXE", {}, LabelKeys(0, ""), env).exit_code, 99);
  EXPECT_EQ(WordsOf(pdf).size(), 3u);
  EXPECT_EQ(PdfPageCount(pdf), 3);
  EXPECT_NE(Capture("pdfinfo " + Quoted(pdf)).find("612 x 792 pts (letter)"), std::string::npos);
  EXPECT_EQ(OutlinesOnFirstPage(pdf), 30);
  // T at the prompt prints the test sheet: each cell its position, and no
  // label; Esc then ends the print.
  std::remove(pdf.c_str());
  ASSERT_EQ(inst.Run("spinax.EXE", {}, LabelKeys(0, "", "text T\nEsc\n"), env).exit_code, 99);
  const std::vector<Page> test = WordsOf(pdf);
  ASSERT_EQ(test.size(), 1u);
  ASSERT_EQ(test[0].size(), 30u);
  const print::LabelSheet& s = print::SheetOf(print::LabelLayout::kLetter_3x10);
  for (const Word& w : test[0]) EXPECT_EQ(CellOf(s, w) + 1, std::stoi(w.text)) << w.text;
  EXPECT_EQ(OutlinesOnFirstPage(pdf), 30);
}

}  // namespace
}  // namespace spx::testing
