// The print: no browse key; the list screen prints its marked entries on
// the machine's printer.
#include <memory>

#include "print/print_output.h"
#include "print/print_screens.h"
#include "ui/seam.h"

namespace spx::print {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto printing = std::make_shared<PrintOutput>(
      PrintContext{s.ui, s.state, s.list_file, s.info, s.families, s.config, s.jump_index, s.printer});
  seam.Offer<void(int, const std::string&, uint8_t)>(
      "print.print",
      [printing](int format, const std::string& margin, uint8_t cd) { printing->Print(format, margin, cd); });

  seam.DeclareScreen({.screen = screen::kPrintTitle});
  seam.DeclareScreen({.screen = screen::kYearRange});
  seam.DeclareScreen({.screen = screen::kPictureText});
}

}  // namespace spx::print
