// Any pair of dictionary files, however damaged, must be looked up in,
// listed and changed without reading or writing outside a buffer.
//
// An input is: two bytes (little endian) the length of SPINAX.DCT, one byte
// of operations (the bits below), one byte that picks the name to change and
// the link a new name gets, then SPINAX.DCT, then SPINAX.CTL. A length
// beyond the input takes what there is.
//
// With SPINAX_DICTIONARY_SEEDS set to a directory, the target writes its seed
// pairs there and ends: some built name by name through the dictionary
// itself, some damaged on purpose.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_drive.h"
#include "platform/dos_files.h"
#include "store/dictionary.h"

namespace {

namespace fs = std::filesystem;
using namespace spx;
using store::ControlRecord;
using store::Dictionary;

constexpr size_t kHeader = 4;
// The operation byte.
constexpr int kInsert = 1;     // add the picked name when it is not there
constexpr int kDelete = 2;     // remove it (again, after an insertion)
constexpr int kLink = 4;       // link another name to its group
constexpr int kUnlink = 8;     // ... or take it out
constexpr int kPromote = 16;   // make another name the group's accepted one
constexpr int kReread = 32;    // look everything up again afterwards
constexpr int kNoNames = 64;   // SPINAX.DCT missing
constexpr int kNoControl = 128;

using fuzz::Drive;

Drive& TheDrive() {
  static Drive drive("spinax-dictionary-fuzz-");
  return drive;
}

// The keys of a name file as the test helpers read it: a count byte, the
// characters from 48 up; what a damaged file gives, however odd.
std::vector<std::string> Keys(const uint8_t* bytes, size_t size) {
  std::vector<std::string> keys;
  std::string previous;
  for (size_t i = 0; i < size;) {
    const size_t count = bytes[i] < 48 ? size_t{bytes[i++]} : 0;
    std::string rest;
    while (i < size && bytes[i] >= 48) rest.push_back(static_cast<char>(bytes[i++]));
    previous = previous.substr(0, count) + rest;
    keys.push_back(previous);
  }
  return keys;
}

struct Name {
  std::string name, species;
  std::string Text() const { return species.empty() ? name : name + " " + species; }
};

Name FromKey(const std::string& key) {
  Name n;
  store::SplitDisplayName(store::DisplayForm(key), &n.name, &n.species);
  return n;
}

// The names a run looks up: fixed ones, ones the name file holds (first,
// middle, last, and a near miss beside one), and raw bytes of the input.
std::vector<Name> Candidates(const uint8_t* names, size_t names_size, const uint8_t* data, size_t size) {
  std::vector<Name> out{{"Mammillaria", ""}, {"", ""}, {"Zzz", "species"}, {"mammillaria", "bocasana"}};
  const std::vector<std::string> keys = Keys(names, names_size);
  if (!keys.empty()) {
    for (size_t i : {size_t{0}, keys.size() / 2, keys.size() - 1}) out.push_back(FromKey(keys[i]));
    std::string near = keys[keys.size() / 3];
    if (!near.empty()) near.back() = static_cast<char>(near.back() + 1);
    out.push_back(FromKey(near));
  }
  const size_t raw = std::min<size_t>(size, 24);
  out.push_back({std::string(data + size - raw, data + size), ""});
  return out;
}

void LookUpAll(Dictionary& dict, const std::vector<Name>& names) {
  store::SynonymList list;
  for (const Name& n : names)
    if (dict.LookupName(n.name, n.species)) (void)dict.ListSynonymGroup(&list);  // any result will do
}

void Run(const uint8_t* data, size_t size) {
  if (size < kHeader) return;
  const size_t names_size = std::min<size_t>(static_cast<size_t>(data[0] | data[1] << 8), size - kHeader);
  const uint8_t ops = data[2];
  const uint8_t pick = data[3];
  const uint8_t* names = data + kHeader;
  const uint8_t* control = names + names_size;
  const size_t control_size = size - kHeader - names_size;

  Drive& drive = TheDrive();
  drive.Clear();
  if (!(ops & kNoNames)) drive.Write(store::kNameFile, names, names_size);
  if (!(ops & kNoControl)) drive.Write(store::kControlFile, control, control_size);

  // Every result below may be an error: the files are whatever the input is.
  Dictionary dict(drive.files);
  (void)dict.Available();
  dict.BuildLetterTables();
  for (char letter : {'A', 'M', 'Z', 'a', '_'}) (void)(dict.FirstOrdinal(letter) + dict.FirstOffset(letter));
  const std::vector<Name> candidates = Candidates(names, names_size, data, size);
  LookUpAll(dict, candidates);

  const Name& target = candidates[pick % candidates.size()];
  const Name& other = candidates[(pick / 7u + 1) % candidates.size()];
  store::SynonymList list;
  bool found = false, full = false;
  if (dict.LookupName(target.name, target.species)) {
    (void)dict.ListSynonymGroup(&list);
    if (ops & (kLink | kUnlink)) (void)dict.LinkName(other.Text(), (ops & kUnlink) != 0, &found);
    if (ops & kPromote) (void)dict.PromoteName(other.Text(), &found);
    if ((ops & kDelete) && dict.LookupName(target.name, target.species)) (void)dict.DeleteName();
  } else if (ops & kInsert) {
    const uint16_t link = static_cast<uint16_t>(pick % 5 == 0 ? 0xFFFFu - pick : pick / 16u);
    if (dict.InsertName(ControlRecord{'N', 'A', 'B', 1, 2, pick, link}, &full).ok() && !full) {
      (void)dict.ListSynonymGroup(&list);
      if ((ops & kDelete) && dict.LookupName(target.name, target.species)) (void)dict.DeleteName();
    }
  }
  if (ops & kReread) {
    (void)dict.Available();
    dict.BuildLetterTables();
    LookUpAll(dict, candidates);
  }
}

// ---- seeds ----

std::vector<uint8_t> Seed(const std::vector<uint8_t>& names, const std::vector<uint8_t>& control, int ops,
                          int pick) {
  std::vector<uint8_t> out{static_cast<uint8_t>(names.size() & 0xFF), static_cast<uint8_t>(names.size() >> 8),
                           static_cast<uint8_t>(ops), static_cast<uint8_t>(pick)};
  out.insert(out.end(), names.begin(), names.end());
  out.insert(out.end(), control.begin(), control.end());
  return out;
}

// A pair built the way the program builds it: name by name, some linked.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Built(const std::vector<std::pair<const char*, uint16_t>>& entries) {
  Drive& drive = TheDrive();
  drive.Clear();
  drive.Write(store::kNameFile, nullptr, 0);
  drive.Write(store::kControlFile, nullptr, 0);
  Dictionary dict(drive.files);
  for (const auto& [text, link] : entries) {
    std::string name, species;
    store::SplitDisplayName(text, &name, &species);
    bool full = false;
    if (dict.LookupName(name, species) || !dict.InsertName(ControlRecord{'N', 'A', 'B', 1, 2, 1, link}, &full).ok())
      std::abort();
  }
  return {drive.Read(store::kNameFile), drive.Read(store::kControlFile)};
}

