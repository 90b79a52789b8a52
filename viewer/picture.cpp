#include "viewer/picture.h"

#include <Magick++.h>

#include <cstring>

namespace spx::viewer {

void StartPictureLibrary(const char* argv0) {
  Magick::InitializeMagick(argv0);
  Magick::ResourceLimits::width(kLargestSide);
  Magick::ResourceLimits::height(kLargestSide);
}

void StopPictureLibrary() { Magick::TerminateMagick(); }

std::string PictureFormat(const std::string& head) {
  const auto at = [&](size_t offset, const char* magic, size_t n) {
    return head.size() >= offset + n && std::memcmp(head.data() + offset, magic, n) == 0;
  };
  if (at(0, "\xFF\xD8\xFF", 3)) return "JPEG";
  if (at(0, "\x89PNG\r\n\x1A\n", 8)) return "PNG";
  if (at(0, "II*\0", 4) || at(0, "MM\0*", 4)) return "TIFF";
  // A Photo-CD picture pack: its overview sector starts at 2048.
  if (at(2048, "PCD_IPI", 7)) return "PCD";
  if (at(0, "GIF87a", 6) || at(0, "GIF89a", 6)) return "GIF";
  if (at(0, "BM", 2) && head.size() >= 26) return "BMP";
  return "";
}

void FitInto(int w, int h, int box_w, int box_h, int* fit_w, int* fit_h) {
  if (w <= 0 || h <= 0 || box_w <= 0 || box_h <= 0) {
    *fit_w = *fit_h = 1;
    return;
  }
  // The side that reaches its edge of the box first decides.
  if (static_cast<int64_t>(w) * box_h >= static_cast<int64_t>(h) * box_w) {
    *fit_w = box_w;
    *fit_h = static_cast<int>((static_cast<int64_t>(h) * box_w + w / 2) / w);
  } else {
    *fit_h = box_h;
    *fit_w = static_cast<int>((static_cast<int64_t>(w) * box_h + h / 2) / h);
  }
  if (*fit_w < 1) *fit_w = 1;
  if (*fit_h < 1) *fit_h = 1;
}

PictureError DecodeFitted(const std::string& bytes, int box_w, int box_h, Picture* out) {
  const std::string format = PictureFormat(bytes.substr(0, 2048 + 16));
  if (format.empty() || box_w <= 0 || box_h <= 0) return PictureError::kUnreadable;
  try {
    Magick::ReadOptions options;
    options.quiet(true);  // a damaged tail is shown as far as it goes
    // Photo-CD picks the resolution of its pack that covers the box, JPEG
    // (below) decodes straight to a fraction of its size: most of the speed.
    options.size(Magick::Geometry(static_cast<size_t>(box_w), static_cast<size_t>(box_h)));
    MagickCore::ImageInfo* info = options.imageInfo();
    // The format told by the bytes, and nothing else; the first picture of
    // a file of several.
    MagickCore::CopyMagickString(info->magick, format.c_str(), MagickPathExtent);
    MagickCore::CopyMagickString(info->filename, (format + ":").c_str(), MagickPathExtent);
    info->affirm = MagickCore::MagickTrue;
    info->scene = 0;
    info->number_scenes = 1;
    const std::string box = std::to_string(box_w) + "x" + std::to_string(box_h);
    MagickCore::SetImageOption(info, "jpeg:size", box.c_str());
    std::vector<Magick::Image> read;
    Magick::readImages(&read, Magick::Blob(bytes.data(), bytes.size()), options);
    if (read.empty()) return PictureError::kUnreadable;
    Magick::Image& image = read.front();
    if (image.columns() == 0 || image.rows() == 0) return PictureError::kUnreadable;
    if (image.columns() > kLargestSide || image.rows() > kLargestSide)
      return PictureError::kUnreadable;
    out->source_width = static_cast<int>(image.baseColumns());
    out->source_height = static_cast<int>(image.baseRows());
    if (out->source_width <= 0 || out->source_height <= 0) {
      out->source_width = static_cast<int>(image.columns());
      out->source_height = static_cast<int>(image.rows());
    }
    int w = 0, h = 0;
    FitInto(static_cast<int>(image.columns()), static_cast<int>(image.rows()), box_w, box_h, &w,
            &h);
    if (image.matte()) {
      // Transparent parts show the black of the screen.
      image.backgroundColor(Magick::Color("black"));
      image.alphaChannel(MagickCore::RemoveAlphaChannel);
    }
    image.colorSpace(MagickCore::sRGBColorspace);
    if (static_cast<int>(image.columns()) != w || static_cast<int>(image.rows()) != h) {
      // Triangle: smooth enough for photos and fast on a large picture.
      image.filterType(MagickCore::TriangleFilter);
      Magick::Geometry g(static_cast<size_t>(w), static_cast<size_t>(h));
      g.aspect(true);  // exactly the fitted size
      image.resize(g);
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    image.write(0, 0, static_cast<size_t>(w), static_cast<size_t>(h), "RGB", Magick::CharPixel,
                rgb.data());
    out->width = w;
    out->height = h;
    out->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < out->pixels.size(); ++i)
      out->pixels[i] =
          static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    return PictureError::kNone;
  } catch (const std::exception&) {
    // Magick::Exception and the library's std::bad_alloc alike.
    return PictureError::kUnreadable;
  }
}

PictureError LoadFitted(platform::DosFs& files, const std::string& dos_name, int box_w, int box_h,
                        Picture* out) {
  if (!files.Exists(dos_name)) return PictureError::kNotFound;
  auto& fs = files;
  platform::DosFile f;
  if (!fs.Reset(f, dos_name, 1, platform::OpenMode::kRead).ok()) return PictureError::kUnreadable;
  uint32_t size = 0;
  std::string bytes;
  bool read = fs.FileSize(f, &size).ok() && size <= kLargestFile;
  if (read) {
    bytes.resize(size);
    uint32_t done = 0;
    read = fs.Read(f, bytes.data(), size, &done).ok();
    bytes.resize(done);
  }
  (void)fs.Close(f);  // opened for reading: nothing to lose
  if (!read) return PictureError::kUnreadable;
  return DecodeFitted(bytes, box_w, box_h, out);
}

}  // namespace spx::viewer
