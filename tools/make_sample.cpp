// Builds the sample installation data SPINAX ships, from the family list
// and the readable sample collection:
//
//   make_sample <families.txt> <collection.txt> <output dir>
//
// writes SPINAX.FAM, SPINAX.DAT, SPINAX.INF and SPINAX.IDX into the output
// directory (formats of the sources in data/sample/README.md). Anything the
// data files cannot hold is refused with "file:line: what is wrong" and a
// non-zero exit code, and nothing is written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sample_source.h"
#include "tools/source_text.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_sample: %s\n", message.c_str());
  return 1;
}


}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: make_sample <families.txt> <collection.txt> <output dir>");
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
  const spx::tools::SampleFiles files = spx::tools::BuildSampleFiles(families, plants);
  if (!spx::tools::WriteSampleFiles(files, out_dir, &error)) return Fail(error);
  return 0;
}
