// The viewer's slide script reader and its test of a start file on any
// bytes: never a crash, every picture named inside the mapped drives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos_files.h"
#include "viewer/slide_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const spx::platform::DosFs files(
      spx::platform::DosFs::Env{{"SPINAX_DRIVE_C", "/nonexistent"}});
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)spx::viewer::IsSlideScript("SHOW", text);
  const spx::viewer::SlideShow show = spx::viewer::ParseSlideScript(text, files, "C:\\SPINDEX");
  for (const spx::viewer::Slide& s : show.slides) {
    if (s.dos_path.size() < 3 || s.dos_path[1] != ':' || s.dos_path[2] != '\\') std::abort();
    if (s.title.size() > 255 || s.display_ms > spx::viewer::kLongestDisplayMs) std::abort();
  }
  return 0;
}
