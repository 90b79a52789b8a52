// A plant's notes and flowering: the information window (F7 on the browse
// screen), which shows the plant and records today's flowering, and the
// notes window (F7 in the record editor), which edits the note lines and,
// through its own keys, the flowering calendar, the Photo-CD and picture
// numbers and the family.
//
// Both windows can end by handing a key back to their caller, which takes
// it as if typed and then opens the window again: so the user walks
// through the plants without leaving it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/state.h"
#include "store/collection.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "ui/feature.h"
#include "ui/hook.h"
#include "ui/ui.h"

namespace spx::ui {
class DialogFrame;
}

namespace spx::notes {

class CalendarCursor;
class NoteLines;

// Everything the windows work with, owned by the program.
struct NotesContext {
  ui::Ui& ui;
  base::State& state;
  store::Collection& collection;  // the plant shown: the current-record buffer
  store::InfoFiles& info;         // the shared info buffer and SPINAX.INF
  const store::FamilyTable& families;
};

class PlantNotes : public ui::Feature {
 public:
  explicit PlantNotes(NotesContext context) : c_(context) {}

  // F7: the information window; a key it hands back is the browse
  // screen's next (handed over with kHandOverKey).
  ui::AfterFeature OnBrowseKey(uint8_t key) override;

  // The information window of the plant in the current-record buffer. It
  // writes the info record only for F10 (today's flowering). Returns the
  // key it hands back: Up, Down, Enter for F2, F6 for F3, or a quick-find
  // key; 0 when left with Esc.
  uint8_t InformationWindow();

  // The notes window of the plant in the current-record buffer; writes its
  // info record once, when it closes (also when left with Esc, its "done").
  // Returns PgUp or PgDn when the user left with them: the caller moves to
  // the previous or next plant and opens the notes window again for it.
  // Returns 0 otherwise.
  uint8_t NotesWindow();

  // The sub-editors of the notes window; they change only the shared info
  // buffer, which the notes window writes.
  void FlowerCalendar();
  void PictureNumberEntry();

  // The number of names in the species dictionary, for the information
  // window's second line. The dictionary installs it; while it is empty,
  // or the dictionary is not available, the line is not shown.
  ui::Hook<int()> dictionary_size;
  ui::Hook<bool()> dictionary_available;

 private:
  // The information window's calendar until the collector leaves it; the
  // key handed back to the browse screen, or 0.
  uint8_t CalendarKeys(ui::DialogFrame& window, uint16_t number);
  // One key of the calendar: the key handed back, or 0 (leave: Esc).
  uint8_t CalendarKey(uint8_t k, CalendarCursor* grid, uint16_t number, ui::DialogFrame& window,
                      ui::DialogFrame& calendar, bool* leave);
  // The insert mark, the lines that changed and the cursor.
  void DrawNotes(NoteLines& lines, int* shown_line);
  // The notes window's keys until one leaves it; the key it leaves with.
  uint8_t NotesKeys(ui::DialogFrame& window, NoteLines* lines);
  // A key the lines did not take: the key to leave with (0: Esc), or none.
  std::optional<uint8_t> NotesKey(uint8_t k, ui::DialogFrame& window);
  void ShowTimeStamp();
  void ShowDictionarySize();
  void RecordTodaysFlowering(uint16_t number);

  NotesContext c_;
};

}  // namespace spx::notes
