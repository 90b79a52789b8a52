// SPINAX, the collection database: everything its run needs, built fresh
// for each run so a test can run the whole program in one process. This is
// the top of the house: it builds the shared services and the features,
// fills the browse screen's key table and connects the features' hooks.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/settings.h"
#include "base/state.h"
#include "base/text_table.h"
#include "base/working_directory.h"
#include "platform/machine.h"
#include "spinax/product_facts.h"
#include "store/collection.h"
#include "store/dictionary.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/list_file.h"
#include "ui/command_line.h"
#include "ui/feature.h"
#include "ui/graphics.h"
#include "ui/hook.h"
#include "ui/record_card.h"
#include "ui/seam.h"
#include "ui/ui.h"

namespace spx::spinax {

// The features of SPINAX, in the order of the folder list (written by the
// build from SPINAX_LAYERS in CMakeLists.txt).
ui::FeatureList ProgramFeatures();

class Spinax {
 public:
  // With the features of the list plugged in (a test may add its own).
  explicit Spinax(platform::Machine& machine, const ui::FeatureList& features = ProgramFeatures());
  ~Spinax();

  // The whole run, from the module set-up to the end; returns the exit
  // code. The exit chain has run when it returns.
  int Run(const std::vector<std::string>& args);

  // --- the pieces of the run, in their order ---
  void SetUpModules();
  void StartUp(const std::vector<std::string>& args);
  void MainLoop();
  void ShutDown();

  // One turn of the browse screen: the plant shown, then its key.
  void ShowBrowseFrame();
  void BrowseKey();
  // The quit question was answered yes: the run ends.
  bool quitting() const { return quit_; }

  // A fatal stop: graphics closed, one line on the text screen, exit code.
  [[noreturn]] void Fatal(int code, const std::string& line, bool bell = true) {
    ui.Fatal(code, line, bell ? ui::Ui::Signal::kBell : ui::Ui::Signal::kNone);
  }

  // The feature that takes a browse key; nullptr for the browse screen's
  // own keys and for keys nothing takes (refused with the error beep).
  ui::Feature* FeatureFor(uint8_t key) const { return seam_->FeatureFor(key); }
  // Keeps a feature for the run and puts it on its browse keys (a key
  // bound before goes to the new one; tests put their own in that way).
  template <typename F>
  F& AddFeature(std::unique_ptr<F> feature, const std::vector<uint8_t>& keys) {
    return seam_->AddBrowseFeature(std::move(feature), keys);
  }
  // Where the features plugged in: their hooks, the tests look at.
  ui::Seam& seam() { return *seam_; }

  platform::Machine& machine;
  base::State state;
  ui::Graphics g;
  base::TextTable texts;
  base::ConfigRecord config;
  ui::MouseService mouse;
  base::ExpandedMemory ems;
  base::ExtendedMemory xms;
  base::WorkingDirectory working_directory;
  ui::Ui ui;
  store::InfoFiles info;
  store::Collection collection;
  ui::RecordCard card;
  store::FamilyTable families;
  store::JumpIndex jump_index;
  store::Dictionary dictionary;
  store::ListFile list_file;  // the list screen's, printed and exported from
  ProductFacts product_facts;
  // The start of outside programs (the shell, the picture viewer, the text
  // editor), handed to every feature that starts one.
  ui::RunDosShellFn run_dos_shell;
  // Once the card is shown on the browse screen (whether its map was drawn
  // anew): the map objects' overlay comes back there.
  ui::Hook<void(const store::PlantRecord& shown, bool map_redrawn)> after_card_shown;

 private:
  // spinax/features.cpp: plugs every feature of the list in.
  void BuildFeatures(const ui::FeatureList& features);
  void QuitQuestion();
  // The steps of the start, in their order.
  void LoadProgramFiles();
  void ReadCommandLine(const std::vector<std::string>& args);
  // TEMP as a DOS directory ending in a backslash, C:\ when it is unset.
  std::string TempDirectory();
  void OpenGraphics();
  // Finishes a half-done restore and offers an import's working copy back;
  // true when either happened, so the jump index is not trusted.
  bool RecoverInterruptedWork();
  // Opens the collection, with a new one made by import in place of an
  // unusable one, until it is usable or the collector gave up.
  void OpenCollectionAtStart(bool recovered);
  void RecoveryQuestion();
  // Both true when the collector gave up in the data exchange window.
  bool DamagedCollection();
  bool CheckCollectionSize();
  void RebuildInfoFiles();
  void CheckInfoFiles();
  void DropWorkingCopy();
  void ChooseCardImageStore();
  void TitleScreen();

  // The data exchange window for the import that makes a new collection in
  // place of an unusable one (spinax/features.cpp fills it in); Esc: the
  // collector gave up.
  ui::Hook<ui::DialogEnd()> forced_import;
  std::unique_ptr<platform::Printer> printer_;
  std::unique_ptr<ui::Seam> seam_;
  uint8_t previous_key_ = 0;
  // Set by the quit question alone: a window left with Esc goes back to
  // the plant, whatever key it leaves behind.
  bool quit_ = false;
  // A key the last feature asked for, taken before waiting for the next.
  uint8_t next_key_ = 0;
};

// Runs SPINAX on a machine with the program's arguments.
int RunSpinax(platform::Machine& machine, const std::vector<std::string>& args);

}  // namespace spx::spinax