void WriteSeeds(const fs::path& dir) {
  std::vector<std::vector<uint8_t>> seeds;
  const auto [small_names, small_control] =
      Built({{"Mammillaria", 0}, {"Astrophytum", 0}, {"Mammillaria bombycina", 0}, {"Astrophytum asterias", 0},
             {"Mammillaria sp. nov-1", 0}, {"Parodia ottonis", 0}, {"Notocactus ottonis", 6},
             {"Malacocarpus ottonis", 7}});
  for (int ops : {0, kReread, kInsert | kReread, kDelete | kReread, kLink, kUnlink, kPromote | kReread})
    for (int pick : {0, 5, 7, 38}) seeds.push_back(Seed(small_names, small_control, ops, pick));

  // Groups across the letters and a full group of forty synonyms.
  std::vector<std::pair<std::string, uint16_t>> texts;
  static const char* const kGenera[] = {"Ariocarpus", "Copiapoa", "Echinopsis", "Gymnocalycium", "Lobivia",
                                        "Rebutia", "Sulcorebutia", "Trichocereus", "Weingartia"};
  for (const char* genus : kGenera) {
    texts.push_back({genus, 0});
    for (const char* species : {"bruchii", "pasacana", "jajoiana", "kermesina", "neocumingii"})
      texts.push_back({std::string(genus) + " " + species, 0});
  }
  texts.push_back({"Aaa accepted", 0});
  for (int i = 0; i < 42; ++i) texts.push_back({"Zzz s" + std::to_string(10 + i), 1});
  std::vector<std::pair<const char*, uint16_t>> entries;
  for (const auto& [text, link] : texts) entries.push_back({text.c_str(), link});
  const auto [names, control] = Built(entries);
  for (int ops : {0, kInsert | kDelete | kReread, kLink | kReread, kPromote, kDelete})
    for (int pick : {0, 2, 6, 17}) seeds.push_back(Seed(names, control, ops, pick));

  // Damaged pairs.
  const auto cut = [](std::vector<uint8_t> v, size_t n) {
    v.resize(std::min(v.size(), n));
    return v;
  };
  std::vector<uint8_t> headless(names.begin() + 1, names.end());  // starts inside a key
  std::vector<uint8_t> big_counts = names;
  for (uint8_t& b : big_counts)
    if (b < 48) b = 47;
  std::vector<uint8_t> wild_links = control;
  for (size_t i = 6; i + 1 < wild_links.size(); i += 16) wild_links[i] = wild_links[i + 1] = 0xFF;
  std::vector<uint8_t> self_links = control;
  for (size_t i = 0; i * 8 + 7 < self_links.size(); ++i) self_links[i * 8 + 6] = static_cast<uint8_t>(i + 1);
  std::vector<uint8_t> long_key{0};
  for (int i = 0; i < 80; ++i) long_key.push_back(static_cast<uint8_t>('A' + i % 26));
  long_key.push_back(0);
  long_key.push_back('B');
  const std::vector<uint8_t> two_records(16, 0);
  const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> damaged = {
      {cut(names, names.size() / 2), control},
      {names, cut(control, control.size() - 8)},
      {names, cut(control, control.size() - 3)},
      {headless, control},
      {big_counts, control},
      {names, wild_links},
      {names, self_links},
      {long_key, two_records},
      {{}, control},
      {names, {}},
      {{0, 0, 0, 0}, std::vector<uint8_t>(32, 0)},
  };
  for (const auto& [n, c] : damaged)
    for (int ops : {kReread, kInsert | kLink | kReread, kDelete | kPromote}) seeds.push_back(Seed(n, c, ops, 3));

  // A name file at its limit: nothing more may be added. Its control file
  // is one record only; the limit is checked before it matters.
  std::vector<uint8_t> at_limit, limit_control(8, 0);
  std::string previous;
  for (int i = 0; at_limit.size() < store::kNameFileLimit; ++i) {
    const std::string key = store::NameKey("Gymnocalycium", "sp" + std::to_string(100000 + i));
    const std::string coded = store::CodeEntry(previous, key);
    at_limit.insert(at_limit.end(), coded.begin(), coded.end());
    previous = key;
  }
  seeds.push_back(Seed(at_limit, limit_control, kInsert | kReread, 1));

  fs::create_directories(dir);
  for (size_t i = 0; i < seeds.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%03zu", i);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("SPINAX_DICTIONARY_SEEDS"); seeds != nullptr && *seeds != '\0') {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(data, size);
  return 0;
}
