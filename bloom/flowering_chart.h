// The list screen's F9: a chart of what the marked plants flowered when,
// months across and years down from 1990 to today's year, each month a
// colour of the screen by how many flowered then, with a legend and the
// busiest month, and below it the plants that flowered in today's month
// in earlier years. F2 prints it; Esc goes back to the list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "bloom/bloom_chart.h"
#include "platform/drawing.h"
#include "platform/printer.h"
#include "store/info_files.h"
#include "store/list_file.h"
#include "ui/hook.h"
#include "ui/ui.h"

namespace spx::bloom {

struct ChartContext {
  ui::Ui& ui;
  base::State& state;
  store::ListFile& list;  // the open list, its marked entries are charted
  store::InfoFiles& info;
  const base::ConfigRecord& config;  // the printer's sequences and margin
};

// The printer as the chart prints on it, the print's hooks: whether it
// renders drawn pages, and each way of printing with the waits for a
// printer that is not ready. An empty `draws` refuses F2.
struct ChartPrinting {
  ui::Hook<bool()> draws;
  ui::Hook<void(const platform::PrinterSequences&, const std::string& bytes)> print_text;
  ui::Hook<void(const std::vector<platform::DrawnPage>&)> print_drawing;
};

class FloweringChart {
 public:
  explicit FloweringChart(ChartContext context) : c_(context) {}

  // Shows the chart of the marked entries until Esc.
  void Show();
  // The chart of the marked entries of the open list, today from the
  // machine's clock (the benchmark times it).
  BloomChart CountMarked();
  // Draws the chart over the screen's left part (the key bar stays).
  void Draw(const BloomChart& chart, bool active);
  void Print(const BloomChart& chart);

  ChartPrinting printing;

 private:
  void DrawTitle(bool active);
  std::string Date() const;

  ChartContext c_;
};

}  // namespace spx::bloom
