// The slide script the outside picture viewer reads: one command a line,
// CR LF line ends. The viewer and the meaning of its commands are its own;
// the lines written here are fixed by what the viewer expects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/settings.h"

namespace spx::pictures {

// One picture: the plant's names for the title, its CD and picture number.
struct SlidePicture {
  std::string genus, species;
  uint8_t cd = 0, number = 0;
};

// ".PCD" pictures are on Kodak Photo-CDs: the script walks the CD drive's
// picture directory, and the CD in the drive is checked by its label.
// Otherwise every CD is a directory of its own, named by its number.
bool PhotoCdMode(const base::ConfigRecord& config);

// Genus, separator and species in at most 30 characters: the genus is cut
// until it fits, and a cut genus is cut once more to end in ". ".
std::string PictureTitle(const std::string& genus, const std::string& species);

// "IMG", the number with zeros to four digits, the extension.
std::string PictureFileName(uint8_t number, const std::string& extension);

// What a script shows: one picture for its display time, or a sequence.
enum class Slides { kOnePicture, kSequence };

class SlideScript {
 public:
  // Asked at each new CD in the directory mode, with the CD's number and
  // the picture's file name; false ends the pictures after this one.
  using CheckPictures = std::function<bool(uint8_t cd, const std::string& file)>;

  // The opening lines: the way to the pictures on a Photo-CD, then the
  // display time of one picture, or the sequence mark and its delay
  // (delay digit 1..6 in ten-second steps; 0 leaves the viewer's own).
  // The delay counts only for a sequence.
  SlideScript(const base::ConfigRecord& config, Slides slides, uint8_t delay);

  // A picture's lines; pictures without a CD or picture number are left
  // out. False when no more pictures may follow (a failed check).
  bool Add(const SlidePicture& picture, const CheckPictures& check);

  const std::string& bytes() const { return bytes_; }
  // The CD of the last picture written; 0 while there is none.
  uint8_t last_cd() const { return last_cd_; }

 private:
  void Line(const std::string& text);

  std::string extension_;
  bool photo_cd_;
  std::string bytes_;
  uint8_t last_cd_ = 0;
};

}  // namespace spx::pictures
