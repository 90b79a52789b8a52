// The real program meeting files someone else put in its way: a mark that
// names other files, links in place of the files it makes, a FIFO under the
// name of a file it reads. Nothing is renamed, written through or waited on,
// and what the collector had is kept.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace fs = std::filesystem;

const char* const kQuit = "Enter\nEsc\ntext j\n";

bool NoticeShown(const RunResult& r) {
  for (const auto& t : r.tones)
    if (t == std::pair<unsigned, unsigned>{1000, 100}) return true;
  return false;
}

std::string Names(std::initializer_list<std::string> names) {
  std::string out;
  for (const std::string& n : names) out += n + '\0';
  return out;
}

// Each installation file the start-up reads, as it was.
std::string Files(const Installation& inst) {
  std::string all;
  for (const char* name : {"spinax.DAT", "spinax.NO", "spinax.DCT", "spinax.CTL", "spinax.INF", "spinax.IDX"})
    all += inst.drive_c().Read(std::string("SPINDEX/") + name) + '|';
  return all;
}

TEST(PlantedFiles, AMarkThatNamesOtherFilesIsDroppedWithANoticeAndNothingRenamed) {
  struct Case {
    const char* what;
    const char* mark;
    std::string (*bytes)(const Installation&);
  } cases[] = {
      {"the dictionary's mark moving files outside", "SPINDEX/SPINAX.$DC",
       [](const Installation& i) { return Names({i.drive_c() / "x/src", i.drive_c() / "x/dst"}); }},
      {"the dictionary's mark putting the map objects over the collection", "SPINDEX/SPINAX.$DC",
       [](const Installation&) { return Names({"spinax.NO", "spinax.DAT"}); }},
      {"the dictionary's mark reaching up", "SPINDEX/SPINAX.$DC",
       [](const Installation&) { return Names({"../x/src", "../x/dst"}); }},
      {"the restore mark naming a file of its own choice", "SPINDEX/SPINAX.$RS",
       [](const Installation&) { return std::string("../x/src"); }},
      {"the restore mark naming the collection", "SPINDEX/SPINAX.$RS",
       [](const Installation&) { return std::string("spinax.NO"); }},
  };
  for (const Case& k : cases) {
    Installation inst;
    inst.drive_c().MakeDir("x");
    inst.drive_c().Write("x/src", "src");
    inst.drive_c().Write("x/dst", "dst");
    const std::string before = Files(inst);
    inst.drive_c().Write(k.mark, k.bytes(inst));
    const RunResult r = inst.Run("spinax.EXE", {}, kQuit);
    EXPECT_EQ(r.exit_code, 0) << k.what << r.err;
    EXPECT_TRUE(NoticeShown(r)) << k.what;
    EXPECT_FALSE(inst.drive_c().Exists(k.mark)) << k.what;
    EXPECT_EQ(inst.drive_c().Read("x/src") + inst.drive_c().Read("x/dst"), "srcdst") << k.what;
    EXPECT_EQ(Files(inst), before) << k.what;
    // The next start has nothing more to say.
    EXPECT_FALSE(NoticeShown(inst.Run("spinax.EXE", {}, kQuit))) << k.what;
  }
}

TEST(PlantedFiles, AListFileLinkedElsewhereIsNotWrittenThrough) {
  Installation inst;
  inst.drive_c().Write("other.txt", "precious");
  fs::create_symlink(inst.drive_c() / "other.txt", inst.Path("spinax.lst"));
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF4\nEsc\n");
  EXPECT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(inst.drive_c().Read("other.txt"), "precious");
}

TEST(PlantedFiles, AFifoNamedForTheImportIsRefusedNotWaitedOn) {
  Installation inst;
  const std::string before = Files(inst);
  ASSERT_EQ(::mkfifo(inst.Path("IMPORT.DBF").c_str(), 0666), 0);
  // The title, F3, replace the collection from IMPORT, no working copy.
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF3\ntext r\ntext import\nEnter\ntext n\n");
  EXPECT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(Files(inst), before);
}

}  // namespace
}  // namespace spx::testing
