// The settings screens: the main screen with the export names and screen
// options, the printer list, the printer's code editor and the Photo-CD
// screen. Every change is made on a working copy of the settings record;
// only Enter on the main screen writes it to SPINAX.CFG.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/settings.h"
#include "setup/printer_table.h"
#include "setup/setup_ui.h"

namespace spx::setup {

// Runs the screens on `prefix` + "SPINAX.CFG" (prefix empty or a directory
// and a backslash) with the printer table `printer_table`. Returns the key
// the main screen was left with: Enter (written) or Esc (nothing written).
// When no settings file can be written at all, nothing is shown and the
// result is Esc too, so that nobody is told the system is ready to run.
uint8_t EditSettings(SetupUi& s, const std::string& prefix, const std::string& printer_table);

// The editor's state, for the screens and their tests.
struct SettingsEditor {
  SettingsEditor(SetupUi& screens, std::vector<uint8_t> file_image, std::string table_name)
      : s(screens),
        image(std::move(file_image)),
        working(base::ConfigRecord::Decode(image.data())),
        table(std::move(table_name)) {}

  SetupUi& s;
  std::vector<uint8_t> image;  // the settings as read, unchanged while the screens run
  base::ConfigRecord working;  // what the screens edit
  std::string table;           // the printer table file

  // Each returns the key it was left with.
  uint8_t MainScreen();
  void PrinterList();
  void CodeEditor();
  void PhotoCdScreen();

  // The bytes to write: the working copy over the file image.
  std::vector<uint8_t> Bytes() const;

 private:
  void DrawMainRows(int selected);
  void DrawMainPrompt(int selected);
};

}  // namespace spx::setup
