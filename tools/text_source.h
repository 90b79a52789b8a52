// The readable source of a text table (data/texts/*.txt) and its
// translation into the bytes of SPINAX.HLP. The format is described
// in data/texts/README.md; in short, one entry per line:
//
//   DateFormat = G
//   Yes = JjYy
//   S41[8] = "Kein VGA-Adapter"      # comment
//   KeyBar[0][3] = "Listen"
//   Help[12][0] = "..."
//   Headings[1] = "Name"
//
// Texts are UTF-8 in the source and code page 437 in the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spx::tools {

struct TextBuildOptions {
  // Let texts the programs show stay empty (reported, not refused): for a
  // translation in progress.
  bool allow_missing = false;
};

struct TextBuildReport {
  int texts = 0;                     // non-empty strings in the table
  std::vector<std::string> missing;  // texts the programs show that are empty
};

// Parses `source` and lays out the table. On success `bytes` holds exactly
// the 9691 bytes of the record and the extension after it. On failure `error` names the line ("line 12: ...") and the
// limit broken, and `bytes` is left alone.
bool BuildTextTable(const std::string& source, std::vector<uint8_t>* bytes, std::string* error,
                    const TextBuildOptions& options = {}, TextBuildReport* report = nullptr);

}  // namespace spx::tools
