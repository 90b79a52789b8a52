// The import: the file checked, the backups taken, the rows read into
// plants in memory, then one crash-safe rewrite of SPINAX.DAT.
//
// The order of the file changes keeps a killed or failed run safe:
//  - the backup set (SPINAX.BAK, .ID!, .IN!) is complete before anything
//    of the collection changes;
//  - then the restore mark SPINAX.$RS names it: from here on a start after
//    a killed run copies the set back, so the notes written in place in
//    SPINAX.INF and the bitmap never outlive a collection that does not
//    carry them;
//  - the rows' notes go to SPINAX.INF in place, the bitmap follows;
//  - the new SPINAX.DAT takes the old one's place in one rename;
//  - the mark goes: only now is the import made.
#include "exchange/import.h"

#include <algorithm>
#include <optional>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "exchange/exchange_screens.h"
#include "exchange/exchange_texts.h"
#include "store/copy_file.h"
#include "ui/collection_windows.h"
#include "ui/dialog_frame.h"

namespace spx::exchange {
namespace {

namespace colour = ui::colour;
namespace io = platform::io;
namespace l = base::text_layout;
using base::Screen;
using platform::IoResult;
using store::PlantRecord;

constexpr uint16_t kUntypedRecord = 128;

// The first n characters of s.
std::string Head(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

char First(const std::string& s) { return s.empty() ? '\0' : s[0]; }

bool InRange(char c, char low, char high) {
  const auto u = static_cast<uint8_t>(c);
  return u >= static_cast<uint8_t>(low) && u <= static_cast<uint8_t>(high);
}

// The code of a family name; 0 for none.
uint8_t FamilyCode(const store::FamilyTable& families, const std::string& name) {
  return families.FindFamily(base::Trim(Head(name, 19)));
}

}  // namespace

// ---- The rows ----

bool ReadNumber(const std::string& text, int* value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  long n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
    if (n > 32768) return false;
  }
  if (negative) n = -n;
  if (n > 32767) return false;
  *value = static_cast<int>(n);
  return true;
}

void SplitWorksLine(const std::string& line, Slots* slots) {
  for (int k = 1; k <= 13; ++k) (*slots)[static_cast<size_t>(k)].clear();
  size_t slot = 1;
  for (char c : line) {
    if (c == '\t') {
      if (++slot > 13) break;
      continue;
    }
    std::string& s = (*slots)[slot];
    if (s.size() < static_cast<size_t>(base::kMaxTextLength)) s += c;
  }
}

std::vector<std::string> SplitWorksFile(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // characters since the last line end
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b == 0x1A) break;
    if (b == '\r' || b == '\n') {
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    line += static_cast<char>(b);
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

void SplitDbaseRecord(const std::vector<uint8_t>& record, const store::DbaseTable& table, Slots* slots) {
  for (std::string& s : *slots) s.clear();
  size_t at = 1;  // after the deletion flag
  const auto take = [&](std::string& s, size_t length) {
    for (size_t i = 0; i < length && at + i < record.size(); ++i) {
      const uint8_t b = record[at + i];
      if (b == 0) break;
      s += static_cast<char>(b);
    }
    at += length;
  };
  const int fields = table.field_count();
  for (int k = 1; k <= std::min(fields, kSlotCount); ++k)
    take((*slots)[static_cast<size_t>(k)], table.Field(k - 1).length);
  // Further columns count only behind the whole fixed layout.
  if (table.CheckColumns() < store::dbase_level::kFamily) return;
  for (int k = kSlotCount + 1; k <= fields; ++k) {
    const store::DbaseField field = table.Field(k - 1);
    std::string ignored;
    const int year = store::DbaseLaterYearOf(field);
    take(year != 0 ? (*slots)[YearSlot(year)] : ignored, field.length);
  }
}

RowPlant ReadRowPlant(const Slots& slots, const Completion& complete) {
  RowPlant row;
  const std::string bed = base::UpperGerman(slots[3]);
  const char bed_letter = First(bed);
  if (!InRange(First(slots[1]), 'A', 'Z') || (bed_letter != 'A' && bed_letter != 'N' && bed_letter != 'S')) {
    row.reason = status::kBadNameOrBed;
    return row;
  }
  PlantRecord& p = row.plant;
  p.NAME = base::Trim(Head(slots[1], 25));
  p.SPEC = base::Trim(Head(slots[2], 25));
  p.KARTE = static_cast<uint8_t>(bed_letter);
  p.ORT1 = 'O';
  p.ORT2 = 'O';
  p.ORT3 = "1";
  p.ORT4 = "1";
  if (!slots[4].empty() && !slots[5].empty() && !slots[6].empty() && !slots[7].empty()) {
    const std::string from = base::Trim(Head(slots[6], 2)), to = base::Trim(Head(slots[7], 2));
    int n = 0;
    const char row1 = base::UpcaseChar(slots[4][0]), row2 = base::UpcaseChar(slots[5][0]);
    if (ReadNumber(from, &n) && ReadNumber(to, &n) && InRange(row1, 'A', 'T') && InRange(row2, 'A', 'T')) {
      p.ORT1 = static_cast<uint8_t>(row1);
      p.ORT2 = static_cast<uint8_t>(row2);
      p.ORT3 = from;
      p.ORT4 = to;
    }
  } else if (complete) {
    complete(false, &p, &row.family);
  }
  const std::string bowl = base::Trim(Head(slots[8], 2));
  int n = 0;
  p.SCHALE = ReadNumber(bowl, &n) ? bowl : "99";
  if (!ReadNumber(base::Trim(slots[9]), &row.number)) row.number = 0;
  return row;
}

store::InfoFields ReadRowNotes(const Slots& slots, RowSource source, const store::FamilyTable& families,
                               const Completion& complete, RowPlant* row) {
  store::InfoFields notes;
  const std::string blank(40, ' ');
  notes.INFO1 = blank;
  notes.INFO2 = blank;
  notes.INFO3 = blank;
  notes.INFO4 = blank;
  if (source.works) {
    if (row->family == 0) row->family = FamilyCode(families, slots[10]);
  } else {
    base::PascalString<40>* lines[] = {&notes.INFO1, &notes.INFO2, &notes.INFO3, &notes.INFO4};
    for (size_t i = 0; i < 4; ++i) *lines[i] = base::PadRight(Head(slots[10 + i], 40), 40);
    if (source.level >= store::dbase_level::kFlowering) {
      const auto take = [&](const std::string& months, int year) {
        for (int m = 1; m <= 12; ++m)
          if (static_cast<size_t>(m) <= months.size() && months[static_cast<size_t>(m - 1)] == '1' &&
              !notes.BloomBit(year, m))
            notes.ToggleBloomBit(year, m);
      };
      for (int y = 0; y <= 10; ++y) take(slots[static_cast<size_t>(14 + y)], store::kFirstBloomYear + y);
      for (int year = store::kDbaseFixedLastYear + 1; year <= store::kLastBloomYear; ++year)
        take(slots[YearSlot(year)], year);
    }
    if (source.level >= store::dbase_level::kPhotoCd) {
      int cd = 0, picture = 0;
      if (ReadNumber(base::Trim(slots[25]), &cd) && cd >= 0 && cd <= 9) notes.CD_NR = static_cast<uint8_t>(cd);
      if (notes.CD_NR != 0) {
        if (ReadNumber(base::Trim(slots[26]), &picture) && picture >= 0 && picture <= 255)
          notes.BILD_NR = static_cast<uint8_t>(picture);
        if (notes.BILD_NR == 0) notes.CD_NR = 0;
      }
    }
    row->family = source.level >= store::dbase_level::kFamily ? FamilyCode(families, slots[27]) : 0;
  }
  if (row->family == 0 && complete) complete(true, &row->plant, &row->family);
  notes.FamilyNumber = row->family;
  return notes;
}

// ---- The import ----

void Importer::Complete(bool genus_only, PlantRecord* plant, uint8_t* family) {
  if (!consult_dictionary) return;
  PlantRecord& current = c_.collection.edit_current();
  current = *plant;
  // Without a number no notes are read over the buffer: the row's family stays.
  current.IDENT = 0;
  c_.info.edit_info().FamilyNumber = *family;
  (void)consult_dictionary(genus_only);  // a name it does not know leaves the plant as it is
  const uint16_t ident = plant->IDENT;
  *plant = current;
  plant->IDENT = ident;
  *family = c_.info.info().FamilyNumber;
}

void Importer::Notice(const std::string& text) {
  // A notice is no condition of the import.
  const ui::DialogFrame window(c_.ui, {.window = ui::kMessageWindow, .without_memory = ui::WithoutMemory::kSilent});
  if (!window.opened()) return;
  c_.ui.g().SetColor(colour::kBlack);
  c_.ui.g().OutTextXY(210, 220, text);
  c_.ui.Tone(1000, 50);
  c_.ui.machine().Delay(1500);
}

bool Importer::AskWorkingCopy(ImportMode mode, bool* go_on) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  *go_on = true;
  uint8_t answer = 0;
  {
    ui::DialogFrame window(ui, {.window = ui::kTitledMessageWindow,
                                .title = ui.texts().Text(base::text::kAttentionTitle),
                                .screen = screen::kWorkingCopyQuestion});
    if (window.opened()) {
      ui.g().SetColor(colour::kBlack);
      ui.g().OutTextXY(205, 210, ui.texts().Text(text::kWorkingCopy));
      ui.g().OutTextXY(209, 230, ui.texts().Text(text::kWorkingCopyRest));
      ui.Tone(800, 200);
      answer = window.WaitYesNo(200, 250);
    }
  }
  ui.TakeKey();
  if (answer == base::key::kEsc) {
    *go_on = false;
    return true;
  }
  if (!base::InSet(st.YesSet, answer)) {
    working_copy = false;
    return true;
  }
  const bool made = ui::BackupCollection(ui, c_.collection, mode == ImportMode::kAppend, store::CopySet::kWorkingCopy,
                                         false, true)
                        .ok();
  if (made) working_copy = true;
  return made;
}

IoResult Importer::Begin(ImportMode mode) {
  platform::DosFs& fs = c_.ui.machine().files;
  const std::string set = set_ == store::CopySet::kBackupInfo ? "SPINAX.ID!" : store::Collection::kBackup;
  IoResult r = fs.WriteWholeFile(store::Collection::kRestoreMark, std::vector<uint8_t>(set.begin(), set.end()));
  if (!r.ok()) return r;  // nothing changed yet
  marked_ = true;
  // A search must not start from a table of the old order.
  c_.jump_index.valid = 0;
  r = c_.jump_index.Save(fs);
  if (!r.ok() || mode == ImportMode::kAppend) return r;
  // Replacing: the info store starts empty, as the backup leaves it.
  c_.info.bitmap().fill(0);
  r = c_.info.WriteBitmap();
  if (!r.ok()) return r;
  c_.info.CloseInf();
  platform::DosFile inf;
  r = fs.Reset(inf, "SPINAX.INF", 1);
  if (r.ok()) r = fs.Truncate(inf);
  if (inf.is_open()) {
    const IoResult closed = fs.Close(inf);
    if (r.ok()) r = closed;
  }
  // The years after 2009 go with the notes (the backup set holds both).
  if (r.ok() && fs.Exists(store::InfoFiles::kLaterBloomFile) && !c_.info.LaterBloomDamaged())
    r = fs.Erase(store::InfoFiles::kLaterBloomFile);
  const IoResult reopened = c_.info.ReopenInf();
  return r.ok() ? reopened : r;
}

void Importer::TakeBack() {
  if (!marked_) {
    // Nothing was changed: the collection is only opened again for browsing.
    (void)c_.collection.Open(PlantRecord::kSize);  // the browse screen reports a failure
    return;
  }
  // A restore that fails keeps its mark: the next start finishes it.
  (void)ui::RestoreCollection(c_.ui, c_.collection, set_);  // shown there
  marked_ = false;
}

void Importer::Editor(DataExchange& x, int reason, int line) {
  if (x.exchange_format() != format::kWorks || !run_dos_shell) return;
  std::string why = c_.ui.texts().Text(base::TextId{&l::kS21, reason});
  std::replace(why.begin(), why.end(), ' ', '_');
  // The file's name and the reason are passed as words of their own, so
  // that nothing in them can become part of the command.
  using Part = ui::CommandPart;
  run_dos_shell({Part{Part::Kind::kShellText, "SPINAXED.EXE "}},
                {Part{Part::Kind::kDosPath, path_}, Part{Part::Kind::kShellText, " " + std::to_string(line) + " "},
                 Part{Part::Kind::kWord, why}});
}

void Importer::ShowRow(int row) {
  ui::Graphics& g = c_.ui.g();
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(450, 297, 486, 309);
  g.SetColor(colour::kBlack);
  g.OutTextXY(454, 300, std::to_string(row));
}

int Importer::ImportOne(const Slots& slots, RowSource source, ImportMode mode) {
  const Completion complete = [this](bool genus_only, PlantRecord* p, uint8_t* f) { Complete(genus_only, p, f); };
  ++rows_read;
  ShowRow(rows_read);
  RowPlant row = ReadRowPlant(slots, complete);
  if (row.reason != 0) return row.reason;
  store::InfoFiles& info = c_.info;
  uint16_t n = 0;
  bool known = false;
  if (row.number <= 0) {
    const IoResult r = info.NewInfoRecord(&n);
    if (r.code() == store::kNoFreeInfoNumber) return status::kNoNumberLeft;
    if (!r.ok()) return status::kInfoFileError;
  } else if (row.number >= static_cast<int>(store::InfoFiles::kBitmapSize * 8)) {
    // The bitmap has no place for it: no plant can carry it.
    return status::kNoNumberLeft;
  } else {
    n = static_cast<uint16_t>(row.number);
    if (info.InfoSlotUsed(n)) {
      if (mode == ImportMode::kReplace) return status::kNumberUsed;
      known = true;
    } else if (!info.UseInfoSlot(n).ok()) {
      return status::kInfoFileError;
    }
  }
  row.plant.IDENT = n;
  if (known) return 0;
  info.edit_info() = ReadRowNotes(slots, source, c_.families, complete, &row);
  if (!info.WriteInfoRecord(n).ok()) return status::kInfoFileError;
  c_.collection.set_current(row.plant);
  plants_.push_back(row.plant);
  ++plants_added;
  return 0;
}

void Importer::ImportRows(DataExchange& x, ImportMode mode, const std::vector<std::string>& lines,
                          store::DbaseTable* table, int level, uint32_t expected) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  base::State& st = c_.state;
  const RowSource source{table == nullptr, level};
  // The progress: the status line and the window with its bar.
  ui::Window progress = x.OpenProgress();
  // The dictionary's files read once and its wait window shown once, over
  // the progress window, for all the rows.
  std::shared_ptr<void> dictionary_held = hold_dictionary ? hold_dictionary() : nullptr;
  int bar_end = -1;  // the bar as drawn last
  Slots slots;
  std::vector<uint8_t> record;
  IoResult error = io::kOk;
  int reason = 0;
  const size_t rows = table == nullptr ? lines.size() : expected;
  // An append, too, ends where the files are full: the plants kept with the
  // new ones are never more than the collection holds.
  for (size_t i = 0; i < rows && reason == 0 && error.ok() && plants_.size() < size_t{kMaxRows}; ++i) {
    if (progress.opened() && expected > 0) {
      g.SetFillStyle(1, colour::kBlack);
      bar_end = 220 + static_cast<int>(std::min<size_t>(i, expected) * 160 / expected);
      g.Bar(220, 230, bar_end, 240);
    }
    if (table == nullptr) {
      SplitWorksLine(lines[i], &slots);
    } else {
      error = table->ReadRecord(&record);
      if (!error.ok()) break;
      SplitDbaseRecord(record, *table, &slots);
    }
    reason = ImportOne(slots, source, mode);
  }
  // The wait window goes before anything else is shown; the bar it stood
  // over is drawn again as the rows left it.
  dictionary_held.reset();
  if (bar_end >= 0) {
    g.SetFillStyle(1, colour::kBlack);
    g.Bar(220, 230, bar_end, 240);
    g.SetFillStyle(1, colour::kMagenta);  // as the row count left it
  }
  if (table != nullptr) table->Close();
  if (reason == status::kBadNameOrBed || reason == status::kNumberUsed) {
    TakeBack();
    x.ShowStatusMessage(reason);
    progress.Close();
    Editor(x, reason, rows_read);
    return;
  }
  if (reason != 0) {
    x.ShowStatusMessage(reason);
    TakeBack();
    return;
  }
  // The notes are written; the bitmap says so before a plant carries them.
  if (error.ok()) error = c_.info.WriteBitmap();
  if (error.ok()) error = c_.collection.ReplaceAll(plants_);
  progress.Close();
  if (error.ok()) {
    error = ui.machine().files.Erase(store::Collection::kRestoreMark);
    if (error.ok()) marked_ = false;
  }
  if (!error.ok()) {
    ui.ShowError(ui::IoErrorText(error.code()));
    TakeBack();
    return;
  }
  st.Damaged = false;
}

