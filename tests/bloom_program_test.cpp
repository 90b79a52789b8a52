// The flowering chart in the real program (F9 on the list screen): the
// heat map's pixels for a small collection compared with the picture the
// test draws from its own counts, Esc back to the list, and the chart
// printed as a PDF (read back with pdftotext) and as text on a raw printer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

struct Plant {
  uint16_t number;
  const char* genus;
  const char* species;
  std::vector<std::pair<int, int>> flowered;  // year, month
};

// Four plants; in May of earlier years Rebutia and Lobivia flowered.
const std::vector<Plant> kPlants = {
    {12, "Astrophytum", "asterias", {{1990, 1}, {1995, 6}, {1995, 7}, {2009, 12}}},
    {7, "Rebutia", "minuscula", {{1995, 5}, {1995, 6}, {1996, 6}}},
    {40, "Lobivia", "famatimensis", {{1995, 6}, {2003, 5}, {2003, 6}}},
    {3, "Ferocactus", "latispinus", {}},
};

void LayOut(const Installation& inst) {
  std::string dat, inf(40 * store::InfoRecord::kSize, '\0');
  for (const Plant& p : kPlants) {
    store::PlantRecord r;
    r.IDENT = p.number;
    r.NAME = p.genus;
    r.SPEC = p.species;
    r.KARTE = 'N';
    r.ORT1 = 'A';
    r.ORT2 = 'A';
    r.ORT3 = "1";
    r.ORT4 = "1";
    r.SCHALE = "1";
    const auto b = r.Bytes();
    dat.append(reinterpret_cast<const char*>(b.data()), b.size());
    store::InfoRecord rec;
    rec.number = p.number;
    rec.fields.INFO1 = "Notiz";
    for (const auto& [year, month] : p.flowered) rec.fields.ToggleBloomBit(year, month);
    const auto bytes = rec.Bytes();
    inf.replace((p.number - 1u) * store::InfoRecord::kSize, bytes.size(),
                std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
  inst.drive_c().Write("SPINDEX/spinax.INF", inf);
  inst.drive_c().Write("SPINDEX/spinax.IDX", PlantsBitmap(dat));
}

const std::map<std::string, std::string> kToday = {{"SPINAX_TODAY", "2027-05-10 10:00:00"}};

int Count(int year, int month) {
  int n = 0;
  for (const Plant& p : kPlants)
    for (const auto& f : p.flowered) n += f == std::pair{year, month};
  return n;
}

// The screen's grid, drawn here from the counts: months 28 pixels across
// from x 56, years 8 down from y 46, each cell 27 x 7 in its colour (none
// white; 8 steps blue to red, the busiest month red), the ground between.
TEST(BloomProgram, TheChartShowsEachMonthsCountInItsColour) {
  Installation inst;
  LayOut(inst);
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF4\nF9\n", kToday);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  ASSERT_TRUE(r.has_screen);
  int most = 0;
  for (int y = 1990; y <= 2027; ++y)
    for (int m = 1; m <= 12; ++m) most = std::max(most, Count(y, m));
  ASSERT_EQ(most, 3);  // June 1995
  constexpr std::array<int, 9> kSteps{15, 1, 9, 3, 11, 10, 14, 12, 4};
  const auto at = [&](int x, int y) { return r.screen.pixels[static_cast<size_t>(y * 640 + x)]; };
  const int ground = at(56 + 27, 46);  // between two cells
  int differing = 0;
  for (int year = 1990; year <= 2027; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int n = Count(year, month);
      const int step = n == 0 ? 0 : (n * 8 + most - 1) / most;
      const int x0 = 56 + 28 * (month - 1), y0 = 46 + 8 * (year - 1990);
      for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 28; ++x) {
          const int want = x - x0 <= 26 && y - y0 <= 6 ? kSteps[static_cast<size_t>(step)] : ground;
          differing += at(x, y) != want;
        }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_NE(ground, 15);
  // Esc gives the list back: its highlighted first line on magenta.
  const RunResult back = inst.Run("spinax.EXE", {}, "Enter\nF4\nF9\nEsc\n", kToday);
  ASSERT_EQ(back.exit_code, 99) << back.err;
  EXPECT_EQ(back.screen.pixels[static_cast<size_t>(200 * 640 + 300)], 5);
}

std::string Command(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(BloomProgram, PrintedAsAPdfOnALyingA4PageWithThePlantsNames) {
  Installation inst;
  LayOut(inst);
  std::map<std::string, std::string> env = kToday;
  const std::string pdf = inst.drive_c().path() + "/chart.pdf";
  env["SPINAX_PRINTER"] = "pdf:" + pdf;
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF4\nF9\nF2\n", env);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  ASSERT_TRUE(inst.drive_c().Exists("chart.pdf"));
  const std::string text = Command("pdftotext -layout '" + pdf + "' -");
  for (const char* seen : {"Blüte der markierten Pflanzen", "10.05.2027", "Jan", "Dez", "1990", "2027",
                           "Blühstärkster Monat: Jun 1995, 3 Pflanzen", "Was jetzt blühen sollte: Mai",
                           "Rebutia minuscula", "Lobivia famatimensis"})
    EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
  // Astrophytum never flowered in May: not among what should flower now.
  EXPECT_EQ(text.find("Astrophytum"), std::string::npos);
  const std::string info = Command("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("841.89 x 595.276 pts (A4)"), std::string::npos) << info;
  // Vector graphics: no picture in it.
  EXPECT_EQ(Command("pdfimages -list '" + pdf + "' | tail -n +3"), "");
}

TEST(BloomProgram, PrintedAsTextOnARawPrinter) {
  Installation inst;
  LayOut(inst);
  std::map<std::string, std::string> env = kToday;
  env["SPINAX_PRINTER"] = "file:" + inst.drive_c().path() + "/chart.prn";
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF4\nF9\nF2\n", env);
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const std::string printed = inst.drive_c().Read("chart.prn");
  const std::string margin(7, ' ');  // the settings' left margin
  for (const std::string& line :
       {margin + "Jahr  Jan Feb M\x84r Apr Mai Jun Jul Aug Sep Okt Nov Dez\r\n",
        margin + "1995    .   .   .   .   1   3   1   .   .   .   .   .\r\n",
        margin + "2009    .   .   .   .   .   .   .   .   .   .   .   1\r\n",
        margin + "2027    .   .   .   .   .   .   .   .   .   .   .   .\r\n",
        margin + "   7  Rebutia minuscula" + std::string(27, ' ') + " 1995\r\n",
        margin + "  40  Lobivia famatimensis" + std::string(24, ' ') + " 2003\r\n"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\f');
}

}  // namespace
}  // namespace spx::testing
