// The readers that only the whole program reaches, fuzzed the way a
// collector meets a damaged file: an installation whose one file (or pair
// of files) holds the fuzz input, and the real program run over it headless
// with a few keys. The fuzz targets and the test that replays their seeds
// (fuzz/corpus/<case>) run the same cases.
//
// An input for two files starts with the first one's length (two bytes,
// low byte first); the second file takes the rest. Map object files are
// laid out for every map the sample collection uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_machine.h"
#include "platform/headless/input_script.h"
#include "platform/machine.h"
#include "spinax/spinax.h"

namespace spx::fuzz {

namespace fs = std::filesystem;

struct ProgramCase {
  const char* name;                // the target's and the seed folder's name
  std::vector<const char*> files;  // the installation's files the input becomes
  const char* keys;                // an input script (platform/headless/input_script.h)
};

// Browsing, the editor, the notes, the help page, the search, the list
// screen and the map objects; never a key that starts another program
// (Enter on the browse screen, F5) and always the quit question last.
inline const std::vector<ProgramCase>& ProgramCases() {
  static const std::vector<ProgramCase> cases = {
      {"collection", {"spinax.DAT"}, "text x\nDown*3\nEnd\nPgUp\nHome\nF2\nEsc\nF7\nEsc\nEsc\ntext j\n"},
      {"info_files", {"spinax.IDX", "spinax.INF"}, "text x\nF7\nEsc\nDown\nF7\nPgDn\nEsc\nF2\nEsc\nEsc\ntext j\n"},
      {"jump_index", {"spinax.IND"}, "text x\ntext M\ntext P\ntext z\ntext 7\nEsc\nEsc\ntext j\n"},
      {"family_table", {"spinax.FAM"}, "text x\nF7\nEsc\nF2\nEsc\nDown\nF7\nEsc\nEsc\ntext j\n"},
      {"text_table", {"spinax.HLP"}, "text x\nF1\nEsc\nF2\nF1\nEsc\nEsc\nF7\nEsc\nF4\nEsc\nEsc\ntext j\n"},
      {"settings", {"SPINAX.CFG"}, "text x\nDown\nF2\nEsc\nF7\nEsc\nF8\nEsc\nEsc\ntext j\n"},
      {"list_file", {"spinax.DAT"}, "text x\nF4\nEnter\nEnter\nDown\nSpace\nEnd\nSpace\nHome\nEsc\nEsc\nEsc\ntext j\n"},
      {"map_objects", {"spinax.AD", "spinax.AO"}, "text x\nF8\nEsc\nDown\nF8\nDown*5\nF8\nEsc\nEsc\ntext j\n"},
  };
  return cases;
}

// The data files of an installation, read once: no programs, no modules,
// no photo folders.
inline std::vector<std::pair<std::string, std::string>> DataFilesOf(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || ext == ".EXE" || ext == ".exe" || ext == ".so") continue;
    std::ifstream in(e.path(), std::ios::binary);
    files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return files;
}

// The input as the case's files: one takes it all, two are split by the
// length in front.
inline std::vector<std::string> SplitInput(size_t parts, const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  if (parts < 2) return {all};
  const size_t first = size >= 2 ? std::min<size_t>(size - 2, data[0] | (size_t{data[1]} << 8)) : 0;
  const std::string rest = size >= 2 ? all.substr(2) : std::string();
  return {rest.substr(0, first), rest.substr(first)};
}

inline void WriteHostFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lays the input into the installation `dir` (C:\SPINDEX of `drive_c`).
inline void LayOutInput(const ProgramCase& c, const fs::path& dir, const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = SplitInput(c.files.size(), data, size);
  for (size_t i = 0; i < c.files.size(); ++i) {
    std::string name = c.files[i];
    WriteHostFile(dir / name, parts[i]);
    // The map object files stand for every map of the sample.
    if (name.size() == 9 && (name[7] == 'A')) {
      for (const char map : {'N', 'S'}) {
        name[7] = map;
        WriteHostFile(dir / name, parts[i]);
      }
    }
  }
}

// SPINAX run headless on `drive_c` (its C:\SPINDEX the installation) with
// the case's keys, in this process; the keys running out end the run. The
// program's exit code: 255 is its run-time error, which no file may cause.
inline int RunSpinaxOn(const ProgramCase& c, const fs::path& drive_c) {
  std::vector<platform::InputEvent> events;
  std::string error;
  if (!platform::ParseInputScript(c.keys, &events, &error)) return -1;
  const fs::path host = fs::current_path();
  int code = 0;
  {
    platform::HeadlessMachine m({{"SPINAX_DRIVE_C", drive_c.string()},
                                 {"HOME", "/nonexistent-home"},
                                 {"SPINAX_TODAY", "2026-06-15 10:00:00"}});
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    m.Feed(events);
    try {
      code = spinax::RunSpinax(m, {});
    } catch (const platform::Halt& h) {
      code = h.code;  // the keys ran out while the program waited
    }
  }
  fs::current_path(host);
  return code;
}

}  // namespace spx::fuzz
