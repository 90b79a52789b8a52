#include "setup/install_copy.h"

#include <filesystem>
#include <system_error>

#include "platform/module_loader.h"

namespace spx::setup {

const std::array<CopyStep, kCopySteps>& CopyTable() {
  static const std::array<CopyStep, kCopySteps> table = {{
      {"spinax.1", "spinax.COD"},     {"spinax.2", "spinax.T"},     {"spinax.3", "spinax.N"},
      {"spinax.4", "spinax.S"},       {"spinax.5", "spinax.A"},     {"spinax.6", "spinax.EXE"},
      {"spinax.7", "spinax.HLP"},     {"spinax.8", "spinax.DAT"},   {"spinax.9", "spinax.CTL"},
      {"spinax.10", "spinax.DCT"},    {"spinax.11", "spinax.INF"},  {"spinax.12", "spinax.IDX"},
      {"spinax.13", "spinax.NO"},     {"spinax.14", "spinax.ND"},   {"spinax.15", "spinax.SO"},
      {"spinax.16", "spinax.SD"},     {"spinax.17", "spinax.AO"},   {"spinax.18", "spinax.AD"},
      {"spinax.19", "spinax.FAM"},    {"spinax.20", "spinax.AUT"},  {"spinax.21", "spinaxed.exe"},
      {"spinax.22", "roster.exe"},    {"README.TXT", "README.TXT"}, {"INSTALL.EXE", "SETUP.EXE"},
      {"INSTALL.DAT", "DRUCKER.DAT"},
  }};
  return table;
}

std::vector<std::string> DistributionFiles() {
  std::vector<std::string> names;
  for (int n = 1; n <= 22; ++n) names.push_back("spinax." + std::to_string(n));
  names.insert(names.end(), {"README.TXT", "XD.COM", "INSTALL.DAT"});
  return names;
}

namespace {

// DOS has no executable flag; on the host the installed programs need the
// one their distribution files carry.
void KeepHostPermissions(const platform::DosFs& files, const std::string& source,
                         const std::string& target) {
  std::string from, to;
  if (!files.ToHostPath(source, false, &from).ok() || !files.ToHostPath(target, false, &to).ok())
    return;
  std::error_code error;
  const auto permissions = std::filesystem::status(from, error).permissions();
  if (error) return;
  std::filesystem::permissions(to, permissions,
                               error);  // a file left unreadable shows when it is used
}

}  // namespace

platform::IoResult CopyInstallFile(platform::DosFs& files, const std::string& source,
                                   const std::string& target) {
  platform::DosFile in, out;
  platform::IoResult r = files.Reset(in, source, 1, platform::OpenMode::kRead);
  if (!r.ok()) return r;
  r = files.BeginReplace(out, target, 1);
  if (!r.ok()) {
    (void)files.Close(in);  // read-only
    return r;
  }
  std::array<uint8_t, 2048> block;
  uint32_t got = 0, put = 0;
  do {
    r = files.Read(in, block.data(), static_cast<uint32_t>(block.size()), &got);
    put = 0;
    if (r.ok() && got > 0) r = files.Write(out, block.data(), got, &put);
    if (r.ok() && put != got) r = platform::io::kWriteError;
  } while (r.ok() && got == block.size());
  (void)files.Close(in);  // read-only
  if (!r.ok()) {
    files.AbortReplace(out);
    return r;
  }
  r = files.CommitReplace(out);
  if (r.ok()) KeepHostPermissions(files, source, target);
  return r;
}

std::vector<CopyStep> OptionalFiles(const platform::DosFs& files, std::vector<std::string>* names) {
  // `names` owns the texts the steps point to.
  names->clear();
  std::vector<std::pair<std::string, std::string>> pairs;
  if (files.Exists("SPXVIEW.EXE")) pairs.emplace_back("SPXVIEW.EXE", "SPXVIEW.EXE");
  // The programs load their window, sound and printing from beside them.
  for (const char* module : platform::kModuleFiles)
    if (files.Exists(module)) pairs.emplace_back(module, module);
  platform::SearchRec folder;
  for (platform::IoResult r = files.FindFirst("PHOTOS\\*.*", platform::attr::kDirectory, &folder);
       r.ok(); r = files.FindNext(&folder)) {
    if ((folder.attributes & platform::attr::kDirectory) == 0 || folder.name == "." ||
        folder.name == "..")
      continue;
    platform::SearchRec file;
    const std::string dir = "PHOTOS\\" + folder.name;
    for (platform::IoResult f = files.FindFirst(
             dir + "\\*.*", platform::attr::kArchive | platform::attr::kReadOnly, &file);
         f.ok(); f = files.FindNext(&file)) {
      if ((file.attributes & platform::attr::kDirectory) != 0) continue;
      // A photo folder lands beside the program, where SPINAX looks for
      // the CDs' directories (1, 2, ...) and the cell photos (0).
      pairs.emplace_back(dir + "\\" + file.name, folder.name + "\\" + file.name);
    }
  }
  names->reserve(pairs.size() * 2);
  for (const auto& [from, to] : pairs) {
    names->push_back(from);
    names->push_back(to);
  }
  std::vector<CopyStep> steps;
  for (size_t i = 0; i < names->size(); i += 2)
    steps.push_back({(*names)[i].c_str(), (*names)[i + 1].c_str()});
  return steps;
}

platform::IoResult KeepOldData(platform::DosFs& files, const std::string& target_dir,
                               std::string* kept) {
  kept->clear();
  static const char* const kData[] = {"SPINAX.DAT", "SPINAX.INF", "SPINAX.IDX", "SPINAX.IND",
                                      "SPINAX.CTL", "SPINAX.DCT", "SPINAX.FAM", "SPINAX.NO",
                                      "SPINAX.ND",  "SPINAX.SO",  "SPINAX.SD",  "SPINAX.AO",
                                      "SPINAX.AD",  "SPINAX.AUT", "SPINAX.CFG"};
  const std::string base = target_dir.back() == '\\' ? target_dir : target_dir + "\\";
  std::vector<std::string> present;
  for (const char* name : kData)
    if (files.Exists(base + name)) present.push_back(name);
  if (present.empty()) return platform::io::kOk;
  std::string folder;
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = base + "ALTDATEN." + std::to_string(n);
    if (!files.Exists(candidate)) {
      folder = candidate;
      break;
    }
  }
  if (folder.empty()) return platform::io::kAccessDenied;
  platform::IoResult r = files.MkDir(folder);
  if (!r.ok()) return r;
  for (const std::string& name : present) {
    r = CopyInstallFile(files, base + name, folder + "\\" + name);
    if (!r.ok()) return r;
  }
  *kept = folder;
  return platform::io::kOk;
}

}  // namespace spx::setup
