#include "ui/pcx.h"

#include <algorithm>
#include <cstring>

#include "ui/fatal_stop.h"

namespace spx::ui {
namespace {

constexpr int kHeaderSize = 128;
constexpr int kReadBufferSize = 512;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Where the picture's bytes come from: a file read in blocks of 512, or
// memory served the same way.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes at the current position; returns how many.
  virtual size_t ReadBlock(uint8_t* buffer, size_t count) = 0;
  virtual bool AtEnd() const = 0;
};

class FileSource : public ByteSource {
 public:
  FileSource(platform::DosFs& files, platform::DosFile& file) : files_(files), file_(file) {}
  size_t ReadBlock(uint8_t* buffer, size_t count) override {
    uint32_t done = 0;
    if (files_.Read(file_, buffer, static_cast<uint32_t>(count), &done) != platform::io::kOk) {
      end_ = true;
      return 0;
    }
    uint32_t pos = 0, size = 0;
    // On an error both stay 0: the stream ends and the picture is cut short.
    (void)files_.FilePos(file_, &pos);
    (void)files_.FileSize(file_, &size);
    end_ = pos >= size;
    return done;
  }
  bool AtEnd() const override { return end_; }
  void Start() {
    uint32_t size = 0;
    (void)files_.FileSize(file_, &size);
    end_ = size <= kHeaderSize;
  }

 private:
  platform::DosFs& files_;
  platform::DosFile& file_;
  bool end_ = false;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::vector<uint8_t>& bytes, size_t start) : bytes_(bytes), pos_(start) {}
  size_t ReadBlock(uint8_t* buffer, size_t count) override {
    const size_t n = std::min(count, bytes_.size() - std::min(pos_, bytes_.size()));
    if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  bool AtEnd() const override { return pos_ >= bytes_.size(); }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_;
};

// The run-length decoder. Its state runs on across plane rows and scan
// lines: a run may continue into the next plane row.
class RleReader {
 public:
  explicit RleReader(ByteSource& source) : source_(source) {}

  uint8_t NextDecoded() {
    if (repeat_ > 0) {
      --repeat_;
      return value_;
    }
    const uint8_t b = NextFileByte();
    if (b < 192) return b;
    repeat_ = static_cast<uint8_t>((b & 63) - 1);
    value_ = NextFileByte();
    return value_;
  }

 private:
  // A short file reads as zeros from its end on; the first byte asked for
  // past the end is the previous block's last byte once more.
  uint8_t NextFileByte() {
    if (eof_) return 0;
    if (pos_ == fill_) {
      if (source_.AtEnd()) {
        eof_ = true;
      } else {
        const size_t got = source_.ReadBlock(buffer_, kReadBufferSize);
        if (got < static_cast<size_t>(fill_)) fill_ = static_cast<int>(got);
        pos_ = 1;
        if (got == 0) {
          eof_ = true;
          return 0;
        }
      }
    } else {
      ++pos_;
    }
    return buffer_[pos_ - 1];
  }

  ByteSource& source_;
  uint8_t buffer_[kReadBufferSize] = {};
  int fill_ = kReadBufferSize;
  int pos_ = kReadBufferSize;
  bool eof_ = false;
  uint8_t repeat_ = 0;
  uint8_t value_ = 0;
};

PcxError CheckHeader(const uint8_t* h) {
  if (h[1] > 5) return PcxError::kVersion;
  if (h[2] > 1) return PcxError::kEncoding;
  if (h[3] > 1) return PcxError::kBitsPerPixel;
  // Only pictures of four planes are drawn; every row fills four planes.
  if (h[65] != 4) return PcxError::kPlanes;
  return PcxError::kNone;
}

void SetPalette(Graphics& g, const uint8_t* header) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t* c = header + 16 + 3 * i;
    g.SetDacRegister(platform::DacOf(i), c[0] / 4, c[1] / 4, c[2] / 4);
  }
}

void DrawRows(Graphics& g, const uint8_t* header, ByteSource& source) {
  const int bytes_per_line = Get16(header + 66);
  const int copied = std::min(platform::kScreenWidth / 8, bytes_per_line);
  int last_row = static_cast<int16_t>(Get16(header + 10)) - static_cast<int16_t>(Get16(header + 6));
  if (last_row > platform::kScreenHeight) last_row = platform::kScreenHeight - 1;
  std::vector<uint8_t> rows(static_cast<size_t>(bytes_per_line) * 4);
  uint8_t* plane[4];
  for (int k = 0; k < 4; ++k) plane[k] = rows.data() + static_cast<size_t>(k * bytes_per_line);
  RleReader rle(source);
  // Each scan line's plane rows come in the order 2, 1, 0, 3.
  static constexpr int kFileOrder[4] = {2, 1, 0, 3};
  for (int r = 0; r <= last_row; ++r) {
    for (int k : kFileOrder)
      for (int b = 0; b < bytes_per_line; ++b) plane[k][b] = rle.NextDecoded();
    // A picture of exactly 481 rows would reach one row past the screen.
    if (r < platform::kScreenHeight) g.WritePlaneRow(r, plane, copied);
  }
}

}  // namespace

PcxError DecodePcxPicture(Graphics& g, platform::DosFs& files, const std::string& name) {
  platform::DosFile file;
  if (files.Reset(file, name, 1, platform::OpenMode::kRead) != platform::io::kOk)
    return PcxError::kOpen;
  uint8_t header[kHeaderSize] = {};
  uint32_t done = 0;
  if (files.Read(file, header, kHeaderSize, &done) != platform::io::kOk) return PcxError::kRead;
  if (const PcxError e = CheckHeader(header); e != PcxError::kNone) return e;
  if (files.Seek(file, kHeaderSize) != platform::io::kOk) return PcxError::kRead;
  SetPalette(g, header);
  FileSource source(files, file);
  source.Start();
  DrawRows(g, header, source);
  (void)files.Close(file);  // read only
  return PcxError::kNone;
}

PcxError DecodePcxBytes(Graphics& g, const std::vector<uint8_t>& file) {
  uint8_t header[kHeaderSize] = {};
  if (!file.empty()) std::memcpy(header, file.data(), std::min<size_t>(file.size(), kHeaderSize));
  if (const PcxError e = CheckHeader(header); e != PcxError::kNone) return e;
  SetPalette(g, header);
  MemorySource source(file, kHeaderSize);
  DrawRows(g, header, source);
  return PcxError::kNone;
}

void LoadPcxPicture(Graphics& g, const std::string& name) {
  if (DecodePcxPicture(g, g.machine().files, name) == PcxError::kNone) return;
  FatalStop(g, 1, "ERROR loading picture!");
}

void SavePalette(const Graphics& g, SavedPalette* palette) {
  for (size_t i = 0; i < 16; ++i) {
    uint8_t r = 0, gr = 0, b = 0;
    g.GetDacRegister(platform::DacOf(static_cast<int>(i)), &r, &gr, &b);
    (*palette)[3 * i] = static_cast<uint8_t>(r * 4);
    (*palette)[3 * i + 1] = static_cast<uint8_t>(gr * 4);
    (*palette)[3 * i + 2] = static_cast<uint8_t>(b * 4);
  }
}

void RestorePalette(Graphics& g, const SavedPalette& palette) {
  for (size_t i = 0; i < 16; ++i)
    g.SetDacRegister(platform::DacOf(static_cast<int>(i)), palette[3 * i] / 4, palette[3 * i + 1] / 4,
                     palette[3 * i + 2] / 4);
}

}  // namespace spx::ui
