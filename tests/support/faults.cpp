#include "tests/support/faults.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/host_file.h"

namespace spx::testing {
namespace fs = std::filesystem;

const char* ModeName(FaultMode mode) {
  switch (mode) {
    case FaultMode::kKill: return "kill";
    case FaultMode::kEio: return "eio";
    case FaultMode::kEnospc: return "enospc";
  }
  return "?";
}

Env FaultEnv(const Installation& inst, long at, const std::string& log, FaultMode mode) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  return {{"LD_PRELOAD", SPINAX_FAULT_SHIM},
          {"SPINAX_FAULT_DIR", inst.dir()},
          {"SPINAX_FAULT_AT", std::to_string(at)},
          {"SPINAX_FAULT_ACTION", ModeName(mode)},
          {"SPINAX_FAULT_LOG", log},
          // The sanitizers' runtime does not mind the injector before it.
          {"ASAN_OPTIONS", options + "verify_asan_link_order=0"}};
}

Env With(Env env, const Env& more) {
  for (const auto& [k, v] : more) env[k] = v;
  return env;
}

size_t ErrorTones(const RunResult& r) {
  return static_cast<size_t>(std::count(r.tones.begin(), r.tones.end(), std::pair<unsigned, unsigned>{1000, 100}));
}

std::vector<std::string> LogLines(const std::string& log) {
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Changes(const std::string& log, const std::string& dir) {
  std::vector<std::string> v;
  for (const std::string& line : LogLines(log)) {
    const size_t space = line.find(' ');
    std::string rest = space == std::string::npos ? line : line.substr(space + 1);
    for (size_t at; (at = rest.find(dir)) != std::string::npos;) rest.erase(at, dir.size());
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }),
               rest.end());
    v.push_back(rest);
  }
  return v;
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A path as the injector's readlink names it: links and dots resolved, no
// slash at the end.
std::string Plain(const std::string& path) {
  std::error_code ec;
  std::string p = fs::weakly_canonical(path, ec).string();
  if (ec) p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}


struct LoggedChange {
  long n = 0;
  std::string call, path, from;
};

std::vector<LoggedChange> ParseLog(const std::string& log) {
  std::vector<LoggedChange> v;
  for (const std::string& line : LogLines(log)) {
    LoggedChange c;
    std::istringstream fields(line);
    fields >> c.n >> c.call;
    std::getline(fields >> std::ws, c.path);
    if (const size_t from = c.path.find(" from "); c.call == "rename" && from != std::string::npos) {
      c.from = Plain(c.path.substr(from + 6));
      c.path.erase(from);
    }
    c.path = Plain(c.path);
    v.push_back(c);
  }
  return v;
}

}  // namespace

size_t ExpectDurableReplacements(const std::string& log, const std::string& file) {
  const std::vector<LoggedChange> changes = ParseLog(log);
  const std::string dir = DirectoryOf(Plain(file));
  size_t renames = 0;
  for (size_t i = 0; i < changes.size(); ++i) {
    const LoggedChange& r = changes[i];
    if (r.call != "rename" || Lower(r.path) != Lower(Plain(file))) continue;
    ++renames;
    // Back from the rename: a sync of the new file before any change to it.
    bool synced = false;
    for (size_t j = i; j-- > 0 && !synced;) {
      if (changes[j].path != r.from) continue;
      if (changes[j].call == "fsync") synced = true;
      else break;
    }
    EXPECT_TRUE(synced) << r.from << " is renamed onto " << file << " (change " << r.n
                        << ") without its bytes synced after its last change";
    bool dir_synced = false;
    for (size_t j = i + 1; j < changes.size() && !dir_synced; ++j) {
      if (changes[j].call == "fsync" && changes[j].path == dir) dir_synced = true;
      else if (changes[j].call == "unlink" && DirectoryOf(changes[j].path) == dir) break;
    }
    EXPECT_TRUE(dir_synced) << "the directory of " << file << " is not synced after the rename (change " << r.n
                            << ") before a name is next removed from it";
  }
  return renames;
}

ChangeRange OperationChanges(const std::vector<std::string>& before, const std::vector<std::string>& all) {
  size_t head = 0;
  while (head < before.size() && head < all.size() && before[head] == all[head]) ++head;
  size_t tail = 0;
  while (tail < before.size() - head && tail < all.size() - head &&
         before[before.size() - 1 - tail] == all[all.size() - 1 - tail])
    ++tail;
  return {head + 1, all.size() - tail};
}

std::vector<long> Range(long first, long last) {
  std::vector<long> v;
  for (long n = first; n <= last; ++n) v.push_back(n);
  return v;
}

size_t LostPlants(const std::string& from, const std::string& now) {
  std::vector<std::string> a = Records(from, store::PlantRecord::kSize), b = Records(now, store::PlantRecord::kSize);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::string> gone;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
  return gone.size();
}

Version ExpectOldOrNew(const std::string& file, const std::string& now, const std::string& old_bytes,
                       const std::string& new_bytes) {
  const Version v = VersionOf(now, old_bytes, new_bytes);
  EXPECT_NE(v, Version::kNeither) << file << " is neither the old nor the new one (" << now.size() << " bytes, "
                                  << old_bytes.size() << " before, " << new_bytes.size() << " after)";
  return v;
}

Version ExpectOldOrNewCollection(const std::string& now, const std::string& old_dat, const std::string& new_dat) {
  const Version v = ExpectOldOrNew("SPINAX.DAT", now, old_dat, new_dat);
  const size_t lost = v == Version::kNew   ? LostPlants(new_dat, now)
                      : v == Version::kOld ? LostPlants(old_dat, now)
                                           : std::min(LostPlants(old_dat, now), LostPlants(new_dat, now));
  EXPECT_EQ(lost, 0u) << "plants lost";
  return v;
}

