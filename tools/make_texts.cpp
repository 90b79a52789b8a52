// Builds SPINAX.HLP, the screen texts of SPINAX and ROSTER, from its
// readable source:
//   make_texts [--allow-missing] <source.txt> <output SPINAX.HLP>
// Refuses (exit 1) a text too long for its array or for the place it is
// drawn, an index out of range, an entry given twice, an unknown array, a
// character outside code page 437, and any text the programs show that the
// source leaves empty; with --allow-missing the last only warns.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/text_source.h"

int main(int argc, char** argv) {
  spx::tools::TextBuildOptions options;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--allow-missing") {
      options.allow_missing = true;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: make_texts [--allow-missing] <source.txt> <output SPINAX.HLP>\n");
    return 2;
  }
  const std::string& source_name = args[0];
  const std::string& output_name = args[1];

  std::ifstream in(source_name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_texts: cannot read %s\n", source_name.c_str());
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::vector<uint8_t> table;
  std::string error;
  spx::tools::TextBuildReport report;
  if (!spx::tools::BuildTextTable(source, &table, &error, options, &report)) {
    std::fprintf(stderr, "%s: %s\n", source_name.c_str(), error.c_str());
    return 1;
  }
  for (const std::string& key : report.missing)
    std::fprintf(stderr, "%s: warning: %s is shown by the programs but left empty\n",
                 source_name.c_str(), key.c_str());

  std::ofstream out(output_name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(table.data()),
            static_cast<std::streamsize>(table.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_texts: cannot write %s\n", output_name.c_str());
    std::remove(output_name.c_str());
    return 1;
  }
  return 0;
}
