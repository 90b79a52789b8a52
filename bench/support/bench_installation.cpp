#include "bench/support/bench_installation.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <utility>

#include "store/info_files.h"
#include "store/info_record.h"
#include "store/plant_record.h"

namespace spx::bench {

namespace fs = std::filesystem;

std::string LayOutInstallation(const std::string& name, bool with_sample) {
  const fs::path dir = fs::temp_directory_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path dist = SPINAX_DIST_DIR;
  const std::pair<const char*, const char*> shipped[] = {
      {"spinax.2", "SPINAX.T"}, {"spinax.3", "SPINAX.N"},   {"spinax.4", "SPINAX.S"},
      {"spinax.5", "SPINAX.A"}, {"spinax.7", "SPINAX.HLP"}, {"spinax.19", "SPINAX.FAM"}};
  for (const auto& [from, to] : shipped) fs::copy_file(dist / from, dir / to);
  if (with_sample) {
    const std::pair<const char*, const char*> sample[] = {
        {"spinax.8", "SPINAX.DAT"}, {"spinax.11", "SPINAX.INF"}, {"spinax.12", "SPINAX.IDX"}};
    for (const auto& [from, to] : sample) fs::copy_file(dist / from, dir / to);
  }
  fs::copy_file(dist.parent_path() / "SPINAX.CFG", dir / "SPINAX.CFG");
  return dir.string();
}

namespace {
constexpr int kPlants = store::kHighestCheckedNumber;  // 8,184
}  // namespace

// The sample installation's pictures, texts and settings around a
// collection of 8,184 plants: 40 genera, plant numbers 1..8184, four note
// lines and a family each. "Zygocactus" is the last plant either way.
std::string LayOutLargeCollection(const std::string& name, bool sorted_by_genus) {
  const fs::path dir = LayOutInstallation(name, false);

  static const char* const kGenera[] = {
      "Acanthocalycium", "Aloe",          "Ariocarpus",   "Astrophytum",   "Aztekium",
      "Blossfeldia",     "Cleistocactus", "Copiapoa",     "Coryphantha",   "Discocactus",
      "Echinocactus",    "Echinocereus",  "Echinopsis",   "Epithelantha",  "Escobaria",
      "Espostoa",        "Eriosyce",      "Ferocactus",   "Frailea",       "Gymnocalycium",
      "Haworthia",       "Lithops",       "Lobivia",      "Lophophora",    "Mammillaria",
      "Matucana",        "Melocactus",    "Neoporteria",  "Notocactus",    "Obregonia",
      "Opuntia",         "Oreocereus",    "Parodia",      "Pelecyphora",   "Rebutia",
      "Sulcorebutia",    "Thelocactus",   "Trichocereus", "Turbinicarpus", "Weingartia"};
  constexpr int kGenusCount = static_cast<int>(std::size(kGenera));
  struct Plant {
    std::string genus, species;
    uint16_t number;
  };
  std::vector<Plant> plants;
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int n = 1; n < kPlants; ++n) {
    const int g = static_cast<int>(next() >> 16) % kGenusCount;
    plants.push_back({kGenera[g], "sp. " + std::to_string(next() >> 20), static_cast<uint16_t>(n)});
  }
  if (sorted_by_genus) {
    std::stable_sort(plants.begin(), plants.end(),
                     [](const Plant& a, const Plant& b) { return a.genus < b.genus; });
  }
  plants.push_back({"Zygocactus", "truncatus", static_cast<uint16_t>(kPlants)});

  std::vector<uint8_t> dat, inf, idx(store::InfoFiles::kBitmapSize, 0);
  constexpr uint8_t kMaps[] = {'N', 'S', 'A'};
  for (const Plant& p : plants) {
    store::PlantRecord r;
    r.NAME = p.genus;
    r.SPEC = p.species;
    r.KARTE = kMaps[p.number % 3];
    r.SCHALE = std::to_string(p.number % 100);
    r.IDENT = p.number;
    const auto b = r.Bytes();
    dat.insert(dat.end(), b.begin(), b.end());
  }
  for (int n = 1; n <= kPlants; ++n) {
    store::InfoRecord rec;
    rec.number = static_cast<uint16_t>(n);
    rec.fields.INFO1 = "Fundort: Coahuila, Mexiko " + std::to_string(n);
    rec.fields.INFO2 = "Gekauft 1991 bei Uhlig, Kernen";
    rec.fields.INFO3 = "Winter hell und trocken, 6-8 Grad";
    rec.fields.INFO4 = "Herkunft: Aussaat";
    rec.fields.FamilyNumber = static_cast<uint8_t>(1 + n % 5);
    const auto b = rec.Bytes();
    inf.insert(inf.end(), b.begin(), b.end());
    idx[static_cast<size_t>(n / 8)] |= static_cast<uint8_t>(1 << (n % 8));
  }
  WriteFile(dir / "SPINAX.DAT", dat);
  WriteFile(dir / "SPINAX.INF", inf);
  WriteFile(dir / "SPINAX.IDX", idx);
  return dir.string();
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace spx::bench
