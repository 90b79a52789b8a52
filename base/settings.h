// SPINAX.CFG: the one 327-byte settings record, written by setup, read by
// SPINAX and ROSTER at start and kept unchanged while they run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "base/pascal_string.h"

namespace spx::base {

enum PrinterCode { kReset, kNlqOn, kPica, kElite, kBoldOn, kBoldOff, kCondensedOn, kCondensedOff, kPageLength };

struct ConfigRecord {
  static constexpr size_t kSize = 327;

  base::PascalString<12> VersionText;
  uint8_t ExportFormat = 0;  // 0 dBase, 1 WORKS
  std::array<base::PascalString<8>, 3> ExportNames;
  std::array<base::PascalString<4>, 2> ExportExtensions;
  uint8_t ZoomWindows = 1;
  int16_t BlankDelay = 180;
  std::array<base::PascalString<7>, 9> PrinterCodes;
  uint8_t LeftMargin = 7;
  base::PascalString<18> PrinterName;
  base::PascalString<17> ViewerPath;
  base::PascalString<6> ViewerParams;
  base::PascalString<12> SlideFileName;
  base::PascalString<2> CdDrive;
  base::PascalString<17> PicturePath;
  base::PascalString<4> PictureExt;
  std::array<base::PascalString<12>, 9> CdNames;  // CD 1..9 at index 0..8

  static ConfigRecord Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
  std::vector<uint8_t> Bytes() const;

  // The values setup writes into a new settings file.
  static ConfigRecord Defaults();

  // ExportNames[ExportFormat] + ExportExtensions[ExportFormat].
  std::string ExportFileName() const;
};

// Reads SPINAX.CFG (a longer file is accepted, its first 327 bytes used);
// an error when it is missing, short or unreadable.
platform::IoResult LoadSettings(platform::DosFs& files, ConfigRecord* config, const std::string& name = "SPINAX.CFG");

// Writes the defaults as a new settings file (replacing it safely).
platform::IoResult WriteDefaultSettings(platform::DosFs& files, const std::string& name);

}  // namespace spx::base
