// A temporary installation for the benchmarks: the build's shipped pictures,
// texts, families and settings, with the sample collection or with one the
// benchmark writes itself.
#pragma once

#include <string>
#include <vector>

namespace spx::bench {

// A fresh directory named `name` under the host's temporary directory;
// with_sample adds the sample collection (SPINAX.DAT, .INF, .IDX).
std::string LayOutInstallation(const std::string& name, bool with_sample);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace spx::bench
