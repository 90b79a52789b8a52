// The data exchange window (F3 on the browse screen; F4 in the list screen
// exports the marked entries): the collection to and from other programs
// as a tab-separated text file for a works-type office program or as a
// dBase III table. This is the window, its file-name, directory, picker and
// format inputs, the status messages and the export; the import plugs in
// through a hook.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "store/collection.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/list_file.h"
#include "ui/feature.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::exchange {

namespace format {
constexpr uint8_t kDbase = 0, kWorks = 1;
}

// The status messages, by the reason they give.
namespace status {
constexpr int kDbaseNotUsable = 0, kCannotOpen = 1, kExportFailed = 2, kOverwrite = 3, kBadNameOrBed = 4;
constexpr int kNumberUsed = 5, kNoNumberLeft = 6, kInfoFileError = 7, kBadLine = 8;
}  // namespace status

// What an import does with the collection: R puts the file's plants in its
// place, A adds them after the plants it holds.
enum class ImportMode { kReplace, kAppend };

// What the window is opened for: the collection (export or import), or the
// export of the list's marked entries.
enum class ExchangeUse { kCollection, kListExport };

struct ExchangeContext {
  ui::Ui& ui;
  base::State& state;
  store::Collection& collection;
  store::InfoFiles& info;
  const store::FamilyTable& families;
  const base::ConfigRecord& config;
  store::ListFile& list;
};

class DataExchange : public ui::Feature {
 public:
  explicit DataExchange(ExchangeContext context);

  ui::AfterFeature OnBrowseKey(uint8_t key) override;
  // The window for the collection, or the export of the list's marked
  // entries. In place of an unusable collection it goes straight to the
  // import, and ends with Esc when the collector gave up there.
  ui::DialogEnd OpenDataExchange(ExchangeUse use);

  // The import; without one R and A refuse. Gives back how its file name
  // input ended.
  std::function<ui::DialogEnd(DataExchange&, ImportMode)> import;

  // Shared with the import.
  void ShowStatusMessage(int type);
  // The file and the row count in the status line, and the progress window
  // with its empty bar (220,230)-(380,240), as export and import show them.
  ui::Window OpenProgress();
  // The file name (without its extension, at most 8 characters): taken
  // with Enter, or Esc. file_name holds the name afterwards either way.
  ui::DialogEnd FileNameInput();
  std::string DefaultFileName() const;
  std::string FilePath() const { return directory + file_name; }
  void DrawTitle(bool active);

  // The run's format, 0 dBase or 1 Works: the settings' (read at start-up,
  // after the features are built) until the format switch chooses one.
  uint8_t exchange_format() const;
  void set_exchange_format(uint8_t f) { format_ = f; }
  // The file's name with its extension, without the directory.
  std::string file_name;
  std::string directory;    // up to 16 characters, put before the file name
  bool proceed = false;
  bool list_mode = false;

  // What the last export wrote, for the tests and the benchmark.
  int rows_written = 0;
  // The export on its own, without the window (the benchmark times it).
  platform::IoResult WriteExport(const std::vector<store::PlantRecord>& source, const std::string& path);

 private:
  std::optional<uint8_t> format_;
  struct NameEdit;
  // The window's keys until one closes it; the key it ended with.
  ui::DialogEnd WindowKeys();
  // One key of the window (upper case); true when it closes the window.
  bool WindowKey(uint8_t up);
  // One key of the file name input; true when it ends the input.
  bool FileNameKey(uint8_t k, NameEdit* edit);
  // The record count and the cursor as the browse screen goes on with them.
  void BackToBrowse(int16_t saved_count, uint32_t rewrites);
  void Export();
  void DirectoryInput();
  void FilePicker();
  void FormatSwitch();
  void DrawFormat();
  void DrawOptionBox(int i, bool pressed);
  std::string Extension() const;
  std::string WorksLine(const store::PlantRecord& r, store::InfoScan& notes);
  // The record of a table whose year columns run to last_year.
  void DbaseRecord(const store::PlantRecord& r, store::InfoScan& notes, int last_year, std::vector<uint8_t>* record);
  void Refuse() { c_.ui.Tone(1000, 50); }

  ExchangeContext c_;
};

}  // namespace spx::exchange
