// The orders of the collection: each plant's sort string, and the
// non-recursive quicksort that puts positions 1..count in order. Kept apart
// from the windows and files so that the order itself can be checked and
// measured on plain records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/io_result.h"
#include "store/plant_record.h"

namespace spx::sort {

// The sort string of a plant for kinds 0..4 (store::sort_kind), compared
// with CompareNoCase; family_name is the plant's family for kind 4. Kind 5
// has no string: it compares IDENT as a signed 16-bit number.
std::string SortString(const store::PlantRecord& r, uint8_t kind, const std::string& family_name);

// The sort string with every character through UpcaseChar: two folded
// strings compare by their bytes, unsigned, as CompareNoCase compares the
// originals.
std::string FoldedSortString(const store::PlantRecord& r, uint8_t kind,
                             const std::string& family_name);

// The partition stack: 16 entries suffice because the smaller part is
// always sorted first and the larger one waits.
constexpr size_t kStackEntries = 16;

// Sorts positions 1..count. Records provides:
//   using Key = ...;
//   IoResult Load(int position, Side side, Key* key)  the key of a record;
//       the record read for each side is the one Exchange moves
//   bool Before(const Key& a, const Key& b)   a sorts before b
//   IoResult Exchange(int i, int j)           records i and j swap places
// progress(low) is called once for each part taken up. The first I/O
// error ends the sort and is returned.
enum class Side : uint8_t { kPivot, kLeft, kRight };

template <typename Records, typename Progress>
platform::IoResult Quicksort(Records& records, int count, Progress&& progress) {
  struct Range {
    int low, high;
  };
  std::vector<Range> stack;
  stack.reserve(kStackEntries);
  if (count < 1) return platform::io::kOk;
  stack.push_back({1, count});
  typename Records::Key pivot{}, left{}, right{};
  while (!stack.empty()) {
    auto [low, high] = stack.back();
    stack.pop_back();
    do {
      platform::IoResult r = records.Load((low + high) / 2, Side::kPivot, &pivot);
      if (!r.ok()) return r;
      progress(low);
      int i = low, j = high;
      do {
        for (;;) {
          if (!(r = records.Load(i, Side::kLeft, &left)).ok()) return r;
          if (!records.Before(left, pivot)) break;
          ++i;
        }
        for (;;) {
          if (!(r = records.Load(j, Side::kRight, &right)).ok()) return r;
          if (!records.Before(pivot, right)) break;
          --j;
        }
        if (i <= j) {
          if (i != j && !(r = records.Exchange(i, j)).ok()) return r;
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - low < high - i) {
        if (i < high) stack.push_back({i, high});
        high = j;
      } else {
        if (low < j) stack.push_back({low, j});
        low = i;
      }
    } while (low < high);
  }
  return platform::io::kOk;
}

// The order the sort in memory gives these plants: element k is the index
// in plants of the record that goes to position k + 1. family_names holds
// each plant's family for kind 4 (it may be empty for the other kinds).
std::vector<uint32_t> SortedOrder(const std::vector<store::PlantRecord>& plants, uint8_t kind,
                                  const std::vector<std::string>& family_names);
// The same, with progress(low) as Quicksort calls it.
template <typename Progress>
std::vector<uint32_t> SortedOrder(const std::vector<store::PlantRecord>& plants, uint8_t kind,
                                  const std::vector<std::string>& family_names,
                                  Progress&& progress);

// --- the sort in memory: keys made once, positions exchanged as numbers ---

class KeysInMemory {
 public:
  using Key = uint32_t;  // index of the plant, whose sort key never changes

  KeysInMemory(const std::vector<store::PlantRecord>& plants, uint8_t kind,
               const std::vector<std::string>& family_names);

  platform::IoResult Load(int position, Side, Key* key) const {
    *key = order_[static_cast<size_t>(position - 1)];
    return platform::io::kOk;
  }
  bool Before(Key a, Key b) const {
    if (by_number_) return numbers_[a] < numbers_[b];
    return Text(a) < Text(b);
  }
  platform::IoResult Exchange(int i, int j) {
    std::swap(order_[static_cast<size_t>(i - 1)], order_[static_cast<size_t>(j - 1)]);
    return platform::io::kOk;
  }
  std::vector<uint32_t>& order() { return order_; }

 private:
  // std::string_view compares its bytes as unsigned characters.
  std::string_view Text(Key k) const {
    return std::string_view(&text_[offsets_[k]], offsets_[k + 1] - offsets_[k]);
  }
  bool by_number_;
  std::vector<int16_t> numbers_;
  std::vector<char> text_;       // every folded sort string, one after the other
  std::vector<size_t> offsets_;  // where each begins, and the end
  std::vector<uint32_t> order_;  // the plant at each position
};

template <typename Progress>
std::vector<uint32_t> SortedOrder(const std::vector<store::PlantRecord>& plants, uint8_t kind,
                                  const std::vector<std::string>& family_names,
                                  Progress&& progress) {
  KeysInMemory keys(plants, kind, family_names);
  (void)Quicksort(keys, static_cast<int>(plants.size()), progress);  // in memory: never an error
  return std::move(keys.order());
}

}  // namespace spx::sort
