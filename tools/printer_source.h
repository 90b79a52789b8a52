// The readable source of the printer table (data/printers/printers.txt,
// described in data/printers/README.md) and the table built from it:
// INSTALL.DAT in the distribution, DRUCKER.DAT once installed.
//
// The table is 314 records of 91 bytes, no header, sorted by the bytes of
// the names: the name as string[18] at 0, then the nine control sequences
// as string[7] at 19 + 8 * slot, in the slot order of base::PrinterCode, so
// that a record maps one to one onto PrinterName and PrinterCodes of the
// settings record. Reading checks everything setup's list relies on; every
// message is "file:line: what is wrong".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace spx::tools {

constexpr size_t kPrinterCount = 314;  // setup reads exactly this many
constexpr size_t kPrinterEntrySize = 91;
constexpr size_t kPrinterNameMax = 18;
constexpr size_t kPrinterCodeMax = 7;
constexpr size_t kPrinterSlots = 9;

struct PrinterSourceEntry {
  int line = 0;                                  // of the printer in the source
  std::string name;                              // CP437
  std::array<std::string, kPrinterSlots> codes;  // bytes, slot i = base::PrinterCode i
};

// The slot names of the source, "Reset" ... "PageLength".
extern const std::array<const char*, kPrinterSlots> kPrinterSlotNames;

// One byte notation: blank-separated control names (ESC, SI, DC2, ...), byte
// values 0..255, single characters other than digits, and quoted texts
// ("(s10H"). False with *what saying why.
bool ParsePrinterBytes(const std::string& notation, std::string* bytes, std::string* what);

// Bytes as the source would write them, "ESC ( s 3 B", for messages.
std::string PrinterBytesText(const std::string& bytes);

// Reads the source. Refuses a source that is not sorted, names a printer
// twice, has a name over 18 or a code over 7 bytes, a notation it cannot
// read, not exactly 314 printers, or lacks the default printer of the
// settings record with exactly its codes.
bool ParsePrinters(const std::string& file, const std::string& text,
                   std::vector<PrinterSourceEntry>* entries, std::string* error);

// The records of the entries, in their order (ParsePrinters' checks done).
std::vector<uint8_t> BuildPrinterTable(const std::vector<PrinterSourceEntry>& entries);

// The tool itself, for make_printer_table's main and the tests:
//   <printers.txt> <output file>   builds the table
//   --list <printers.txt>          prints each printer and its codes as setup shows them
// Returns the exit code; a refused source writes nothing.
int MakePrinterTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace spx::tools
