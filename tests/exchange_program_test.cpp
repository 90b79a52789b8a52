// The export of the data exchange window in the real program (F3 on the
// browse screen, F4 in the list screen): the Works text file and the dBase
// table of the sample collection, line by line and read back by an
// independent reader, the overwrite question, the marked entries of a
// list, and an export killed or failed at each of its file changes, which
// leaves the old file or the new one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "store/family_table.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

std::vector<store::PlantRecord> Plants(const Installation& inst) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  std::vector<store::PlantRecord> out;
  for (size_t at = 0; at + store::PlantRecord::kSize <= dat.size(); at += store::PlantRecord::kSize)
    out.push_back(store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) + at));
  return out;
}

store::InfoFields Info(const Installation& inst, uint16_t n) {
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  return store::InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) + (n - 1u) * store::InfoRecord::kSize)
      .fields;
}

std::string FamilyName(const Installation& inst, uint8_t n) {
  const std::string fam = inst.drive_c().Read("SPINDEX/spinax.FAM");
  if (n == 0 || size_t{n} * 20 > fam.size()) return "";
  const size_t at = (n - 1u) * 20;
  return fam.substr(at + 1, static_cast<uint8_t>(fam[at]));
}

// The Works line of a plant as the export writes it.
std::string WorksLine(const Installation& inst, const store::PlantRecord& r) {
  const std::string t = "\t";
  return r.NAME.str() + t + r.SPEC.str() + t + static_cast<char>(r.KARTE) + t + static_cast<char>(r.ORT1) + t +
         static_cast<char>(r.ORT2) + t + r.ORT3.str() + t + r.ORT4.str() + t + r.SCHALE.str() + t +
         std::to_string(r.InfoNumber()) + t + FamilyName(inst, Info(inst, r.InfoNumber()).FamilyNumber) + "\r\n";
}

// F4 in the window switches to Works (the settings start with dBase).
const char* const kWorksExport = "Enter\nF3\nF4\nLeft\nEnter\ntext w\nEnter\n";
const char* const kDbaseExport = "Enter\nF3\ntext w\nEnter\n";

TEST(ExchangeProgram, TheWorksExportHasALineForEveryPlant) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, kWorksExport);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  std::string want;
  for (const store::PlantRecord& p : Plants(inst)) want += WorksLine(inst, p);
  EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.TXT"), want);
}

TEST(ExchangeProgram, TheDbaseExportIsReadBackByAnotherProgram) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, kDbaseExport);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const std::string table = inst.drive_c().Read("SPINDEX/ORIGINAL.DBF");
  const std::vector<store::PlantRecord> plants = Plants(inst);
  ASSERT_EQ(table.size(), 897 + plants.size() * 380 + 1);
  EXPECT_EQ(table.back(), '\x1a');
  // Every record, byte for byte, as the layout puts a plant and its notes.
  const auto pad_right = [](std::string t, size_t n) { t.resize(n, ' '); return t; };
  const auto pad_left = [](const std::string& t, size_t n) { return std::string(n - t.size(), ' ') + t; };
  for (size_t i = 0; i < plants.size(); ++i) {
    const store::PlantRecord& p = plants[i];
    const store::InfoFields f = Info(inst, p.InfoNumber());
    std::string want = " " + pad_right(p.NAME.str(), 25) + pad_right(p.SPEC.str(), 25) +
                       static_cast<char>(p.KARTE) + static_cast<char>(p.ORT1) + static_cast<char>(p.ORT2) +
                       pad_left(p.ORT3.str(), 2) + pad_left(p.ORT4.str(), 2) + pad_left(p.SCHALE.str(), 2) +
                       pad_left(std::to_string(p.InfoNumber()), 4);
    for (const auto* line : {&f.INFO1, &f.INFO2, &f.INFO3, &f.INFO4}) want += pad_right(line->str(), 40);
    for (int y = 1990; y <= 2000; ++y)
      for (int m = 1; m <= 12; ++m) want += f.BloomBit(y, m) ? '1' : '0';
    want += std::to_string(f.CD_NR) + pad_left(std::to_string(f.BILD_NR), 4) +
            pad_right(FamilyName(inst, f.FamilyNumber), 19);
    EXPECT_EQ(table.substr(897 + i * 380, 380), want) << "plant " << i;
  }
  // Python's dbfread, from Debian, sees every row and its values.
  const std::string script = inst.drive_c().path() + "/read.py";
  inst.drive_c().Write("read.py",
                       "import sys, dbfread\n"
                       "t = dbfread.DBF(sys.argv[1], encoding='cp437')\n"
                       "print(len(t.fields), len(list(t)))\n"
                       "for row in t: print(row['NAME'], row['SPEC'], row['IDENT'], row['BL95'], row['FAMILIE'])\n");
  const std::string out_file = inst.drive_c().path() + "/read.out";
  const std::string command = "/usr/bin/python3 " + script + " " + inst.Path("ORIGINAL.DBF") + " > " + out_file + " 2>&1";
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread is not installed";
  ASSERT_EQ(std::system(command.c_str()), 0) << inst.drive_c().Read("read.out");
  const std::string read = inst.drive_c().Read("read.out");
  EXPECT_EQ(read.substr(0, read.find('\n')), "27 " + std::to_string(plants.size()));
  // The first plant: Mammillaria bombycina, number 6, flowered March and April 1995.
  EXPECT_NE(read.find("Mammillaria bombycina 6 001100000000 Cactaceae"), std::string::npos) << read;
}

