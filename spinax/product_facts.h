// The facts of SPINAX's F1 window: the printer's name (while printing) and
// the product page with free memory, disk and TEMP space, and the expanded
// or extended memory the card's maps use.
#pragma once

#include <array>
#include <string>

#include "base/memory.h"
#include "base/settings.h"
#include "base/state.h"
#include "base/text_table.h"
#include "platform/machine.h"
#include "ui/ui.h"

namespace spx::spinax {

class ProductFacts : public ui::InfoScreenFacts {
 public:
  enum class MapMemory { kNone, kExpanded, kExtended };

  // The numbers are grouped as the text set groups them.
  ProductFacts(platform::Machine& machine, const base::TextTable& texts, const base::State& state,
               const base::ConfigRecord& config, base::ExpandedMemory& ems, base::ExtendedMemory& xms)
      : machine_(machine), texts_(texts), state_(state), config_(config), ems_(ems), xms_(xms) {}

  // Which memory the record card spills its maps to, set at start.
  void SetMapMemory(MapMemory m) { map_memory_ = m; }

  std::string PrinterName() const override { return config_.PrinterName.str(); }
  std::array<std::string, 6> ProductPage() const override;

 private:
  platform::Machine& machine_;
  const base::TextTable& texts_;
  const base::State& state_;
  const base::ConfigRecord& config_;
  base::ExpandedMemory& ems_;
  base::ExtendedMemory& xms_;
  MapMemory map_memory_ = MapMemory::kNone;
};

}  // namespace spx::spinax
