// The flowering chart: no browse key; the list screen's F9, printed on
// the print's printer.
#include <memory>

#include "bloom/bloom_screens.h"
#include "bloom/flowering_chart.h"
#include "ui/seam.h"

namespace spx::bloom {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto chart = std::make_shared<FloweringChart>(ChartContext{s.ui, s.state, s.list_file, s.info, s.config});
  seam.Offer<void()>("bloom.chart", [chart] { chart->Show(); });
  seam.Use("print.draws", chart->printing.draws);
  seam.Use("print.text", chart->printing.print_text);
  seam.Use("print.drawing", chart->printing.print_drawing);

  seam.DeclareScreen(
      {.screen = screen::kFloweringChart, .key_bar = [] { return ui::KeyBarRow{.label_set = 5, .buttons = 2}; }});
}

}  // namespace spx::bloom
