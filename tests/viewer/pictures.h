// Small test pictures made with ImageMagick: the left half red, the right
// half blue, so that a swapped channel or a mirrored picture shows.
#pragma once

#include <Magick++.h>

#include <string>

namespace spx::testing {

inline std::string MakePicture(const std::string& format, size_t w, size_t h) {
  Magick::Image image(Magick::Geometry(w, h), Magick::Color("#0000FF"));
  image.draw(Magick::DrawableList{
      Magick::DrawableFillColor(Magick::Color("#FF0000")),
      Magick::DrawableStrokeColor(Magick::Color("none")),
      Magick::DrawableRectangle(0, 0, static_cast<double>(w) / 2 - 1, static_cast<double>(h))});
  image.magick(format);
  if (format == "JPEG") image.quality(90);
  Magick::Blob blob;
  image.write(&blob);
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

}  // namespace spx::testing
