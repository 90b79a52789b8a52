// The text editor SPINAXED started by the import on a rejected Works row,
// inside SPINAX's text screen, in the whole program (the keys of a script
// go to the editor while it waits for them, hence among the programs on a
// pseudo-terminal, which run one at a time).
#include <gtest/gtest.h>

#include <string>

#include "base/text_table.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

// The status message of a reason, as the installed text table has it.
std::string StatusText(const Installation& inst, int reason) {
  platform::DosFs files{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  EXPECT_EQ(files.ChDir("C:\\SPINDEX"), platform::io::kOk);
  base::TextTable texts;
  EXPECT_TRUE(texts.Load(files).ok());
  return texts.Text(base::TextId{&base::text_layout::kS21, reason});
}

// The title, F3, Works, R, the file IMPORT, no working copy.
const char* const kImport = "Enter\nF3\nF4\nLeft\nEnter\ntext r\ntext import\nEnter\ntext n\n";

// A rejected Works row opens SPINAXED in SPINAX's text screen at the faulty
// line with the reason; its own keys close it and the rest are SPINAX's.
TEST(ImportProgram, ARejectedWorksLineOpensTheEditorThere) {
  const std::string import = kImport;
  {
    Installation inst;
    inst.drive_c().Write("SPINDEX/IMPORT.TXT", "Rebutia\tfiebrigii\tN\r\nLithops\tlesliei\tX\r\n");
    const std::string text = inst.drive_c().path() + "/text.txt";
    // The keys end while the editor waits: the text screen is what it showed.
    const RunResult r = inst.Run("spinax.EXE", {}, import, {{"SPINAX_TEXT_SCREEN", text}});
    EXPECT_EQ(r.exit_code, 99) << r.err;
    const std::string screen = inst.drive_c().Read("text.txt");
    EXPECT_NE(screen.find("IMPORT.TXT"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Lithops lesliei X"), std::string::npos) << screen;
    EXPECT_NE(screen.find(platform::Cp437ToUtf8(StatusText(inst, 4))), std::string::npos) << screen;
    EXPECT_NE(screen.find(" 2 "), std::string::npos) << screen;  // the line named
  }
  {
    Installation inst;
    inst.drive_c().Write("SPINDEX/IMPORT.TXT", "Rebutia\tfiebrigii\tN\r\nLithops\tlesliei\tX\r\n");
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    // Enter closes the editor's message, Alt+X the editor; Esc and j end SPINAX.
    const std::string text = inst.drive_c().path() + "/text.txt";
    const RunResult r =
        inst.Run("spinax.EXE", {}, import + "Enter\nkey 0 45\nEsc\ntext j\n", {{"SPINAX_TEXT_SCREEN", text}});
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out << (inst.drive_c().Exists("text.txt") ? inst.drive_c().Read("text.txt") : "");
    EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), dat);
  }
}

}  // namespace
}  // namespace spx::testing
