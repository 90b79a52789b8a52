// The texts of the flowering chart, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::bloom::text {

namespace l = base::text_layout;

inline constexpr base::TextId kChartTitle{&l::kS40, 0};
inline constexpr base::TextId kLegendHead{&l::kS40, 1};
inline constexpr base::TextId kBusiestMonth{&l::kS40, 2};    // month, year and count follow
inline constexpr base::TextId kFloweringNow{&l::kS40, 3};    // today's month follows
inline constexpr base::TextId kNothingFlowered{&l::kS40, 4};
inline constexpr base::TextId kMore{&l::kS40, 5};            // after "+ n"
inline constexpr base::TextId kNoneThisMonth{&l::kS40, 6};
inline constexpr base::TextId kPlants{&l::kS40, 7};          // after the busiest month's count
inline constexpr base::TextId kCalendarHead{&l::kS32b, 23};  // month n's name at column 2 + 4n
inline constexpr base::TextId kCalendarHeadRest{&l::kS32b, 24};
inline constexpr base::TextId kNothingMarked{&l::kS24, 23};

}  // namespace spx::bloom::text
