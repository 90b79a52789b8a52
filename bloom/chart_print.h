// The flowering chart on paper: as plain text for a printer that takes the
// printer's own bytes, and as drawn pages (A4 lying, a heat map in the
// screen's colours, the plants' names) for one that renders them.
#pragma once

#include <string>
#include <vector>

#include "base/text_table.h"
#include "bloom/bloom_chart.h"
#include "platform/drawing.h"

namespace spx::bloom {

// The three-letter name of month 1..12 from the calendar head.
std::string MonthName(const base::TextTable& texts, int month);
// "Busiest month: May 2005, 37 plants", or that nothing flowered (CP437).
std::string BusiestLine(const BloomChart& chart, const base::TextTable& texts);
// "What should flower now: Jan" (CP437).
std::string FloweringNowHead(const BloomChart& chart, const base::TextTable& texts);
// A plant of that list: number, genus and species in `name_width`, and the
// latest of its years in that month (at most five).
std::string FloweringNowLine(const FloweringNow& plant, int name_width);

// Lines with CR LF after `setup`, each after `margin`, a form feed at the
// end; `date` as the head shows it. CP437.
std::string ChartText(const BloomChart& chart, const base::TextTable& texts, const std::string& setup,
                      const std::string& margin, const std::string& date);

// The screen's sixteen colours as a printed page shows them (0xRRGGBB).
uint32_t ColourRgb(int colour);
// The colour of a heat level: white for none, then blue to red.
int LevelColour(int level);

std::vector<platform::DrawnPage> ChartPages(const BloomChart& chart, const base::TextTable& texts,
                                            const std::string& date);

}  // namespace spx::bloom
