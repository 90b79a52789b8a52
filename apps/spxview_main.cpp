// SPXVIEW, the picture viewer SPINAX starts: SPXVIEW.EXE <file> [params...]
#include <cstdio>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/machine.h"
#include "viewer/app/sdl_screen.h"
#include "viewer/headless_screen.h"
#include "viewer/picture.h"
#include "viewer/show.h"

namespace {

constexpr int kNoScreenExit = 3, kBadInputExit = 98;

int Run(const std::vector<std::string>& args, const spx::platform::Environment& env) {
  using namespace spx;
  platform::DosFs files(env);
  // Without the font the pictures still show, only their titles do not.
  platform::Font8x8 font{};
  std::string error;
  const auto dir = env.find("SPINAX_FONT_DIR");
  const bool has_font = platform::LoadFont8x8(
      dir != env.end() ? dir->second : platform::kDefaultFontDir, &font, &error);
  if (!has_font) std::fprintf(stderr, "SPXVIEW: no titles: %s\n", error.c_str());
  const platform::Font8x8* f = has_font ? &font : nullptr;

  const auto video = env.find("SPINAX_VIDEO");
  if (video != env.end() && video->second == "headless") {
    viewer::HeadlessScreen screen(env);
    if (!screen.ok()) {
      std::fprintf(stderr, "headless: %s\n", screen.error().c_str());
      return kBadInputExit;
    }
    return viewer::RunViewer(screen, files, args, f);
  }
  if (args.empty() || args[0].empty()) {
    std::fputs(viewer::kUsage, stderr);
    return viewer::kUsageExit;
  }
  viewer::SdlScreen screen;
  if (!screen.ok()) return kNoScreenExit;
  return viewer::RunViewer(screen, files, args, f);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  spx::viewer::StartPictureLibrary(argv[0]);
  const int code = Run(args, spx::platform::HostEnvironment());
  spx::viewer::StopPictureLibrary();
  return code;
}
