// The features of SPINAX plugged in: the program's services handed to the
// seam, each feature folder's PlugIn called in the order of the folder list
// (the build writes that list, ProgramFeatures, from SPINAX_LAYERS in
// CMakeLists.txt), and the program's own screens and hooks declared. No
// feature is named here: a new one is its folder and its line in that list.
#include <memory>

#include "spinax/spinax.h"
#include "ui/program_start.h"

namespace spx::spinax {
namespace {

// The printer as the print sees it: the machine's, whose state the BIOS
// status byte tells (so that a test can hold the printer off line).
class PortPrinter : public platform::Printer {
 public:
  explicit PortPrinter(platform::Machine& m) : m_(m) {}
  uint8_t StatusByte() override { return m_.PrinterStatusByte(0); }
  bool BeginJob(const platform::PrinterSequences& s) override { return m_.printer().BeginJob(s); }
  bool Write(const std::string& bytes) override { return m_.printer().Write(bytes); }
  bool EndJob(bool abandoned) override { return m_.printer().EndJob(abandoned); }
  std::string LastJobNotice() const override { return m_.printer().LastJobNotice(); }
  bool Draws() const override { return m_.printer().Draws(); }
  bool PrintDrawing(const std::vector<platform::DrawnPage>& pages) override {
    return m_.printer().PrintDrawing(pages);
  }

 private:
  platform::Machine& m_;
};

}  // namespace

void Spinax::BuildFeatures(const ui::FeatureList& features) {
  // The start of outside programs, first, since features are handed it:
  // the shell on F5, the picture viewer, the text editor.
  auto program_start = std::make_shared<ui::ProgramStart>(ui, &card);
  run_dos_shell = [program_start](const ui::CommandParts& program, const ui::CommandParts& arguments) {
    program_start->RunDosShell(program, arguments);
  };
  printer_ = std::make_unique<PortPrinter>(machine);
  seam_ = std::make_unique<ui::Seam>(ui::Services{machine, state, ui, card, collection, info, jump_index, families,
                                                  dictionary, list_file, config, run_dos_shell, *printer_});

  // The program's own screens: the browse screen, whose F8 is the map
  // objects' while they are on, the recovery question at the start, and
  // the delete question the plants and the synonyms share.
  const auto objects = seam_->Use<bool()>("mapobjects.on");
  seam_->DeclareScreen({.screen = base::Screen::kBrowse, .key_bar = [objects] {
                          return ui::KeyBarRow{.label_set = 0, .buttons = objects.Or(false) ? 8 : 7, .scroll = true};
                        }});
  seam_->DeclareScreen({.screen = base::Screen::kRecoveryQuestion});
  seam_->DeclareScreen({.screen = base::Screen::kConfirmDelete});
  // The browse loop lets the map objects' overlay come back; the start
  // opens the data exchange for an import in place of an unusable
  // collection.
  seam_->Use("mapobjects.after card shown", after_card_shown);
  seam_->Use("exchange.forced import", forced_import);

  for (ui::PlugInFunction plug_in : features) plug_in(*seam_);
}

}  // namespace spx::spinax
