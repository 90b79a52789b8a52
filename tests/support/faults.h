// The fault sweeps: a real program (or a probe) run with the tests' fault
// injector preloaded (support/fault_shim.c), killed, or one call failed
// with EIO or ENOSPC, at one of the file changes an operation makes, and
// what must hold afterwards.
//
// A sweep is described once: its runs without faults (what the files are
// before and after, the changes the operation makes), the installation a
// faulty run starts on, the run, and the check. Each (operation, mode,
// change) is then a test of its own, FaultPoint.KilledOrFailedThere, named
// "<sweep>_<mode>_<n>" for the operation's nth change point, so that ctest
// spreads them over the cores and a failure names its point.
//
// A test's name must be known before anything runs, but how many changes an
// operation makes only the run without faults tells. So every sweep gives
// each mode a fixed number of cases, the count its operation has now: a
// case past the real count is skipped, and the last case fails when the
// operation makes more changes than it has cases (the number is to be
// raised), so that no change goes untried unseen. The runs without faults
// are made once a run, by the first case that needs them, and shared with
// the other cases' processes (SharedRunDir).
//
// The target defines SPINAX_FAULT_SHIM, the injector's path.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/installation.h"

namespace spx::testing {

using Env = std::map<std::string, std::string>;

enum class FaultMode { kKill, kEio, kEnospc };
const char* ModeName(FaultMode mode);  // "kill", "eio", "enospc"

// The environment that kills the run, or fails one call, at its change
// `at` (1-based) under the installation; at 0 it only counts. Every change
// goes to `log` as a line "N call path".
Env FaultEnv(const Installation& inst, long at, const std::string& log, FaultMode mode);
inline Env CountingEnv(const Installation& inst, const std::string& log) {
  return FaultEnv(inst, 0, log, FaultMode::kKill);
}
// `env` with `more` added (and taking precedence).
Env With(Env env, const Env& more);

// A failed call is shown in the error window, whose tone (1000 Hz, 100 ms)
// this counts.
size_t ErrorTones(const RunResult& r);

// The lines of a counting run's log.
std::vector<std::string> LogLines(const std::string& log);
inline long CountLines(const std::string& log) { return static_cast<long>(LogLines(log).size()); }

// A counting run's changes as call and name, the installation's directory
// and the process number in hidden names left out, so that two runs' logs
// compare.
std::vector<std::string> Changes(const std::string& log, const std::string& dir);

// The crash-safe replacements of `file` (a host path, any case) in a
// counting run's log, held to what makes them last a power cut: the file
// renamed onto it is synced after its last change and before the rename, and
// the directory is synced after the rename, before a name is next removed
// from it. Gtest expectations for each; returns how many renames there were.
size_t ExpectDurableReplacements(const std::string& log, const std::string& file);

// The changes an operation makes, numbered as the injector counts them:
// those where the changes of the whole run depart from the changes of the
// same keys stopped before the operation, after those the two share at the
// start (start-up and the keys before) and before those they share at the
// end (the end of the run).
struct ChangeRange {
  size_t first = 0, last = 0;
};
ChangeRange OperationChanges(const std::vector<std::string>& before, const std::vector<std::string>& all);

// first, first + 1, ..., last.
std::vector<long> Range(long first, long last);

// Which of the two a file is after a faulty run.
enum class Version { kOld, kNew, kNeither };
inline Version VersionOf(const std::string& now, const std::string& old_bytes, const std::string& new_bytes) {
  return now == new_bytes ? Version::kNew : now == old_bytes ? Version::kOld : Version::kNeither;
}

// Plants (SPINAX.DAT records, as a multiset) of `from` that `now` lacks.
size_t LostPlants(const std::string& from, const std::string& now);

// The one check of a file a rewrite replaces: it is the old one or the new
// one, byte for byte. Which one it is.
Version ExpectOldOrNew(const std::string& file, const std::string& now, const std::string& old_bytes,
                       const std::string& new_bytes);
// The same for SPINAX.DAT, and no plant of the collection it is (of
// either, when it is neither) is lost.
Version ExpectOldOrNewCollection(const std::string& now, const std::string& old_dat, const std::string& new_dat);

// What a sweep's runs without faults found, shared by all its cases: named
// bytes (the files before and after, counts) and the changes each mode is
// tried at.
class Reference {
 public:
  void Set(const std::string& name, const std::string& bytes) { items_[name] = bytes; }
  const std::string& Get(const std::string& name) const;  // throws for a name never set
  void SetNumber(const std::string& name, long n) { Set(name, std::to_string(n)); }
  long Number(const std::string& name) const { return std::stol(Get(name)); }
  // The changes every mode, or one mode, is tried at.
  void SetPoints(const std::vector<long>& at);
  void SetPoints(FaultMode mode, const std::vector<long>& at);
  std::vector<long> Points(FaultMode mode) const;
  // The run's changes, "call path" (without the installation's directory),
  // to name a point by.
  void SetLog(const std::string& log, const std::string& dir);
  std::string Describe(long at) const;

  // Names are file names: letters, digits, '.', '_' and '-'.
  void Save(const std::string& dir) const;
  bool Load(const std::string& dir);

 private:
  std::map<std::string, std::string> items_;
};

struct FaultSweep;

// One faulty run, as a sweep's check sees it.
struct FaultRun {
  const FaultSweep& sweep;
  FaultMode mode;
  long at;
  const Reference& ref;
  const Installation& inst;
  const RunResult& result;
  bool killed() const { return mode == FaultMode::kKill; }
};

struct FaultSweep {
  using Measure = std::function<void(Reference&)>;
  // The operation as the tests' names give it: letters, digits, underscores.
  std::string name;
  // The modes it is tried in, each with its number of cases.
  std::vector<std::pair<FaultMode, size_t>> cases;
  // The runs without faults: the reference and its points.
  Measure measure;
  // The installation a faulty run starts on, and what it lays into it.
  Installation::Start start = Installation::Start::kInstalled;
  std::function<void(const Installation&)> prepare;
  // The faulty run, in the environment given.
  std::function<RunResult(const Installation&, const Env&)> run;
  // What must hold afterwards (gtest expectations; the next start among them).
  std::function<void(const FaultRun&)> check;

  size_t CasesOf(FaultMode mode) const;
};

// Kill, EIO and ENOSPC, each with `n` cases.
std::vector<std::pair<FaultMode, size_t>> EveryMode(size_t n);

// A sweep's reference, made once a run (SharedRunDir) and kept for the
// process; null after a failure of the runs without faults.
const Reference* SharedReference(const FaultSweep& sweep);

// One test: a sweep, a mode and the nth of the mode's points (1-based).
struct FaultCase {
  const FaultSweep* sweep;
  FaultMode mode;
  size_t point;
};
void PrintTo(const FaultCase& c, std::ostream* os);
std::vector<FaultCase> FaultCases(const std::vector<FaultSweep>& sweeps);
std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& info);

// The sweeps of a test program, as
//   INSTANTIATE_TEST_SUITE_P(EditingFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())),
//                            FaultCaseName);
// with the sweeps in storage that lasts the program.
class FaultPoint : public ::testing::TestWithParam<FaultCase> {};

}  // namespace spx::testing
