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

// The shipped files around a collection of 8,184 plants: 40 genera, plant
// numbers 1..8184, four note lines and a family each; "Zygocactus" is the
// last plant, sorted by genus or not.
std::string LayOutLargeCollection(const std::string& name, bool sorted_by_genus);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace spx::bench
