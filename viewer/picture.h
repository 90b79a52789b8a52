// Pictures decoded for the screen: JPEG, PNG, TIFF, Kodak Photo-CD (PCD),
// GIF and BMP through ImageMagick (Magick++), scaled to fit a box with
// their aspect ratio kept.
//
// The format is told by the file's own first bytes and handed to the
// library by name, so a file never chooses one of the library's other
// readers (scripts, vector formats, outside programs). A file the library
// refuses, or one of another kind, is unreadable; nothing throws out of
// here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace spx::viewer {

enum class PictureError { kNone, kNotFound, kUnreadable };

// Pixels as 0xRRGGBB, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  int source_width = 0, source_height = 0;  // the file's own size
};

// Pictures larger than this are not decoded (a damaged header may claim
// anything).
constexpr int kLargestSide = 20000;
// Nor files larger than this.
constexpr size_t kLargestFile = 256u << 20;

// Sets up the library once for the program (its resource limits too).
void StartPictureLibrary(const char* argv0);
void StopPictureLibrary();

// The library's name of the format of a file that begins with `head`, ""
// when it is none the viewer reads.
std::string PictureFormat(const std::string& head);

// Decodes the bytes of a picture file and scales it to fit box_w x box_h.
PictureError DecodeFitted(const std::string& bytes, int box_w, int box_h, Picture* out);

// Reads a picture file by its DOS name and decodes it; anything but a
// regular file is unreadable (the file layer refuses it).
PictureError LoadFitted(platform::DosFs& files, const std::string& dos_name, int box_w, int box_h,
                        Picture* out);

// The size of a w x h picture fitted into box_w x box_h (at least 1 x 1).
void FitInto(int w, int h, int box_w, int box_h, int* fit_w, int* fit_h);

}  // namespace spx::viewer
