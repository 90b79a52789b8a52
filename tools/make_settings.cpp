// Writes a settings file with the defaults setup writes into a new
// installation: make_settings <output SPINAX.CFG> [--demo]
// --demo: the defaults of the demo installation, whose plant photos are
// JPEG files in directories named by the CD number (not Photo-CDs).
#include <cstdio>
#include <string>

#include "base/settings.h"
#include "platform/dos_files.h"

int main(int argc, char** argv) {
  const bool demo = argc == 3 && std::string(argv[2]) == "--demo";
  if (argc != 2 && !demo) {
    std::fprintf(stderr, "usage: make_settings <output file> [--demo]\n");
    return 2;
  }
  spx::platform::DosFs files(spx::platform::DosFs::Env{});
  const auto dos = files.ToDosPath(argv[1]);
  spx::platform::IoResult r = spx::platform::io::kPathNotFound;
  if (dos && !demo) {
    r = spx::base::WriteDefaultSettings(files, *dos);
  } else if (dos) {
    spx::base::ConfigRecord config = spx::base::ConfigRecord::Defaults();
    config.PictureExt = std::string(".JPG");
    r = files.WriteWholeFile(*dos, config.Bytes());
  }
  if (!r.ok()) {
    std::fprintf(stderr, "make_settings: cannot write %s (error %d)\n", argv[1], r.code());
    return 1;
  }
  return 0;
}
