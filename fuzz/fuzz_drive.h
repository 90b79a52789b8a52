// The fuzz targets' drive C:: a directory of this process's own (workers
// run side by side), on tmpfs when the host has one and TMPDIR names no
// other place, since the file operations sync what they write.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace spx::fuzz {

namespace fs = std::filesystem;

inline fs::path MakeDirectory(const std::string& prefix) {
  const char* tmpdir = std::getenv("TMPDIR");
  const fs::path base = (tmpdir == nullptr || *tmpdir == '\0') && fs::is_directory("/dev/shm")
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
  std::random_device random;
  for (;;) {
    const fs::path dir = base / (prefix + std::to_string(random()));
    if (fs::create_directory(dir)) return dir;
  }
}

struct Drive {
  explicit Drive(const std::string& prefix) : dir(MakeDirectory(prefix)) {
    // The host's directory goes back at once: the fuzzer writes its
    // reproducers and new corpus entries by the names it was given.
    const fs::path host = fs::current_path();
    if (!files.ChDir("C:\\").ok()) std::abort();
    fs::current_path(host);
  }
  ~Drive() {
    std::error_code e;
    fs::remove_all(dir, e);
  }
  // Every run starts from its own files alone.
  void Clear() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  }
  void Write(const char* name, const uint8_t* bytes, size_t size) const {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }
  std::vector<uint8_t> Read(const char* name) const {
    std::vector<uint8_t> bytes;
    (void)files.ReadWholeFile(name, &bytes);  // a missing file is an empty one here
    return bytes;
  }

  fs::path dir;
  platform::DosFs files{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.string()}}};
};

}  // namespace spx::fuzz
