// The species dictionary at the size it ships with: 5,000 names of 300
// genera, front-coded as the program writes them. A lookup of names spread
// over the alphabet, an insertion and a deletion (each both files replaced
// as one pair, synced to the medium), the list of a group of forty synonyms
// spread over the whole dictionary; and a lookup in the shipped dictionary
// when the build has laid it out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "platform/dos_files.h"
#include "store/dictionary.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;
using store::ControlRecord;

constexpr size_t kNames = 5000;
constexpr size_t kGenera = 300;
constexpr size_t kSynonyms = 40;

uint32_t seed = 20240611;
uint32_t Next() { return seed = seed * 1103515245u + 12345u; }
template <size_t N>
const char* Any(const char* const (&list)[N]) {
  return list[(Next() >> 16) % N];
}

// Genus and species names from syllables, so that the names share their
// beginnings as real ones do and the front coding has as much to save.
std::vector<std::string> Genera() {
  static const char* const kStart[] = {
      "Acantho", "Ario",    "Astro",  "Azte",     "Blossfel", "Brachy", "Cleisto", "Copia",   "Cory",
      "Disco",   "Echino",  "Epithe", "Erio",     "Escoba",   "Espos",  "Fero",    "Frai",    "Gymno",
      "Haageo",  "Helian",  "Isla",   "Jasmino",  "Kroen",    "Leuchten", "Lobi",  "Lopho",   "Mammil",
      "Matu",    "Melo",    "Neollo", "Noto",     "Obre",     "Opun",   "Oreo",    "Paro",    "Pele",
      "Ptero",   "Quiaben", "Rebu",   "Rhipsa",   "Sulco",    "Steno",  "Thelo",   "Tricho",  "Turbi",
      "Uebel",   "Vatri",   "Weing",  "Xero",     "Yavi",     "Zygo"};
  static const char* const kMiddle[] = {"", "ca", "lo", "ri", "phy", "to", "me", "ne", "si", "du"};
  static const char* const kEnd[] = {"cactus", "cereus", "ria",    "ia",     "phytum", "calycium",
                                     "opsis",  "ella",   "anthus", "carpus", "phora",  "bivia"};
  std::set<std::string> genera;
  while (genera.size() < kGenera) genera.insert(std::string(Any(kStart)) + Any(kMiddle) + Any(kEnd));
  return {genera.begin(), genera.end()};
}

std::string Epithet() {
  static const char* const kSyllable[] = {"al", "bi",  "ca", "do", "er",  "fi", "gra", "hu",
                                          "in", "la",  "mi", "no", "pa",  "qui", "ro", "sa",
                                          "ta", "vi",  "xa", "ze", "bru", "chi", "ko", "mon"};
  static const char* const kEnding[] = {"a", "ii", "ensis", "ata", "ina", "us", "osa", "ica", "iana", "ula"};
  if (Next() % 16 == 0) return "sp. L" + std::to_string(Next() % 900 + 100);  // a field number
  std::string e;
  for (uint32_t n = 2 + Next() % 2; n > 0; --n) e += Any(kSyllable);
  return e + Any(kEnding);
}