void Importer::ShowChosenAction(DataExchange& x, ImportMode mode) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const bool append = mode == ImportMode::kAppend;
  const int i = append ? 1 : 0;
  ui.DrawBevel(170, 175 + 40 * i, 200, 205 + 40 * i, true);
  g.SetColor(colour::kYellow);
  g.OutTextXY(182, 187 + 40 * i, append ? "A" : "R");
  g.SetColor(colour::kLightGreen);
  g.OutTextXY(212, 180 + 40 * i, ui.texts().Text(base::TextId{&l::kS32a, 2 * i}));
  g.OutTextXY(212, 195 + 40 * i, ui.texts().Text(base::TextId{&l::kS32a, 2 * i + 1}));
  g.SetColor(colour::kBlack);
  x.DrawTitle(false);
}

ui::DialogEnd Importer::OpenFile(DataExchange& x, bool* works, std::vector<uint8_t>* bytes) {
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;
  for (;;) {
    ui::DialogEnd named = ui::DialogEnd::NotOpened();
    {
      const ui::ScreenScope naming(ui, screen::kExportFileName, screen::kDataExchange);
      named = x.FileNameInput();
    }
    if (!named.by(base::key::kEnter)) return named;
    // F4 in the file name input may have switched the format.
    *works = x.exchange_format() == format::kWorks;
    // The status messages put the default name back; the editor needs this one.
    path_ = x.FilePath();
    c_.jump_index.valid = 0;
    IoResult r = io::kOk;
    if (*works) {
      r = fs.ReadWholeFile(x.FilePath(), bytes);
    } else {
      platform::DosFile f;
      r = fs.Reset(f, x.FilePath(), kUntypedRecord, platform::OpenMode::kRead);
      if (f.is_open()) (void)fs.Close(f);  // only opened to see that it is there
    }
    if (r.ok()) return named;
    x.ShowStatusMessage(status::kCannotOpen);
  }
}

