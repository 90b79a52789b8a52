// Builds the species dictionary SPINAX ships from its readable source:
//
//   make_dictionary <families.txt> <names.txt> <output dir>
//
// writes SPINAX.DCT and SPINAX.CTL into the output directory (format of the
// source in data/dictionary/README.md); `--counts <families.txt>
// <names.txt>` only tells what the source holds. A source the files cannot
// hold is refused with "file:line: what is wrong" and a non-zero exit code,
// and nothing is written.
#include <iostream>
#include <string>
#include <vector>

#include "tools/dictionary_source.h"

int main(int argc, char** argv) {
  return spx::tools::MakeDictionary(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
