// Any bytes as the printer table DRUCKER.DAT and the settings file, with
// keys through the settings screens: the loader, the list's start and
// scrolling, the code editor and the file written must take them without
// reading or writing outside a record, and the file written is one
// settings record.
//
// With SPINAX_PRINTER_SEEDS set to a directory, the target writes its
// seeds there and ends: a full sorted table with keys through the list,
// one that is a record short, and one with lengths past their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_drive.h"
#include "fuzz/printer_table_run.h"

namespace {

std::vector<uint8_t> Table(size_t entries, uint8_t length) {
  std::vector<uint8_t> t(entries * spx::setup::PrinterEntry::kSize, 0);
  for (size_t i = 0; i < entries; ++i) {
    uint8_t* e = t.data() + i * spx::setup::PrinterEntry::kSize;
    const std::string name = "P" + std::to_string(1000 + i);
    e[0] = length == 0 ? static_cast<uint8_t>(name.size()) : length;
    std::copy(name.begin(), name.end(), e + 1);
    for (size_t c = 0; c < 9; ++c) {
      e[19 + 8 * c] = length == 0 ? 2 : length;
      e[20 + 8 * c] = 27;
      e[21 + 8 * c] = static_cast<uint8_t>(i);
    }
  }
  return t;
}

void WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  // To the printer row, into the list, down a row and a page, choose,
  // Enter into the code editor, Enter back, Enter to write.
  const std::vector<uint8_t> keys = {1, 1, 1, 1, 1, 1, 4, 1, 3, 4, 5, 5, 5};
  const std::vector<uint8_t> settings = spx::base::ConfigRecord::Defaults().Bytes();
  const std::pair<const char*, std::vector<uint8_t>> seeds[] = {
      {"full", Table(314, 0)}, {"short", Table(313, 0)}, {"long_lengths", Table(314, 255)}};
  for (const auto& [name, table] : seeds) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(keys.size())};
    bytes.insert(bytes.end(), keys.begin(), keys.end());
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    bytes.insert(bytes.end(), table.begin(), table.end());
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("SPINAX_PRINTER_SEEDS"); seeds != nullptr && *seeds != '\0') {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static spx::fuzz::Drive drive("spinax-printer-fuzz-");
  drive.Clear();
  spx::fuzz::RunSettingsOnBytes(drive.dir, data, size);
  // Whatever was written is one whole settings record.
  std::error_code e;
  const auto written = std::filesystem::file_size(drive.dir / "SPINAX.CFG", e);
  if (e || written != spx::base::ConfigRecord::kSize) std::abort();
  return 0;
}
