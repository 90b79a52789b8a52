#include "base/settings.h"

namespace spx::base {
namespace {

// Field offsets of the record.
constexpr size_t kVersionText = 0, kExportFormat = 13, kExportNames = 14, kExportExtensions = 41;
constexpr size_t kZoomWindows = 51, kBlankDelay = 52, kPrinterCodes = 54, kLeftMargin = 126;
constexpr size_t kPrinterName = 127, kViewerPath = 146, kViewerParams = 164, kSlideFileName = 171;
constexpr size_t kCdDrive = 184, kPicturePath = 187, kPictureExt = 205, kCdNames = 210;

template <size_t N>
base::PascalString<N> Text(const std::string& s) {
  base::PascalString<N> p;
  p.set(s);
  return p;
}

}  // namespace

ConfigRecord ConfigRecord::Decode(const uint8_t* p) {
  ConfigRecord c;
  c.VersionText.Decode(p + kVersionText);
  c.ExportFormat = p[kExportFormat];
  for (size_t i = 0; i < 3; ++i) c.ExportNames[i].Decode(p + kExportNames + 9 * i);
  for (size_t i = 0; i < 2; ++i) c.ExportExtensions[i].Decode(p + kExportExtensions + 5 * i);
  c.ZoomWindows = p[kZoomWindows];
  c.BlankDelay = static_cast<int16_t>(base::GetLe16(p + kBlankDelay));
  for (size_t i = 0; i < 9; ++i) c.PrinterCodes[i].Decode(p + kPrinterCodes + 8 * i);
  c.LeftMargin = p[kLeftMargin];
  c.PrinterName.Decode(p + kPrinterName);
  c.ViewerPath.Decode(p + kViewerPath);
  c.ViewerParams.Decode(p + kViewerParams);
  c.SlideFileName.Decode(p + kSlideFileName);
  c.CdDrive.Decode(p + kCdDrive);
  c.PicturePath.Decode(p + kPicturePath);
  c.PictureExt.Decode(p + kPictureExt);
  for (size_t i = 0; i < 9; ++i) c.CdNames[i].Decode(p + kCdNames + 13 * i);
  return c;
}

void ConfigRecord::Encode(uint8_t* p) const {
  VersionText.Encode(p + kVersionText);
  p[kExportFormat] = ExportFormat;
  for (size_t i = 0; i < 3; ++i) ExportNames[i].Encode(p + kExportNames + 9 * i);
  for (size_t i = 0; i < 2; ++i) ExportExtensions[i].Encode(p + kExportExtensions + 5 * i);
  p[kZoomWindows] = ZoomWindows;
  base::PutLe16(p + kBlankDelay, static_cast<uint16_t>(BlankDelay));
  for (size_t i = 0; i < 9; ++i) PrinterCodes[i].Encode(p + kPrinterCodes + 8 * i);
  p[kLeftMargin] = LeftMargin;
  PrinterName.Encode(p + kPrinterName);
  ViewerPath.Encode(p + kViewerPath);
  ViewerParams.Encode(p + kViewerParams);
  SlideFileName.Encode(p + kSlideFileName);
  CdDrive.Encode(p + kCdDrive);
  PicturePath.Encode(p + kPicturePath);
  PictureExt.Encode(p + kPictureExt);
  for (size_t i = 0; i < 9; ++i) CdNames[i].Encode(p + kCdNames + 13 * i);
}

std::vector<uint8_t> ConfigRecord::Bytes() const {
  std::vector<uint8_t> b(kSize, 0);
  Encode(b.data());
  return b;
}

ConfigRecord ConfigRecord::Defaults() {
  ConfigRecord c;  // every byte behind a string's length stays zero
  c.VersionText = Text<12>(" Version 6.3.");  // cut to the field: " Version 6.3"
  c.ExportFormat = 0;
  c.ExportNames = {Text<8>("ORIGINAL"), Text<8>("SPINAX"), Text<8>("REPORT")};
  c.ExportExtensions = {Text<4>(".DBF"), Text<4>(".TXT")};
  c.ZoomWindows = 1;
  c.BlankDelay = 180;
  // An Epson-compatible matrix printer.
  const std::array<std::string, 9> codes = {"\x1b@", "\x1bx\x01", "\x1bP", "\x1bM", "\x1b" "E",
                                            "\x1b" "F", "\x0f", "\x12", "\x1b" "C"};
  for (size_t i = 0; i < 9; ++i) c.PrinterCodes[i] = Text<7>(codes[i]);
  c.LeftMargin = 7;
  c.PrinterName = Text<18>("\"EPSON kompatibel");
  // Our own viewer, shipped beside the programs.
  c.ViewerPath = Text<17>("SPXVIEW.EXE");
  c.ViewerParams = Text<6>("$C0112");
  c.SlideFileName = Text<12>("SPINAX.SLD");
  c.CdDrive = Text<2>("F:");
  c.PicturePath = Text<17>("\\PHOTO_CD\\IMAGES\\");
  c.PictureExt = Text<4>(".PCD");
  for (size_t k = 0; k < 9; ++k) c.CdNames[k] = Text<12>(std::string(1, static_cast<char>('1' + k)));
  return c;
}

std::string ConfigRecord::ExportFileName() const {
  // The format indexes both arrays; anything but 1 is the dBase format.
  const size_t f = ExportFormat == 1 ? 1 : 0;
  return ExportNames[f].str() + ExportExtensions[f].str();
}

platform::IoResult LoadSettings(platform::DosFs& files, ConfigRecord* config, const std::string& name) {
  platform::DosFile f;
  // The first open only asks whether the file is there.
  platform::IoResult r = files.Reset(f, name, ConfigRecord::kSize, platform::OpenMode::kRead);
  if (!r.ok()) return r;
  (void)files.Close(f);  // read-only: nothing to lose
  r = files.Reset(f, name, ConfigRecord::kSize, platform::OpenMode::kRead);
  if (!r.ok()) return r;
  std::vector<uint8_t> bytes(ConfigRecord::kSize);
  r = files.Read(f, bytes.data(), 1);
  (void)files.Close(f);
  if (!r.ok()) return r;
  *config = ConfigRecord::Decode(bytes.data());
  return platform::io::kOk;
}

platform::IoResult WriteDefaultSettings(platform::DosFs& files, const std::string& name) {
  return files.WriteWholeFile(name, ConfigRecord::Defaults().Bytes());
}

}  // namespace spx::base
