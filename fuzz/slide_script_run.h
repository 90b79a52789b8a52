// The slide script reader on any bytes, as its fuzz target and the test
// that replays the seeds (fuzz/corpus/slide_script) run it: every picture
// named inside the mapped drives, titles and display times in their bounds.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "viewer/slide_script.h"

namespace spx::fuzz {

inline bool SlideScriptHolds(const platform::DosFs& files, const std::string& text) {
  (void)viewer::IsSlideScript("SHOW", text);
  const viewer::SlideShow show = viewer::ParseSlideScript(text, files, "C:\\SPINDEX");
  for (const viewer::Slide& s : show.slides) {
    if (s.dos_path.size() < 3 || s.dos_path[1] != ':' || s.dos_path[2] != '\\') return false;
    if (s.title.size() > 255 || s.display_ms > viewer::kLongestDisplayMs) return false;
  }
  return true;
}

}  // namespace spx::fuzz