TEST(ExchangeProgram, AnExistingFileIsOverwrittenOnlyOnYes) {
  const struct {
    const char* answer;
    bool replaced;
  } cases[] = {{"text n\n", false}, {"text j\n", true}};
  for (const auto& c : cases) {
    Installation inst;
    inst.drive_c().Write("SPINDEX/SPINAX.TXT", "keep me\r\n");
    const RunResult r = inst.Run("spinax.EXE", {}, std::string(kWorksExport) + c.answer);
    ASSERT_EQ(r.exit_code, 99) << r.err;
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/SPINAX.TXT") == "keep me\r\n", !c.replaced) << c.answer;
  }
}

TEST(ExchangeProgram, TheListExportsItsMarkedEntries) {
  Installation inst;
  // The eight Mammillaria, the first two unmarked: six lines.
  const RunResult r =
      inst.Run("spinax.EXE", {}, "Enter\nF4\nF3\ntext Mam\nEnter\nSpace\nDown\nSpace\nF4\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const std::string table = inst.drive_c().Read("SPINDEX/REPORT.DBF");
  EXPECT_EQ(table.size(), 897 + 6 * 380 + 1u);
  EXPECT_EQ(table.find("bombycina"), std::string::npos);
  EXPECT_NE(table.find("plumosa"), std::string::npos);
}

TEST(ExchangeProgram, AnExportKilledOrFailedAtAnyChangeLeavesTheOldFileOrTheNew) {
  int tried = 0;
  for (const auto& [keys, file] : {std::pair<std::string, std::string>{kWorksExport, "SPINAX.TXT"},
                                   std::pair<std::string, std::string>{kDbaseExport, "ORIGINAL.DBF"}}) {
    const std::string old_bytes = "the export of last year\r\n";
    std::string new_bytes;
    long changes = 0;
    {
      Installation inst;
      inst.drive_c().Write("SPINDEX/" + file, old_bytes);
      const std::string log = inst.drive_c().path() + "/changes.txt";
      const RunResult r = inst.Run("spinax.EXE", {}, keys + "text j\n", FaultEnv(inst, 0, log, "kill"));
      ASSERT_EQ(r.exit_code, 99) << r.err;
      new_bytes = inst.drive_c().Read("SPINDEX/" + file);
      changes = CountLines(log);
      ASSERT_NE(new_bytes, old_bytes);
    }
    for (const std::string action : {"kill", "eio", "enospc"}) {
      for (long at = 1; at <= changes; ++at) {
        Installation inst;
        inst.drive_c().Write("SPINDEX/" + file, old_bytes);
        const std::string log = inst.drive_c().path() + "/changes.txt";
        (void)inst.Run("spinax.EXE", {}, keys + "text j\n", FaultEnv(inst, at, log, action));
        const std::string now = inst.drive_c().Read("SPINDEX/" + file);
        // The date in a table's header is today's in both runs.
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << file << ", " << action << " at change " << at;
        ++tried;
      }
    }
  }
  std::printf("[ export ] %d kill and fault points tried\n", tried);
}

}  // namespace
}  // namespace spx::testing
