// Writes a settings file with the defaults setup writes into a new
// installation: make_settings <output SPINAX.CFG>
#include <cstdio>
#include <string>

#include "base/settings.h"
#include "platform/dos_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_settings <output file>\n");
    return 2;
  }
  spx::platform::DosFs files(spx::platform::DosFs::Env{});
  const auto dos = files.ToDosPath(argv[1]);
  const spx::platform::IoResult r =
      dos ? spx::base::WriteDefaultSettings(files, *dos) : spx::platform::io::kPathNotFound;
  if (!r.ok()) {
    std::fprintf(stderr, "make_settings: cannot write %s (error %d)\n", argv[1], r.code());
    return 1;
  }
  return 0;
}
