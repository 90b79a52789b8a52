/*
 * Tallies flowerings in a grid of years by months as plants are added one at a time, keeping the
 * highest cell current on the way. Readers then ask for single months, the busiest one or the
 * plants of today's month, and a pair of functions turns counts into colour steps and back.
 */
#include "bloom/bloom_chart.h"

#include <algorithm>

namespace spx::bloom {

bool FloweredIn(const store::InfoFields& notes, int year, int month) { return notes.BloomBit(year, month); }

// Rounds up, so even one plant gets a colour: with most = 20, a count of 1 gives (8 + 19) / 20 = 1
// and 3 gives 43 / 20 = 2.
int HeatLevel(int count, int most) {
  if (count <= 0 || most <= 0) return 0;
  return std::min(kLevels, (count * kLevels + most - 1) / most);
}

// The inverse of HeatLevel, so the two must change together: with most = 20, step 2 runs from 20 /
// 8 + 1 = 3 to 40 / 8 = 5.
LevelRange RangeOf(int level, int most) {
  if (level <= 0 || most <= 0) return {0, 0};
  return {(level - 1) * most / kLevels + 1, level * most / kLevels};
}

// counts_ is sized from last_year_, which must therefore stay declared before it.
BloomChart::BloomChart(int today_year, int today_month)
    : last_year_(std::max(kFirstYear, today_year)),
      today_month_(std::clamp(today_month, 1, 12)),
      counts_(static_cast<size_t>(last_year_ - kFirstYear + 1), std::array<int, 12>{}) {}

void BloomChart::Add(const store::PlantRecord& plant, const store::InfoFields* notes) {
  ++plants_;
  if (notes == nullptr) return;
  FloweringNow now;
  for (int year = kFirstYear; year <= last_year_; ++year) {
    std::array<int, 12>& months = counts_[static_cast<size_t>(year - kFirstYear)];
    for (int month = 1; month <= 12; ++month) {
      if (!FloweredIn(*notes, year, month)) continue;
      int& n = months[static_cast<size_t>(month - 1)];
      most_ = std::max(most_, ++n);
      if (month == today_month_ && year < last_year_) now.years.push_back(year);
    }
  }
  if (now.years.empty()) return;
  now.number = plant.InfoNumber();
  now.genus = plant.NAME.str();
  now.species = plant.SPEC.str();
  now_.push_back(std::move(now));
}

int BloomChart::Count(int year, int month) const {
  if (year < kFirstYear || year > last_year_ || month < 1 || month > 12) return 0;
  return counts_[static_cast<size_t>(year - kFirstYear)][static_cast<size_t>(month - 1)];
}

std::optional<BusiestMonth> BloomChart::busiest() const {
  std::optional<BusiestMonth> best;
  for (int year = kFirstYear; year <= last_year_; ++year)
    for (int month = 1; month <= 12; ++month)
      if (const int n = Count(year, month); n > 0 && (!best || n > best->count)) best = BusiestMonth{year, month, n};
  return best;
}

}  // namespace spx::bloom
