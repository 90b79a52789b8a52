// The readable sources of the sample installation: the family list
// (data/families.txt) and the sample collection (data/sample/collection.txt),
// both described in data/sample/README.md.
//
// Reading checks everything the data files demand: string lengths, places
// inside their map's grid, plant numbers, bowl numbers, flowering years,
// Photo-CD numbers, families known by name, texts in code page 437. Every
// message is "file:line: what is wrong". Building gives the bytes of
// SPINAX.FAM, SPINAX.DAT, SPINAX.INF and SPINAX.IDX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/info_record.h"
#include "store/plant_record.h"

namespace spx::tools {

// The highest plant number the start-up check and the import accept.
constexpr int kHighestPlantNumber = 8184;

struct SamplePlant {
  int line = 0;  // where its block starts in the source
  store::PlantRecord plant;
  store::InfoFields info;  // note lines padded to 40 with spaces
};

// Families in CP437, family k at index k - 1.
bool ParseFamilies(const std::string& file, const std::string& text,
                   std::vector<std::string>* families, std::string* error);

// Plants in the order of the source; family names are looked up in
// `families` (as ParseFamilies gives them).
bool ParseCollection(const std::string& file, const std::string& text,
                     const std::vector<std::string>& families, std::vector<SamplePlant>* plants,
                     std::string* error);

struct SampleFiles {
  std::vector<uint8_t> fam;  // 20 bytes a family
  std::vector<uint8_t> dat;  // 66 bytes a plant, in source order
  std::vector<uint8_t> inf;  // 199 bytes for each number 1..highest
  std::vector<uint8_t> idx;  // 1024 bytes, bit n = number n in use
};

SampleFiles BuildSampleFiles(const std::vector<std::string>& families,
                             const std::vector<SamplePlant>& plants);

// Writes SPINAX.FAM, SPINAX.DAT, SPINAX.INF and SPINAX.IDX into a host
// directory, creating it when needed.
bool WriteSampleFiles(const SampleFiles& files, const std::string& dir, std::string* error);

}  // namespace spx::tools