// ---- the reference ----

const std::string& Reference::Get(const std::string& name) const {
  const auto it = items_.find(name);
  if (it == items_.end()) throw std::out_of_range("the runs without faults left no " + name);
  return it->second;
}

namespace {

std::string Numbers(const std::vector<long>& at) {
  std::string text;
  for (long n : at) text += std::to_string(n) + "\n";
  return text;
}

std::vector<long> ParseNumbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<long> v;
  for (long n = 0; in >> n;) v.push_back(n);
  return v;
}

}  // namespace

void Reference::SetPoints(const std::vector<long>& at) { Set("points", Numbers(at)); }

void Reference::SetPoints(FaultMode mode, const std::vector<long>& at) {
  Set(std::string("points.") + ModeName(mode), Numbers(at));
}

std::vector<long> Reference::Points(FaultMode mode) const {
  const auto own = items_.find(std::string("points.") + ModeName(mode));
  return ParseNumbers(own != items_.end() ? own->second : Get("points"));
}

void Reference::SetLog(const std::string& log, const std::string& dir) {
  std::string text;
  for (std::string line : LogLines(log)) {
    line.erase(0, line.find(' ') + 1);
    for (size_t at; (at = line.find(dir)) != std::string::npos;) line.erase(at, dir.size());
    text += line + "\n";
  }
  Set("log", text);
}

std::string Reference::Describe(long at) const {
  const auto it = items_.find("log");
  if (it == items_.end() || at < 1) return "";
  std::istringstream in(it->second);
  std::string line;
  for (long n = 1; std::getline(in, line); ++n)
    if (n == at) return " (" + line + ")";
  return "";
}

void Reference::Save(const std::string& dir) const {
  fs::create_directories(dir);
  for (const auto& [name, bytes] : items_) {
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") !=
                            std::string::npos)
      throw std::invalid_argument("not a name for a reference: " + name);
    std::ofstream(fs::path(dir) / name, std::ios::binary) << bytes;
  }
}

bool Reference::Load(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  items_.clear();
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    items_[e.path().filename().string()] = ReadHostText(e.path().string());
  return true;
}

// ---- the sweeps and their cases ----

size_t FaultSweep::CasesOf(FaultMode mode) const {
  for (const auto& [m, n] : cases)
    if (m == mode) return n;
  return 0;
}

std::vector<std::pair<FaultMode, size_t>> EveryMode(size_t n) {
  return {{FaultMode::kKill, n}, {FaultMode::kEio, n}, {FaultMode::kEnospc, n}};
}

const Reference* SharedReference(const FaultSweep& sweep) {
  static std::map<std::string, Reference> kept;
  if (const auto it = kept.find(sweep.name); it != kept.end()) return &it->second;
  std::error_code ec;
  const std::string program = fs::read_symlink("/proc/self/exe", ec).filename().string();
  const std::string dir = SharedRunDir() + "/" + program + "-" + sweep.name;
  MakeOnceInRun(dir, [&] {
    Reference r;
    sweep.measure(r);
    // A reference with a failure in it is not handed on.
    if (::testing::Test::HasFailure()) return;
    const std::string making = dir + ".new" + std::to_string(::getpid());
    r.Save(making);
    fs::rename(making, dir);
  });
  Reference r;
  if (!r.Load(dir)) return nullptr;
  return &kept.emplace(sweep.name, std::move(r)).first->second;
}

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.sweep->name << ", " << ModeName(c.mode) << " at its change point " << c.point;
}

std::vector<FaultCase> FaultCases(const std::vector<FaultSweep>& sweeps) {
  std::vector<FaultCase> cases;
  for (const FaultSweep& s : sweeps)
    for (const auto& [mode, n] : s.cases)
      for (size_t point = 1; point <= n; ++point) cases.push_back({&s, mode, point});
  return cases;
}

std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  return info.param.sweep->name + "_" + ModeName(info.param.mode) + "_" + std::to_string(info.param.point);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FaultPoint);

TEST_P(FaultPoint, KilledOrFailedThere) {
  const FaultCase& c = GetParam();
  const FaultSweep& s = *c.sweep;
  const Reference* ref = SharedReference(s);
  ASSERT_NE(ref, nullptr) << s.name << ": the runs without faults failed";
  const std::vector<long> points = ref->Points(c.mode);
  const size_t cases = s.CasesOf(c.mode);
  if (c.point == cases) {
    EXPECT_LE(points.size(), cases) << s.name << " is tried at " << points.size() << " changes in " << ModeName(c.mode)
                                    << " now, but has only " << cases << " cases: give it " << points.size();
  }
  if (c.point > points.size())
    GTEST_SKIP() << s.name << " is tried at " << points.size() << " changes in " << ModeName(c.mode) << " now";
  const long at = points[c.point - 1];
  SCOPED_TRACE(s.name + ", " + ModeName(c.mode) + " at change " + std::to_string(at) + ref->Describe(at));
  const Installation inst(s.start);
  if (s.prepare) s.prepare(inst);
  ASSERT_FALSE(HasFatalFailure());
  const RunResult r = s.run(inst, FaultEnv(inst, at, inst.drive_c().path() + "/changes.txt", c.mode));
  s.check(FaultRun{s, c.mode, at, *ref, inst, r});
}

}  // namespace spx::testing
