// The import of the data exchange window (R replaces the collection, A
// appends to it): a Works text file or a dBase table, one plant a line or
// record. Each row is checked; the first rejected row ends the import and
// the collection is as it was before.
//
// The new plants are collected in memory and SPINAX.DAT is written once,
// whole, in the old one's place. Before the first change to the info files
// the restore mark SPINAX.$RS names the backup set just taken, and it goes
// only once the new SPINAX.DAT is in place: a run killed or failed in
// between is taken back to the backup set, by the import itself or by the
// next start.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/state.h"
#include "exchange/data_exchange.h"
#include "platform/io_result.h"
#include "store/collection.h"
#include "store/dbase_table.h"
#include "ui/command_line.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/info_record.h"
#include "store/jump_index.h"
#include "store/plant_record.h"
#include "ui/command_line.h"
#include "ui/hook.h"
#include "ui/ui.h"

namespace spx::exchange {

// The row buffer: slot k (1..27) holds column k of the dBase layout
// (slot 1 NAME .. slot 27 FAMILIE); slot 0 is not used. The year columns
// after them (BL01 .. BL89) go to slot 27 + the year's two digits,
// wherever the table has them.
constexpr int kSlotCount = store::kDbaseColumnCount;
constexpr int kYearSlots = store::kLastBloomYear - store::kDbaseFixedLastYear;
using Slots = std::array<std::string, kSlotCount + kYearSlots + 1>;
constexpr size_t YearSlot(int year) { return static_cast<size_t>(kSlotCount + year - store::kDbaseFixedLastYear); }

// Works lines are 1..91 characters.
constexpr size_t kMaxWorksLine = 91;
// The plants the files are made for: an import reads at most this many
// rows of either format, and an append stops when the collection holds
// this many; the rest of a longer file is left unread.
constexpr int kMaxRows = 8184;

// Where the rows come from: a Works file, or a dBase table of an import
// level (store::dbase_level) that says which slots it fills.
struct RowSource {
  bool works = true;
  int level = store::dbase_level::kFamily;
};

// A row's plant before its number is settled.
struct RowPlant {
  int reason = 0;   // 0, or status::kBadNameOrBed
  int number = 0;   // the number the row asks for; 0 and below: the next free one
  store::PlantRecord plant;
  uint8_t family = 0;
};

// Completes the plant from the species dictionary: its place and family,
// or (genus_only) the family alone. Empty: nothing is completed.
using Completion = std::function<void(bool genus_only, store::PlantRecord* plant, uint8_t* family)>;

// The plant of a row (name, species, bed, place, bowl and the number it
// asks for), or reason 4 when its name or bed letter is not accepted.
RowPlant ReadRowPlant(const Slots& slots, const Completion& complete);
// The notes of a row that becomes a new plant: flowering, CD and picture
// as far as the source holds them, and the family (row->family).
store::InfoFields ReadRowNotes(const Slots& slots, RowSource source, const store::FamilyTable& families,
                               const Completion& complete, RowPlant* row);

// A Works line into slots 1..13, a TAB moving on to the next slot; the
// rest of a longer line is left out.
void SplitWorksLine(const std::string& line, Slots* slots);
// The lines of a Works file: each ends at CR, LF or CR LF; a Ctrl-Z ends
// the file.
std::vector<std::string> SplitWorksFile(const std::vector<uint8_t>& bytes);
// A dBase record into the table's fields (at most 27, and the year
// columns after them), each up to its first zero byte; the slots past the
// table's fields are empty.
void SplitDbaseRecord(const std::vector<uint8_t>& record, const store::DbaseTable& table, Slots* slots);
// The value of a text that Pascal's Val reads as an integer (an optional
// sign, then digits, within -32768..32767); false for anything else.
bool ReadNumber(const std::string& text, int* value);

struct ImportContext {
  ui::Ui& ui;
  base::State& state;
  store::Collection& collection;
  store::InfoFiles& info;
  const store::FamilyTable& families;
  store::JumpIndex& jump_index;
};

class Importer {
 public:
  explicit Importer(ImportContext c) : c_(c) {}
  // The R (replace) or A (append) action of the window `x`; how the file
  // name input ended (Esc: the collector gave up).
  ui::DialogEnd Import(DataExchange& x, ImportMode mode);

  // Completes the current-record buffer (and the shared info buffer's
  // FamilyNumber) from the species dictionary: genus_only false the place
  // and the family, true the family only. Empty: no dictionary.
  ui::Hook<bool(bool genus_only)> consult_dictionary;
  // The dictionary kept ready for all the rows of one import, until what it
  // gives back goes. Empty: each consultation stands alone.
  ui::Hook<std::shared_ptr<void>()> hold_dictionary;
  // The start of outside programs, for the text editor on a faulty line
  // (the file, the line number, the reason). Empty: the status message alone.
  ui::RunDosShellFn run_dos_shell;
  bool working_copy = false;  // the working-copy flag, kept for the run
  // The unusable collection file, kept by an import at start-up.
  static constexpr const char* kDamagedCopy = "SPINAX.DA~";

  // What the last import did, for the tests and the benchmark.
  int rows_read = 0;
  int plants_added = 0;

 private:
  // The import once the backups are taken and the rows are known to be
  // readable: every row, then the new SPINAX.DAT.
  void ImportRows(DataExchange& x, ImportMode mode, const std::vector<std::string>& lines,
                  store::DbaseTable* table, int level, uint32_t expected);
  // One row; 0 or the reason it was rejected.
  int ImportOne(const Slots& slots, RowSource source, ImportMode mode);
  // The steps of an import before its rows, in their order; each false
  // when the import ends there (shown, and taken back where it had begun).
  void ShowChosenAction(DataExchange& x, ImportMode mode);
  // The file named until one opens; how the name input ended (Enter: open).
  ui::DialogEnd OpenFile(DataExchange& x, bool* works, std::vector<uint8_t>* bytes);
  bool TakeBackups(ImportMode mode);
  bool CountWorksLines(DataExchange& x, ImportMode mode, const std::vector<uint8_t>& bytes,
                       std::vector<std::string>* lines, uint32_t* expected);
  bool CheckDbaseTable(DataExchange& x, ImportMode mode, store::DbaseTable* table, int* level, uint32_t* expected);
  bool HasRoom(DataExchange& x, uint32_t expected);
  // The old plants read (append), the restore mark set, their numbers kept.
  bool PrepareFiles(ImportMode mode);
  bool AskWorkingCopy(ImportMode mode, bool* go_on);
  void Notice(const std::string& text);
  void Complete(bool genus_only, store::PlantRecord* plant, uint8_t* family);
  // The collection and info files back from the backup set, when the
  // import had begun to change them.
  void TakeBack();
  void Editor(DataExchange& x, int reason, int line);
  // The restore mark, then (replace) the info store emptied.
  platform::IoResult Begin(ImportMode mode);
  void ShowRow(int row);

  ImportContext c_;
  bool marked_ = false;  // the restore mark is on disk: the files may have changed
  // The set the backup went to: the info store alone when the import makes
  // a new collection in place of an unusable one.
  store::CopySet set_ = store::CopySet::kBackup;
  std::vector<store::PlantRecord> plants_;
  std::string path_;  // the file being imported
};

}  // namespace spx::exchange
