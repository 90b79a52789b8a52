// Builds the sample installation data SPINAX ships, from the family list
// and the readable sample collection:
//
//   make_sample [--translate <notes.txt>] <families.txt> <collection.txt> <output dir>
//
// With --translate every note is replaced by its translation from the
// table (tools/translation.h): the English demo's notes; a note the table
// lacks, or a translation too long for a note line, is refused.
//
// writes SPINAX.FAM, SPINAX.DAT, SPINAX.INF and SPINAX.IDX into the output
// directory (formats of the sources in data/sample/README.md). Anything the
// data files cannot hold is refused with "file:line: what is wrong" and a
// non-zero exit code, and nothing is written.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tools/sample_source.h"
#include "tools/source_text.h"
#include "tools/translation.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_sample: %s\n", message.c_str());
  return 1;
}

// The plants' notes through the table; false and the error when one is missing.
bool Translate(const std::string& file, const std::map<std::string, std::string>& table,
               std::vector<spx::tools::SamplePlant>* plants, std::string* error) {
  for (spx::tools::SamplePlant& p : *plants) {
    for (spx::base::PascalString<40>* note : {&p.info.INFO1, &p.info.INFO2, &p.info.INFO3, &p.info.INFO4}) {
      std::string text = note->str();
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text.empty()) continue;
      const auto it = table.find(spx::platform::Cp437ToUtf8(text));
      if (it == table.end()) {
        *error = file + ": no translation of the note \"" + spx::platform::Cp437ToUtf8(text) + "\"";
        return false;
      }
      const std::string translated = spx::platform::Utf8ToCp437(it->second);
      if (translated.size() > 40) {
        *error = file + ": the translation \"" + it->second + "\" is longer than 40 characters";
        return false;
      }
      *note = translated + std::string(40 - translated.size(), ' ');
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string translations_file;
  if (argc == 6 && std::string(argv[1]) == "--translate") {
    translations_file = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc != 4)
    return Fail("usage: make_sample [--translate <notes.txt>] <families.txt> <collection.txt> <output dir>");
  const std::string families_file = argv[1], collection_file = argv[2], out_dir = argv[3];

  std::string families_text, collection_text, error;
  if (!spx::tools::ReadText(families_file, &families_text)) return Fail("cannot read " + families_file);
  if (!spx::tools::ReadText(collection_file, &collection_text)) return Fail("cannot read " + collection_file);

  std::vector<std::string> families;
  if (!spx::tools::ParseFamilies(families_file, families_text, &families, &error)) return Fail(error);
  std::vector<spx::tools::SamplePlant> plants;
  if (!spx::tools::ParseCollection(collection_file, collection_text, families, &plants, &error)) {
    return Fail(error);
  }
  if (!translations_file.empty()) {
    std::string table_text;
    std::map<std::string, std::string> table;
    if (!spx::tools::ReadText(translations_file, &table_text)) return Fail("cannot read " + translations_file);
    if (!spx::tools::ParseTranslations(translations_file, table_text, &table, &error)) return Fail(error);
    if (!Translate(translations_file, table, &plants, &error)) return Fail(error);
  }
  const spx::tools::SampleFiles files = spx::tools::BuildSampleFiles(families, plants);
  if (!spx::tools::WriteSampleFiles(files, out_dir, &error)) return Fail(error);
  return 0;
}