// The keys in dictionary order, each genus alone and with its species.
std::vector<std::string> Keys() {
  seed = 20240611;
  const auto before = [](const std::string& a, const std::string& b) {
    return base::CompareNoCase(a, b) == base::kLess;
  };
  std::set<std::string, decltype(before)> keys(before);
  const std::vector<std::string> genera = Genera();
  for (const std::string& genus : genera) keys.insert(store::NameKey(genus, ""));
  while (keys.size() < kNames) keys.insert(store::NameKey(genera[Next() % kGenera], Epithet()));
  return {keys.begin(), keys.end()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Name {
  std::string name, species;
};
Name NameOf(const std::string& key) {
  Name n;
  store::SplitDisplayName(store::DisplayForm(key), &n.name, &n.species);
  return n;
}

// Names taken evenly over the whole list, from A to Z.
std::vector<Name> Spread(const std::vector<std::string>& keys, size_t count) {
  std::vector<Name> names;
  for (size_t i = 0; i < count; ++i) names.push_back(NameOf(keys[i * (keys.size() - 1) / (count - 1)]));
  return names;
}

// A dictionary pair on a C: of its own, on the host's temporary directory
// (a disk, so that the syncs cost what they cost the collector).
struct Drive {
  fs::path dir;
  platform::DosFs files;
  store::Dictionary dict{files};
  explicit Drive(const std::string& name)
      : dir(fs::temp_directory_path() / name),
        files(platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.string()}}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Drive() { fs::remove_all(dir); }
  // ChDir moves the host's directory too; it goes back, so that the
  // benchmark's own output lands where it was asked for.
  bool Open() {
    const fs::path host = fs::current_path();
    const bool ok = files.ChDir("C:\\").ok();
    fs::current_path(host);
    if (!ok || !dict.Available()) return false;
    dict.BuildLetterTables();
    return true;
  }
};

// 5,000 names, every one accepted except the forty synonyms of one name in
// the middle, which lie evenly from the first letter to the last.
struct Dictionary5000 : Drive {
  std::vector<std::string> keys = Keys();
  std::string accepted;
  uint32_t name_bytes = 0;
  Dictionary5000() : Drive("spinax-dictionary-bench") {
    const size_t accepted_index = keys.size() / 2;
    accepted = keys[accepted_index];
    std::vector<uint8_t> names, control(keys.size() * ControlRecord::kSize);
    std::string previous;
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string coded = store::CodeEntry(previous, keys[i]);
      names.insert(names.end(), coded.begin(), coded.end());
      previous = keys[i];
      constexpr uint8_t kMaps[] = {'N', 'S', 'A'};
      ControlRecord{kMaps[i % 3], static_cast<uint8_t>('A' + i % 20), static_cast<uint8_t>('A' + i % 20 + 2),
                    static_cast<uint8_t>(1 + i % 30), static_cast<uint8_t>(3 + i % 30),
                    static_cast<uint8_t>(1 + i % 60), 0}
          .Put(&control[i * ControlRecord::kSize]);
    }
    for (size_t s = 0; s < kSynonyms; ++s) {
      size_t i = s * (keys.size() - 1) / (kSynonyms - 1);
      if (i == accepted_index) ++i;
      const auto link = static_cast<uint16_t>(accepted_index + 1);
      control[i * ControlRecord::kSize + 6] = static_cast<uint8_t>(link & 0xFF);
      control[i * ControlRecord::kSize + 7] = static_cast<uint8_t>(link >> 8);
    }
    name_bytes = static_cast<uint32_t>(names.size());
    WriteFile(dir / store::kNameFile, names);
    WriteFile(dir / store::kControlFile, control);
  }
  bool Ready(benchmark::State& state) {
    if (name_bytes >= store::kNameFileLimit) {
      state.SkipWithError("the name file leaves no room for an addition");
      return false;
    }
    if (!Open()) {
      state.SkipWithError("the dictionary is not available");
      return false;
    }
    state.counters["names"] = static_cast<double>(dict.entry_count());
    state.counters["name_file_bytes"] = name_bytes;
    return true;
  }
};

void BM_LookupName(benchmark::State& state) {
  Dictionary5000 d;
  if (!d.Ready(state)) return;
  const std::vector<Name> names = Spread(d.keys, 64);
  size_t i = 0;
  for (auto _ : state) {
    const Name& n = names[i++ % names.size()];
    if (!d.dict.LookupName(n.name, n.species)) state.SkipWithError("a name was not found");
  }
}
BENCHMARK(BM_LookupName)->Unit(benchmark::kMicrosecond);

// New names, one in each of sixteen genera from A to Z, added in the
// middle of their genus.
std::vector<Name> NewNames(const std::vector<std::string>& keys) {
  std::vector<Name> names = Spread(keys, 16);
  for (Name& n : names) n.species = "novospina";
  return names;
}