bool Importer::TakeBackups(ImportMode mode) {
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;
  // An import in place of an unusable collection has only the info store
  // to keep, and nothing to ask.
  const bool forced = c_.state.Damaged;
  set_ = forced ? store::CopySet::kBackupInfo : store::CopySet::kBackup;
  if (!working_copy && !forced) {
    bool go_on = true;
    const bool made = AskWorkingCopy(mode, &go_on);
    if (!go_on) return false;
    if (!made) {
      TakeBack();
      return false;
    }
  }
  if (!ui::BackupCollection(ui, c_.collection, true, set_, false, true).ok()) {
    TakeBack();  // the error has been shown
    return false;
  }
  // What is left of an unusable collection file may still hold plants: it
  // is kept beside the new one rather than overwritten unseen.
  if (forced && fs.Exists(store::Collection::kFile)) {
    const IoResult kept = store::CopyFile(fs, ui.machine().heap, store::Collection::kFile, kDamagedCopy);
    if (!kept.ok()) {
      ui.ShowError(ui::IoErrorText(kept.code()));
      return false;  // nothing changed yet
    }
  }
  return true;
}

bool Importer::CountWorksLines(DataExchange& x, ImportMode mode, const std::vector<uint8_t>& bytes,
                               std::vector<std::string>* lines, uint32_t* expected) {
  *lines = SplitWorksFile(bytes);
  const size_t counted = std::min(lines->size(), static_cast<size_t>(kMaxRows));
  for (size_t k = 0; k < counted; ++k) {
    if ((*lines)[k].empty() || (*lines)[k].size() > kMaxWorksLine) {
      x.ShowStatusMessage(status::kBadLine);
      Editor(x, status::kBadLine, static_cast<int>(k + 1));
      return false;
    }
  }
  lines->resize(counted);
  // A replace by nothing would leave no collection to browse: the empty
  // file counts as its empty first line.
  if (lines->empty() && mode == ImportMode::kReplace) {
    x.ShowStatusMessage(status::kBadLine);
    Editor(x, status::kBadLine, 1);
    return false;
  }
  *expected = static_cast<uint32_t>(counted);
  return true;
}

