#include "sort/sort_order.h"

#include "base/text_utils.h"
#include "store/jump_index.h"

namespace spx::sort {
namespace {

namespace kind_of = store::sort_kind;

// Name and number fill fixed columns, so that a shorter name sorts before
// a longer one that starts the same and equal names go by plant number.
constexpr int kNameColumns = 50, kNumberColumns = 4, kFamilyColumns = 19;

std::string Names(const std::string& first, const std::string& second) {
  return base::PadRight(first + second, kNameColumns);
}
std::string Number(const store::PlantRecord& r) {
  return base::PadLeft(base::IntToText(static_cast<int16_t>(r.IDENT)), kNumberColumns);
}
std::string AsTwoDigits(const std::string& s) { return base::PadLeft(s, 2, '0'); }

}  // namespace

std::string SortString(const store::PlantRecord& r, uint8_t kind, const std::string& family_name) {
  const std::string genus = r.NAME.str(), species = r.SPEC.str();
  switch (kind) {
    case kind_of::kGenus:
      return Names(genus, species) + Number(r);
    case kind_of::kSpecies:
      return Names(species, genus) + Number(r);
    case kind_of::kLocation:
      return std::string{static_cast<char>(r.KARTE), static_cast<char>(r.ORT1)} +
             AsTwoDigits(r.ORT3.str()) + genus + species;
    case kind_of::kBowl:
      return AsTwoDigits(r.SCHALE.str()) + Names(genus, species) + Number(r);
    case kind_of::kFamily:
      return base::PadRight(family_name, kFamilyColumns) + Names(genus, species) + Number(r);
    default:
      return "";
  }
}

std::string FoldedSortString(const store::PlantRecord& r, uint8_t kind,
                             const std::string& family_name) {
  std::string s = SortString(r, kind, family_name);
  for (char& c : s) c = base::UpcaseChar(c);
  return s;
}

KeysInMemory::KeysInMemory(const std::vector<store::PlantRecord>& plants, uint8_t kind,
                           const std::vector<std::string>& family_names)
    : by_number_(kind == kind_of::kNumber) {
  const size_t n = plants.size();
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  if (by_number_) {
    numbers_.reserve(n);
    for (const store::PlantRecord& r : plants) numbers_.push_back(static_cast<int16_t>(r.IDENT));
    return;
  }
  static const std::string kNoFamily;
  offsets_.reserve(n + 1);
  text_.reserve(n * 60);
  for (size_t i = 0; i < n; ++i) {
    offsets_.push_back(text_.size());
    const std::string s =
        FoldedSortString(plants[i], kind, i < family_names.size() ? family_names[i] : kNoFamily);
    text_.insert(text_.end(), s.begin(), s.end());
  }
  offsets_.push_back(text_.size());
}

std::vector<uint32_t> SortedOrder(const std::vector<store::PlantRecord>& plants, uint8_t kind,
                                  const std::vector<std::string>& family_names) {
  return SortedOrder(plants, kind, family_names, [](int) {});
}

}  // namespace spx::sort
