// ROSTER, the batch species list builder: asks whether to print, has SPINAX
// bring the collection into name order when the jump index says it is not
// (the key script spinax.cod), and then writes SPINAX.ALL or prints the
// list in four columns. It reads SPINAX.DAT and never writes it.
#pragma once

#include <functional>
#include <string>

#include "base/settings.h"
#include "base/text_table.h"
#include "base/working_directory.h"
#include "platform/dos_files.h"
#include "platform/printer.h"
#include "platform/terminal_machine.h"
#include "roster/printer_wait.h"
#include "roster/species_list.h"
#include "store/info_files.h"

namespace spx::roster {

// The list file and the program's name for it in its messages.
inline constexpr const char* kListFile = "SPINAX.ALL";
// The collection as the list builder opens it, and the program it starts.
inline constexpr const char* kCollectionFile = "spinax.dat";
inline constexpr const char* kSpinaxProgram = "SPINAX.EXE";
inline constexpr const char* kSortScript = "spinax.cod";

class Roster {
 public:
  explicit Roster(platform::TerminalMachine& machine);
  ~Roster();
  Roster(const Roster&) = delete;
  Roster& operator=(const Roster&) = delete;

  // The whole run; the exit code.
  int Run();

 private:
  [[noreturn]] void Fatal(int code, const std::string& line, bool bell);
  void SetUp();
  uint8_t ReadAnswer();
  void SortByNameFirst();
  // The two builds; false after a list error has been told.
  bool BuildFile(platform::DosFile& collection, uint32_t records);
  bool BuildPrint(platform::DosFile& collection, uint32_t records, ColumnOrder order);
  // Reads the collection in blocks, handing each record's entry text on;
  // false at a read error or when `entry` says stop.
  bool ReadEntries(platform::DosFile& collection, uint32_t records, const std::function<bool(const std::string&)>& entry);
  void ShowProgress(int entries);
  void ListError();

  // Printing.
  bool PrintPage(const PageBuffer& page, int column, ColumnOrder order);
  bool PagePrompt(bool back);
  // The prompt to put in paper; false after Esc.
  bool AskForPaper(bool back);
  void Send(const std::string& bytes);
  void WaitForPrinter() const;
  PrinterPort Port() const;

  void Write(const std::string& cp437) { m_.WriteText(cp437); }

  platform::TerminalMachine& m_;
  base::WorkingDirectory working_directory_;
  base::TextTable texts_;
  base::ConfigRecord config_;
  store::InfoFiles info_;
  bool info_open_ = false;
  bool job_ = false;       // a print job begun
  bool cancelled_ = false;  // Esc at a paper prompt
  bool print_failed_ = false;
};

}  // namespace spx::roster