bool Importer::CheckDbaseTable(DataExchange& x, ImportMode mode, store::DbaseTable* table, int* level,
                               uint32_t* expected) {
  *level = table->Open(x.FilePath()) == 0 ? table->CheckColumns() : store::dbase_level::kUnusable;
  if (*level == store::dbase_level::kUnusable || (table->record_count() == 0 && mode == ImportMode::kReplace)) {
    table->Close();
    x.ShowStatusMessage(status::kDbaseNotUsable);
    return false;
  }
  if (*level == store::dbase_level::kNames) Notice(c_.ui.texts().Text(text::kNoBloomData));
  if (*level <= store::dbase_level::kFlowering) Notice(c_.ui.texts().Text(text::kNoPictureData));
  *expected = std::min(table->record_count(), static_cast<uint32_t>(kMaxRows));
  return true;
}

bool Importer::HasRoom(DataExchange& x, uint32_t expected) {
  // Room for the notes, the new collection file and the mark.
  const int drive = x.directory.empty() ? 0 : std::max(0, base::UpcaseChar(x.directory[0]) - 64);
  const int64_t per_row =
      c_.state.InfoFilesValid ? store::InfoRecord::kSize + PlantRecord::kSize : PlantRecord::kSize;
  if (c_.ui.machine().files.DiskFree(drive) < static_cast<int64_t>(expected) * per_row + 1024) {
    c_.ui.ShowError(ui::IoErrorText(io::kWriteError));
    TakeBack();
    return false;
  }
  return true;
}

