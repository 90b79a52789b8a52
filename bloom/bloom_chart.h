// What the marked plants flowered when: for each month of each year from
// 1990 to today's, how many of them flowered then, and the plants that
// flowered in today's month in earlier years. No screen and no file: the
// chart on screen and on paper are drawn from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/info_record.h"
#include "store/plant_record.h"

namespace spx::bloom {

// Whether a plant's notes record a flowering in month 1..12 of the year.
// The one place the chart reads flowering: every year 1990..2089.
bool FloweredIn(const store::InfoFields& notes, int year, int month);

constexpr int kFirstYear = 1990;
// The heat map's steps of colour above "none".
constexpr int kLevels = 8;

// The step of colour a month's count takes: 0 for none, else 1..kLevels,
// the highest count of the chart `most` at the top.
int HeatLevel(int count, int most);
// The counts a step stands for; empty (from > to) when no count falls on it.
struct LevelRange {
  int from = 0, to = 0;
  bool empty() const { return from > to; }
};
LevelRange RangeOf(int level, int most);

// One of the plants that should flower now.
struct FloweringNow {
  uint16_t number = 0;
  std::string genus, species;  // CP437, as the record holds them
  std::vector<int> years;      // the earlier years it flowered in this month, oldest first
};

struct BusiestMonth {
  int year = 0, month = 0, count = 0;
};

class BloomChart {
 public:
  // Years kFirstYear..today_year (at least the first), the plants of
  // today's month in the years before today's.
  BloomChart(int today_year, int today_month);

  // Counts one marked plant; `notes` null when its record could not be
  // read: it counts as a plant that never flowered.
  void Add(const store::PlantRecord& plant, const store::InfoFields* notes);

  int first_year() const { return kFirstYear; }
  int last_year() const { return last_year_; }
  int today_month() const { return today_month_; }
  int plants() const { return plants_; }
  // The marked plants that flowered in the month; 0 outside the chart.
  int Count(int year, int month) const;
  // The highest count of any month.
  int most() const { return most_; }
  // The month most plants flowered in, the earliest of equals; none when
  // nothing flowered.
  std::optional<BusiestMonth> busiest() const;
  // In the order they were added (the list's).
  const std::vector<FloweringNow>& flowering_now() const { return now_; }

 private:
  int last_year_, today_month_;
  int plants_ = 0, most_ = 0;
  std::vector<std::array<int, 12>> counts_;  // by year - kFirstYear
  std::vector<FloweringNow> now_;
};

}  // namespace spx::bloom
