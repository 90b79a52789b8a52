// The printer table DRUCKER.DAT (on the distribution disk INSTALL.DAT):
// 314 entries of 91 bytes, sorted by name, each a printer's name and its
// nine control sequences laid out as PrinterName and PrinterCodes of the
// settings record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/pascal_string.h"
#include "platform/dos_files.h"

namespace spx::setup {

struct PrinterEntry {
  static constexpr size_t kSize = 91;
  static constexpr size_t kCodesOffset = 19;

  base::PascalString<18> name;
  std::array<base::PascalString<7>, 9> codes;

  static PrinterEntry Decode(const uint8_t* p);
};

constexpr size_t kPrinterEntries = 314;

// The 314 entries of a table file's bytes; further records are ignored.
// Empty when the file holds fewer: a short table counts as none.
std::vector<PrinterEntry> DecodePrinterTable(const std::vector<uint8_t>& bytes);

// Reads the table; empty when it is missing, unreadable or short.
std::vector<PrinterEntry> LoadPrinterTable(platform::DosFs& files, const std::string& name);

// The 1-based slot of the first entry whose name is equal to or sorts
// after `name` (byte by byte, a shorter equal prefix first); the last
// slot when every name sorts before it.
size_t FirstSlotFrom(const std::vector<PrinterEntry>& table, const std::string& name);

}  // namespace spx::setup
