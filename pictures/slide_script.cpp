#include "pictures/slide_script.h"

#include <algorithm>

#include "base/text_utils.h"

namespace spx::pictures {

bool PhotoCdMode(const base::ConfigRecord& config) { return config.PictureExt.str() == ".PCD"; }

std::string PictureTitle(const std::string& genus, const std::string& species) {
  const int spec = static_cast<int>(species.size());
  int k = static_cast<int>(genus.size());
  bool cut = false;
  while (k > 0 && spec + k >= 30) {
    --k;
    cut = true;
  }
  if (cut) k = std::max(0, k - 1);
  return genus.substr(0, static_cast<size_t>(k)) + (cut ? ". " : " ") + species;
}

std::string PictureFileName(uint8_t number, const std::string& extension) {
  return "IMG" + base::PadLeft(base::IntToText(number), 4, '0') + extension;
}

SlideScript::SlideScript(const base::ConfigRecord& config, Slides slides, uint8_t delay)
    : extension_(config.PictureExt.str()), photo_cd_(PhotoCdMode(config)) {
  if (photo_cd_) {
    Line("P:" + config.CdDrive.str() + "\\");
    const std::string path = config.PicturePath.str();
    if (path.size() > 1) {
      // One line for each directory between the leading and the trailing '\'.
      std::string line = "P:";
      for (size_t i = 1; i + 1 < path.size(); ++i) {
        if (path[i] == '\\') {
          Line(line);
          line = "P:";
        } else {
          line += path[i];
        }
      }
      Line(line);
    }
  }
  Line(slides == Slides::kSequence ? "Q:0" : "D:60000");
  // The delay belongs to a sequence; one picture keeps its own display time.
  if (slides == Slides::kSequence && delay > 0) Line("D:" + std::to_string(delay) + "0000");
}

bool SlideScript::Add(const SlidePicture& picture, const CheckPictures& check) {
  if (picture.cd == 0 || picture.number == 0) return true;
  const std::string file = PictureFileName(picture.number, extension_);
  bool more = true;
  if (!photo_cd_ && picture.cd != last_cd_) {
    if (last_cd_ != 0) Line("P:..");
    Line("P:" + base::IntToText(picture.cd));
    more = !check || check(picture.cd, file);
  }
  Line("T:" + PictureTitle(picture.genus, picture.species));
  Line(file);
  last_cd_ = picture.cd;
  return more;
}

void SlideScript::Line(const std::string& text) { bytes_ += text + "\r\n"; }

}  // namespace spx::pictures
