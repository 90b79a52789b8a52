// Printing the list screen's marked entries in one of four formats: the
// plant list (0), labels two across (1), plant sheets with the note lines
// and a flowering table (2), and the index of one Photo-CD (3). The list
// screen asks for the format and calls Print through the hook the program
// connects; the bytes are formatted by PrintStream and reach the printer
// through PrinterGuard, which waits for it and lets the user abandon.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "platform/printer.h"
#include "print/label_sheets.h"
#include "print/print_stream.h"
#include "print/printer_guard.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/list_file.h"
#include "ui/ui.h"

namespace spx::print {

// Everything a print works with, owned by the program.
struct PrintContext {
  ui::Ui& ui;
  base::State& state;
  store::ListFile& list;  // the open list, its marked entries are printed
  store::InfoFiles& info;  // the shared info buffer
  const store::FamilyTable& families;
  const base::ConfigRecord& config;  // the printer's sequences, the CD names
  const store::JumpIndex& jump_index;  // the collection's order groups the plant list
  platform::Printer& printer;
};

class PrintOutput {
 public:
  explicit PrintOutput(PrintContext c) : c_(c) {}

  // Format 0, 1 or 2 of the marked entries of the open list; format 3 (the
  // Photo-CD index of CD `cd_digit`, '1'..'9' or '0') likewise. `margin` is
  // the print margin the list screen made from LeftMargin. Afterwards
  // CurrentIndex is as before.
  void Print(int format, const std::string& margin, uint8_t cd_digit = 0);

 private:
  // What the preparation found: the marked entries in list order, the
  // plant list's line estimate, the Photo-CD index's picture table (the
  // position from 1 among `marked` of the plant on each picture, 0 none).
  struct Prepared {
    std::vector<store::PlantRecord> marked;
    int body_lines = 0;
    std::array<int, 256> pictures{};
    bool go = false;  // the page prompt was not left with Esc and something is marked
    ui::DialogEnd answer = ui::DialogEnd::NotOpened();  // the page prompt's key
  };
  Prepared Prepare(int format);
  // Waits for the printer, begins the job and sends the setup; false when
  // the user gave up.
  bool Start(PrinterGuard& printer, const PrintStream& out, const std::string& setup);
  // The form feed is written; the prompt for the next page, unless the
  // destination feeds its own paper. False after Esc.
  bool NextPage(PrinterGuard& printer);
  // The info record of a plant in the shared buffer; null when unreadable.
  const store::InfoFields* InfoOf(const store::PlantRecord& r);

  void PlantList(PrintStream& out, PrinterGuard& printer);
  void Labels(PrintStream& out, PrinterGuard& printer);
  // The labels on a sheet of the choice; the test sheet at 'T'.
  void SheetLabels(const LabelChoice& choice, PrinterGuard& printer);
  void Sheets(PrintStream& out, PrinterGuard& printer);
  void PhotoIndex(PrintStream& out, PrinterGuard& printer, uint8_t cd_digit);

  PrintContext c_;
  platform::DateTime today_;  // read at the start of the print
  store::InfoScan* notes_ = nullptr;  // the notes, during a print
};

}  // namespace spx::print
