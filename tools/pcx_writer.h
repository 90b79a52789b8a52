// Writing 16-colour PCX pictures the way SPINAX's loader reads them: four
// planes of one bit, run-length encoded, the plane rows of every scan line
// in the order 2, 1, 0, 3. Used by make_pictures to build the shipped
// pictures and by tests to build pictures and broken files for the loader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace spx::tools {

// A picture of colour indices 0..15, row by row from the top left.
struct IndexPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height entries
};

// The 16 colours of the picture: red, green, blue on the 0..255 scale.
using PcxPalette = std::array<std::array<uint8_t, 3>, 16>;

// The 16 colours of the VGA as the BIOS sets them.
PcxPalette StandardPalette();

struct PcxWriteOptions {
  // Off: every run ends with its plane row (what PCX writers normally do).
  // On: runs go on into the next plane row and the next scan line, which
  // the loader must follow; meant for test pictures.
  bool runs_cross_plane_rows = false;
};

// Header offsets the loader reads, and where the picture data starts.
namespace pcx {
constexpr int kManufacturer = 0, kVersion = 1, kEncoding = 2, kBitsPerPixel = 3;
constexpr int kXmin = 4, kYmin = 6, kXmax = 8, kYmax = 10, kHdpi = 12, kVdpi = 14;
constexpr int kColourMap = 16, kPlanes = 65, kBytesPerLine = 66, kPaletteInfo = 68;
constexpr int kHeaderSize = 128;
// The file's plane rows of one scan line hold these planes, in this order.
constexpr std::array<int, 4> kFilePlaneOrder = {2, 1, 0, 3};
constexpr int kMaxRun = 63;
}  // namespace pcx

// Bytes of one plane row: one bit per pixel, rounded up to an even count.
int PcxBytesPerLine(int width);

// The picture as a PCX file (version 5, encoded, 4 planes, 1 bit).
// False with a reason for an empty picture, a pixel array of the wrong
// size or a colour index above 15.
bool WritePcx(const IndexPicture& picture, const PcxPalette& palette, std::vector<uint8_t>* file,
              std::string* error, const PcxWriteOptions& options = {});

// The same, written to a host file.
bool WritePcxFile(const std::string& host_path, const IndexPicture& picture,
                  const PcxPalette& palette, std::string* error,
                  const PcxWriteOptions& options = {});

// The unencoded plane rows of the picture in file order: for every scan
// line the rows of planes 2, 1, 0, 3, each PcxBytesPerLine(width) bytes,
// bit 7 the leftmost pixel, padding bits 0.
std::vector<uint8_t> PlaneRows(const IndexPicture& picture);

// Run-length encodes a byte string: runs of up to 63 as 192 + n and the
// value, single bytes below 192 as themselves, a single byte of 192 or
// more as a run of 1.
std::vector<uint8_t> EncodeRuns(const std::vector<uint8_t>& bytes);

// Any header, for files the loader must refuse or treat specially; the
// data bytes follow the 128-byte header as given, nothing is checked.
struct RawPcxHeader {
  uint8_t manufacturer = 10;
  uint8_t version = 5;
  uint8_t encoding = 1;
  uint8_t bits_per_pixel = 1;
  uint16_t xmin = 0, ymin = 0, xmax = 639, ymax = 479;
  uint8_t planes = 4;
  uint16_t bytes_per_line = 80;
  PcxPalette palette = StandardPalette();
};
std::vector<uint8_t> RawPcx(const RawPcxHeader& header, const std::vector<uint8_t>& data);

}  // namespace spx::tools