bool Importer::PrepareFiles(ImportMode mode) {
  const bool append = mode == ImportMode::kAppend;
  // Appending: the old plants first, and none of their numbers handed out again.
  if (append) {
    const IoResult r = c_.collection.ReadAll(&plants_);
    if (!r.ok()) {
      c_.ui.ShowError(ui::IoErrorText(r.code()));
      TakeBack();
      return false;
    }
  }
  if (const IoResult r = Begin(mode); !r.ok()) {
    c_.ui.ShowError(ui::IoErrorText(r.code()));
    TakeBack();
    return false;
  }
  if (append) {
    for (const PlantRecord& p : plants_) {
      const uint16_t n = p.InfoNumber();
      if (n != 0 && n < store::InfoFiles::kBitmapSize * 8)
        c_.info.bitmap()[n / 8] |= static_cast<uint8_t>(1 << (n % 8));
    }
  }
  return true;
}

ui::DialogEnd Importer::Import(DataExchange& x, ImportMode mode) {
  rows_read = 0;
  plants_added = 0;
  marked_ = false;
  plants_.clear();
  ShowChosenAction(x, mode);

  // The file, until one opens or the collector gives up.
  bool works = false;
  std::vector<uint8_t> bytes;
  const ui::DialogEnd named = OpenFile(x, &works, &bytes);
  if (!named.by(base::key::kEnter)) return named;
  x.DrawTitle(true);

  // The backups: a working copy when the collector wants one, then always
  // the backup set. The info store stays as it is until the mark is down.
  if (!TakeBackups(mode)) return named;

  // The rows, counted and checked before anything changes.
  std::vector<std::string> lines;
  store::DbaseTable table(c_.ui.machine().files);
  int level = store::dbase_level::kFamily;
  uint32_t expected = 0;
  const bool counted = works ? CountWorksLines(x, mode, bytes, &lines, &expected)
                             : CheckDbaseTable(x, mode, &table, &level, &expected);
  if (!counted || !HasRoom(x, expected) || !PrepareFiles(mode)) return named;
  ImportRows(x, mode, lines, works ? nullptr : &table, level, expected);
  return named;
}

}  // namespace spx::exchange
