// The platform's modules in the real programs: a headless run loads no
// library of the window, the sound, the printer or the pictures; a print
// loads the print module's and still none of the window's; and a missing
// window module is a machine without a graphics driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/installation.h"

namespace spx::testing {
namespace {

// The libraries the dynamic loader started in the first process of a run
// (LD_DEBUG=libs: "PID: calling init: PATH"), by file name.
std::set<std::string> Started(const std::string& err) {
  std::set<std::string> names;
  std::istringstream in(err);
  std::string first_pid;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("calling init: ");
    if (at == std::string::npos) continue;
    const size_t colon = line.find(':');
    const std::string pid = line.substr(0, colon);
    if (first_pid.empty()) first_pid = pid;
    if (pid != first_pid) continue;  // a program it started
    const std::string path = line.substr(at + 14);
    names.insert(path.substr(path.rfind('/') + 1));
  }
  return names;
}

// The libraries of the window, sound, printing and pictures among them
// (the window's and the printer's own, and what they bring).
std::string Heavy(const std::set<std::string>& started) {
  std::string heavy;
  for (const std::string& name : started)
    for (const char* lib : {"libSDL2", "libX11", "libwayland", "libpulse", "libasound", "libcairo",
                            "libcups", "libfreetype", "libMagick"})
      if (name.rfind(lib, 0) == 0) heavy += name + " ";
  return heavy;
}

bool Has(const std::set<std::string>& started, const char* prefix) {
  for (const std::string& name : started)
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

const std::map<std::string, std::string> kLoaderLog = {{"LD_DEBUG", "libs"}};

TEST(ModulesProgram, HeadlessSpinaxAndSetupLoadNoWindowSoundPrintOrPictureLibrary) {
  Installation inst;
  const struct {
    const char* program;
    const char* keys;
  } runs[] = {
      // Up to the first frame, and through the collection or the settings.
      {"spinax.EXE", ""},
      {"spinax.EXE", "Enter\nDown*5\nEnd\nHome\n"},
      {"SETUP.EXE", ""},
      {"SETUP.EXE", "Down*3\n"},
  };
  for (const auto& run : runs) {
    const RunResult r = inst.Run(run.program, {}, run.keys, kLoaderLog);
    EXPECT_EQ(r.exit_code, 99) << run.program << " " << run.keys;
    const std::set<std::string> started = Started(r.err);
    EXPECT_TRUE(Has(started, "libc.so")) << run.program << ": no loader log";
    EXPECT_EQ(Heavy(started), "") << run.program << " " << run.keys;
  }
}

TEST(ModulesProgram, RosterLoadsNoWindowSoundPrintOrPictureLibrary) {
  Installation inst;
  // No answer: the list goes to SPINAX.ALL (the SPINAX it starts to sort
  // the collection by name has lines of its own).
  const RunResult r = inst.Run("roster.exe", {}, "", kLoaderLog);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/SPINAX.ALL"));
  const std::set<std::string> started = Started(r.err);
  EXPECT_TRUE(Has(started, "libc.so")) << "no loader log";
  EXPECT_EQ(Heavy(started), "");
}

// The sample's eight Mammillaria as the plant list, to a PDF.
constexpr char kPlantListToPdf[] =
    "Enter\nF4\nF3\ntext Mam\nEnter\nF2\nEnter\ntext j\ntext Liste\nEnter\nEnter\nEsc\n";

TEST(ModulesProgram, APrintLoadsThePrintModuleAndNothingOfTheWindow) {
  Installation inst;
  const RunResult r = inst.Run("spinax.EXE", {}, kPlantListToPdf,
                               {{"LD_DEBUG", "libs"}, {"SPINAX_PRINTER", "pdf:" + inst.Path("l.pdf")}});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_TRUE(inst.drive_c().Exists("SPINDEX/l.pdf"));
  const std::set<std::string> started = Started(r.err);
  EXPECT_TRUE(started.count("spinax-print.so")) << Heavy(started);
  EXPECT_TRUE(Has(started, "libcairo"));
  EXPECT_FALSE(started.count("spinax-sdl.so"));
  EXPECT_FALSE(Has(started, "libSDL2"));
}

TEST(ModulesProgram, WithoutTheWindowModuleThereIsNoGraphicsDriver) {
  Installation inst;
  ASSERT_EQ(std::remove(inst.Path("spinax-sdl.so").c_str()), 0);
  const RunResult r = inst.Run("spinax.EXE", {}, "",
                               {{"SPINAX_VIDEO", ""}, {"SPINAX_INPUT", ""}, {"SDL_VIDEODRIVER", "offscreen"}});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("Kein VGA-Adapter"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("spinax: no window and no sound: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("spinax-sdl.so"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace spx::testing
