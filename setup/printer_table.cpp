#include "setup/printer_table.h"

namespace spx::setup {

PrinterEntry PrinterEntry::Decode(const uint8_t* p) {
  PrinterEntry e;
  e.name.Decode(p);
  for (size_t i = 0; i < e.codes.size(); ++i) e.codes[i].Decode(p + kCodesOffset + 8 * i);
  return e;
}

std::vector<PrinterEntry> DecodePrinterTable(const std::vector<uint8_t>& bytes) {
  std::vector<PrinterEntry> table;
  if (bytes.size() < kPrinterEntries * PrinterEntry::kSize) return table;
  table.reserve(kPrinterEntries);
  for (size_t i = 0; i < kPrinterEntries; ++i)
    table.push_back(PrinterEntry::Decode(bytes.data() + i * PrinterEntry::kSize));
  return table;
}

std::vector<PrinterEntry> LoadPrinterTable(platform::DosFs& files, const std::string& name) {
  platform::DosFile f;
  if (!files.Reset(f, name, PrinterEntry::kSize, platform::OpenMode::kRead).ok()) return {};
  std::vector<uint8_t> bytes(kPrinterEntries * PrinterEntry::kSize);
  uint32_t got = 0;
  const platform::IoResult r = files.Read(f, bytes.data(), kPrinterEntries, &got);
  (void)files.Close(f);  // read-only: nothing to lose
  if (!r.ok() || got < kPrinterEntries) return {};
  return DecodePrinterTable(bytes);
}

size_t FirstSlotFrom(const std::vector<PrinterEntry>& table, const std::string& name) {
  // std::string compares its bytes as unsigned characters.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].name.str().compare(name) >= 0) return i + 1;
  return table.size();
}

}  // namespace spx::setup
