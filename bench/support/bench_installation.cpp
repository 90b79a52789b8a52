#include "bench/support/bench_installation.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace spx::bench {

namespace fs = std::filesystem;

std::string LayOutInstallation(const std::string& name, bool with_sample) {
  const fs::path dir = fs::temp_directory_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path dist = SPINAX_DIST_DIR;
  const std::pair<const char*, const char*> shipped[] = {
      {"spinax.2", "SPINAX.T"}, {"spinax.3", "SPINAX.N"},   {"spinax.4", "SPINAX.S"},
      {"spinax.5", "SPINAX.A"}, {"spinax.7", "SPINAX.HLP"}, {"spinax.19", "SPINAX.FAM"}};
  for (const auto& [from, to] : shipped) fs::copy_file(dist / from, dir / to);
  if (with_sample) {
    const std::pair<const char*, const char*> sample[] = {
        {"spinax.8", "SPINAX.DAT"}, {"spinax.11", "SPINAX.INF"}, {"spinax.12", "SPINAX.IDX"}};
    for (const auto& [from, to] : sample) fs::copy_file(dist / from, dir / to);
  }
  fs::copy_file(dist.parent_path() / "SPINAX.CFG", dir / "SPINAX.CFG");
  return dir.string();
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace spx::bench
