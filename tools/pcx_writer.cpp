#include "tools/pcx_writer.h"

#include <cstdio>
#include <memory>

namespace spx::tools {
namespace {

void Put16(std::vector<uint8_t>& out, size_t offset, uint16_t v) {
  out[offset] = static_cast<uint8_t>(v);
  out[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void AppendRun(std::vector<uint8_t>& out, uint8_t value, size_t count) {
  if (count == 1 && value < 192) {
    out.push_back(value);
    return;
  }
  out.push_back(static_cast<uint8_t>(192 + count));  // count is at most pcx::kMaxRun
  out.push_back(value);
}

}  // namespace

PcxPalette StandardPalette() {
  // The EGA/VGA sixteen: two-thirds intensity, plus one third for the
  // bright half; brown has its green halved.
  PcxPalette p{};
  for (size_t i = 0; i < p.size(); ++i) {
    const uint8_t on = 0xAA, bright = (i & 8) ? 0x55 : 0x00;
    p[i][0] = static_cast<uint8_t>(((i & 4) ? on : 0) + bright);
    p[i][1] = static_cast<uint8_t>(((i & 2) ? on : 0) + bright);
    p[i][2] = static_cast<uint8_t>(((i & 1) ? on : 0) + bright);
  }
  p[6] = {0xAA, 0x55, 0x00};
  return p;
}

int PcxBytesPerLine(int width) {
  const int bytes = (width + 7) / 8;
  return bytes + (bytes & 1);
}

std::vector<uint8_t> PlaneRows(const IndexPicture& picture) {
  const size_t bpl = static_cast<size_t>(PcxBytesPerLine(picture.width));
  const size_t width = static_cast<size_t>(picture.width);
  std::vector<uint8_t> rows(bpl * 4 * static_cast<size_t>(picture.height), 0);
  for (int y = 0; y < picture.height; ++y) {
    const size_t row = static_cast<size_t>(y);  // counted up from 0, so never negative
    uint8_t* line = rows.data() + row * 4 * bpl;
    for (int x = 0; x < picture.width; ++x) {
      const size_t col = static_cast<size_t>(x);
      const uint8_t c = picture.pixels[row * width + col];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (col & 7));
      for (size_t slot = 0; slot < pcx::kFilePlaneOrder.size(); ++slot)
        if (c & (1 << pcx::kFilePlaneOrder[slot])) line[slot * bpl + col / 8] |= bit;
    }
  }
  return rows;
}

std::vector<uint8_t> EncodeRuns(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t v = bytes[i];
    size_t n = 1;
    while (i + n < bytes.size() && bytes[i + n] == v && n < pcx::kMaxRun) ++n;
    AppendRun(out, v, n);
    i += n;
  }
  return out;
}

bool WritePcx(const IndexPicture& picture, const PcxPalette& palette, std::vector<uint8_t>* file,
              std::string* error, const PcxWriteOptions& options) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 65535 ||
      picture.height > 65535) {
    *error = "picture size " + std::to_string(picture.width) + "x" +
             std::to_string(picture.height) + " cannot be written";
    return false;
  }
  // Both sizes are positive from here on.
  const size_t width = static_cast<size_t>(picture.width);
  if (picture.pixels.size() != width * static_cast<size_t>(picture.height)) {
    *error = "picture has " + std::to_string(picture.pixels.size()) + " pixels, not " +
             std::to_string(picture.width) + "x" + std::to_string(picture.height);
    return false;
  }
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    if (picture.pixels[i] > 15) {
      *error = "colour " + std::to_string(picture.pixels[i]) + " at x " +
               std::to_string(i % width) + " y " + std::to_string(i / width) +
               " is not one of the 16 colours";
      return false;
    }
  }
  RawPcxHeader h;
  h.xmax = static_cast<uint16_t>(picture.width - 1);
  h.ymax = static_cast<uint16_t>(picture.height - 1);
  h.bytes_per_line = static_cast<uint16_t>(PcxBytesPerLine(picture.width));
  h.palette = palette;

  const std::vector<uint8_t> rows = PlaneRows(picture);
  std::vector<uint8_t> data;
  if (options.runs_cross_plane_rows) {
    data = EncodeRuns(rows);
  } else {
    data.reserve(rows.size());
    for (size_t at = 0; at < rows.size(); at += h.bytes_per_line) {
      const std::vector<uint8_t> row(
          rows.begin() + static_cast<std::ptrdiff_t>(at),
          rows.begin() + static_cast<std::ptrdiff_t>(at + h.bytes_per_line));
      const std::vector<uint8_t> encoded = EncodeRuns(row);
      data.insert(data.end(), encoded.begin(), encoded.end());
    }
  }
  *file = RawPcx(h, data);
  return true;
}

bool WritePcxFile(const std::string& host_path, const IndexPicture& picture,
                  const PcxPalette& palette, std::string* error, const PcxWriteOptions& options) {
  std::vector<uint8_t> bytes;
  if (!WritePcx(picture, palette, &bytes, error, options)) return false;
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> f(std::fopen(host_path.c_str(), "wb"));
  if (!f) {
    *error = "cannot create " + host_path;
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
      std::fclose(f.release()) != 0) {
    *error = "cannot write " + host_path;
    return false;
  }
  return true;
}

std::vector<uint8_t> RawPcx(const RawPcxHeader& header, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(pcx::kHeaderSize, 0);
  out[pcx::kManufacturer] = header.manufacturer;
  out[pcx::kVersion] = header.version;
  out[pcx::kEncoding] = header.encoding;
  out[pcx::kBitsPerPixel] = header.bits_per_pixel;
  Put16(out, pcx::kXmin, header.xmin);
  Put16(out, pcx::kYmin, header.ymin);
  Put16(out, pcx::kXmax, header.xmax);
  Put16(out, pcx::kYmax, header.ymax);
  // The resolution fields are not read by anyone; the screen's is honest.
  Put16(out, pcx::kHdpi, 640);
  Put16(out, pcx::kVdpi, 480);
  for (size_t i = 0; i < header.palette.size(); ++i)
    for (size_t c = 0; c < 3; ++c) out[pcx::kColourMap + 3 * i + c] = header.palette[i][c];
  out[pcx::kPlanes] = header.planes;
  Put16(out, pcx::kBytesPerLine, header.bytes_per_line);
  Put16(out, pcx::kPaletteInfo, 1);  // colour
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace spx::tools
