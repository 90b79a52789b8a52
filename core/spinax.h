// SPINAX, the collection database: everything its run needs, built fresh
// for each run so a test can run the whole program in one process.
#pragma once

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/state.h"
#include "core/text_table.h"
#include "dictionary/family_table.h"
#include "edit/search.h"
#include "platform/machine.h"
#include "store/collection.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "ui/devices.h"
#include "ui/graphics.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::core {

class Spinax {
 public:
  explicit Spinax(platform::Machine& machine);

  // The whole run, from the module set-up to the end; returns the exit
  // code. The exit chain has run when it returns.
  int Run(const std::vector<std::string>& args);

  // --- the pieces of the run, in their order ---
  void SetUpModules();
  void StartUp(const std::vector<std::string>& args);
  void MainLoop();
  void ShutDown();

  void BrowseKey();
  void QuitQuestion();
  void RecoveryQuestion();
  void DamagedCollection();
  void CheckCollectionSize();
  void RebuildInfoFiles();

  // A fatal stop: graphics closed, one line on the text screen, exit code.
  [[noreturn]] void Fatal(int code, const std::string& line, bool bell = true) {
    ui.Fatal(code, line, bell ? ui::Ui::Signal::kBell : ui::Ui::Signal::kNone);
  }

  platform::Machine& machine;
  State state;
  ui::Graphics g;
  TextTable texts;
  ConfigRecord config;
  ui::MouseService mouse;
  ui::ExpandedMemory ems;
  ui::ExtendedMemory xms;
  ui::WorkingDirectory working_directory;
  ui::Ui ui;
  store::InfoFiles info;
  store::Collection collection;
  ui::RecordCard card;
  dictionary::FamilyTable families;
  store::JumpIndex jump_index;
  edit::Search search;

  // The record editor asks the browse screen to show the record once and
  // then open the information window as if F7 had been pressed.
  bool pending_f7_request = false, pending_f7_armed = false;

 private:
  void ChooseCardImageStore();
  void TitleScreen(bool recovered);
  uint8_t previous_key_ = 0;
};

// Runs SPINAX on a machine with the program's arguments.
int RunSpinax(platform::Machine& machine, const std::vector<std::string>& args);

}  // namespace spx::core