void BM_InsertName(benchmark::State& state) {
  Dictionary5000 d;
  if (!d.Ready(state)) return;
  const std::vector<Name> names = NewNames(d.keys);
  const ControlRecord data{'N', 'C', 'D', 4, 6, 12, 0};
  size_t i = 0;
  for (auto _ : state) {
    const Name& n = names[i++ % names.size()];
    state.PauseTiming();
    bool full = false;
    if (d.dict.LookupName(n.name, n.species)) state.SkipWithError("a new name is there already");
    state.ResumeTiming();
    if (!d.dict.InsertName(data, &full).ok() || full) state.SkipWithError("insert");
    state.PauseTiming();
    if (!d.dict.LookupName(n.name, n.species) || !d.dict.DeleteName().ok()) state.SkipWithError("delete");
    state.ResumeTiming();
  }
  state.counters["names"] = static_cast<double>(d.dict.entry_count() + 1);
}
BENCHMARK(BM_InsertName)->Unit(benchmark::kMillisecond);

void BM_DeleteName(benchmark::State& state) {
  Dictionary5000 d;
  if (!d.Ready(state)) return;
  const std::vector<Name> names = NewNames(d.keys);
  const ControlRecord data{'N', 'C', 'D', 4, 6, 12, 0};
  size_t i = 0;
  for (auto _ : state) {
    const Name& n = names[i++ % names.size()];
    state.PauseTiming();
    bool full = false;
    if (d.dict.LookupName(n.name, n.species) || !d.dict.InsertName(data, &full).ok() || full)
      state.SkipWithError("insert");
    if (!d.dict.LookupName(n.name, n.species)) state.SkipWithError("the new name is not found");
    state.ResumeTiming();
    if (!d.dict.DeleteName().ok()) state.SkipWithError("delete");
  }
}
BENCHMARK(BM_DeleteName)->Unit(benchmark::kMillisecond);

void BM_ListSynonymGroup(benchmark::State& state) {
  Dictionary5000 d;
  if (!d.Ready(state)) return;
  const Name accepted = NameOf(d.accepted);
  if (!d.dict.LookupName(accepted.name, accepted.species)) {
    state.SkipWithError("the accepted name is not found");
    return;
  }
  store::SynonymList list;
  for (auto _ : state) {
    if (!d.dict.ListSynonymGroup(&list).ok()) state.SkipWithError("list");
  }
  const auto listed = std::count_if(list.begin(), list.end(), [](const std::string& s) { return !s.empty(); });
  if (listed != kSynonyms + 1) state.SkipWithError("the group is not complete");
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListSynonymGroup)->Unit(benchmark::kMicrosecond);

// The shipped pair: spinax.10 the names, spinax.9 the control records.
const fs::path kShippedNames = fs::path(SPINAX_DIST_DIR) / "spinax.10";
const fs::path kShippedControl = fs::path(SPINAX_DIST_DIR) / "spinax.9";

void BM_LookupNameShipped(benchmark::State& state) {
  Drive d("spinax-dictionary-bench-shipped");
  fs::copy_file(kShippedNames, d.dir / store::kNameFile);
  fs::copy_file(kShippedControl, d.dir / store::kControlFile);
  if (!d.Open()) {
    state.SkipWithError("the shipped dictionary is not available");
    return;
  }
  // Its keys, read as the program reads them, to look up names spread over it.
  std::vector<std::string> keys;
  {
    std::ifstream in(kShippedNames, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string previous;
    for (size_t i = 0; i < bytes.size();) {
      const auto count = static_cast<size_t>(static_cast<uint8_t>(bytes[i++]));
      std::string rest;
      while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) >= 48) rest += bytes[i++];
      previous = previous.substr(0, count) + rest;
      keys.push_back(previous);
    }
  }
  if (keys.size() < 2) {
    state.SkipWithError("the shipped dictionary holds too few names");
    return;
  }
  const std::vector<Name> names = Spread(keys, 64);
  size_t i = 0, missed = 0;
  for (auto _ : state) {
    const Name& n = names[i++ % names.size()];
    if (!d.dict.LookupName(n.name, n.species)) ++missed;
  }
  state.counters["names"] = static_cast<double>(d.dict.entry_count());
  state.counters["name_file_bytes"] = static_cast<double>(fs::file_size(kShippedNames));
  // A name cut at 25 characters by the split is not found; that is counted, not hidden.
  state.counters["missed"] = benchmark::Counter(static_cast<double>(missed), benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (fs::exists(kShippedNames) && fs::exists(kShippedControl))
    benchmark::RegisterBenchmark("BM_LookupNameShipped", BM_LookupNameShipped)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
