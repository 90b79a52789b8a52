// The readable source of the species dictionary (data/dictionary/names.txt,
// described in data/dictionary/README.md) and the pair SPINAX.DCT and
// SPINAX.CTL built from it.
//
// Reading checks everything the two files demand: key, genus and species
// lengths, characters a key cannot carry, places inside their map's grid,
// families known by name, every name once, every link to an accepted name.
// Every message is "file:line: what is wrong". The files come out as the
// program's own insertions would leave them, name by name.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "store/dictionary.h"

namespace spx::tools {

struct DictionaryEntry {
  int line = 0;                  // of the name in the source
  std::string genus, species;    // CP437; no species for a genus line
  std::string key;               // store::NameKey of the two
  store::ControlRecord control;  // link: ordinal from 1 of the accepted name, 0 when accepted
};

// The entries in dictionary order (base::CompareNoCase of the keys), each
// with its place and family (inherited where the line gives none) and its
// link. Family names are looked up in `families` (as ParseFamilies gives
// them).
bool ParseDictionary(const std::string& file, const std::string& text,
                     const std::vector<std::string>& families, std::vector<DictionaryEntry>* entries,
                     std::string* error);

struct DictionaryFiles {
  std::vector<uint8_t> names;    // SPINAX.DCT, front-coded
  std::vector<uint8_t> control;  // SPINAX.CTL, 8 bytes an entry
};

// Codes ParseDictionary's entries. A name file that reaches
// store::kNameFileLimit is refused at the name that makes it so.
bool BuildDictionaryFiles(const std::string& file, const std::vector<DictionaryEntry>& entries,
                          DictionaryFiles* files, std::string* error);

struct DictionaryCounts {
  int genera = 0, genus_synonyms = 0;    // genus lines, and those with a link
  int species = 0, species_synonyms = 0;  // species lines, and those with a link
  int groups = 0;                         // accepted names with at least one synonym
};
DictionaryCounts CountDictionary(const std::vector<DictionaryEntry>& entries);

// Writes SPINAX.DCT and SPINAX.CTL into a host directory, creating it when
// needed; a pair that could not be written completely is removed.
bool WriteDictionaryFiles(const DictionaryFiles& files, const std::string& dir, std::string* error);

// The tool itself, for make_dictionary's main and the tests:
//   <families.txt> <names.txt> <output dir>   builds the pair
//   --counts <families.txt> <names.txt>       prints what the source holds
// Returns the exit code; a refused source writes nothing.
int MakeDictionary(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace spx::tools
