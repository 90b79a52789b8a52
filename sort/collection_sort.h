// Sorting the collection: F4 in the record form lets the user choose one of
// six orders, rewrites SPINAX.DAT in that order and rebuilds the jump
// index. The sort runs in memory when the whole file fits, otherwise, after
// a warning, on the file itself.
//
// A sort never costs a plant: SPINAX.BAK is made first, and the new
// SPINAX.DAT is written beside the old one and takes its place only when
// complete. SPINAX.IND is written as not sorted before that and in the
// new order after it, so that a run killed at any moment leaves the
// collection old or new, with an index that is right or not used.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/state.h"
#include "platform/io_result.h"
#include "store/collection.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "ui/hook.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::sort {

// Everything the sort works with, owned by the program.
struct SortContext {
  ui::Ui& ui;
  base::State& state;
  ui::RecordCard& card;
  store::Collection& collection;
  store::InfoFiles& info;
  store::JumpIndex& jump_index;
  const store::FamilyTable& families;
};

class ProgressBar;

// Where the last sort put the records in order.
enum class SortPath : uint8_t { kNone, kInMemory, kOnFile };

class CollectionSort {
 public:
  explicit CollectionSort(SortContext context) : c_(context) {}

  // F4 in the record form (screen mode 11): the choice and, when the
  // collection is not yet in the chosen order, the sort. Gives back the
  // key the choice ended with (Enter, Esc or F10); the screen mode is the
  // caller's (`back_to`, the record form's) again.
  ui::DialogEnd SortCollection(base::Screen back_to);
  // The choice window: the chosen order in the jump index's sort kind
  // (5 for F10), the screen `back_to` again; the key it ended with (Esc
  // when it could not open).
  uint8_t ChooseSortOrder(base::Screen back_to);

  // Takes the map objects' picture (and its label) off the card once the
  // sort begins, so that the card drawn after it shows the map alone;
  // filled by the program, empty where there are no map objects.
  ui::Hook<void()> remove_map_objects;

  // Run-time state: how the last sort went, and the records the sort on
  // the file read and wrote (the tests and the benchmark look at them).
  SortPath last_path = SortPath::kNone;
  int file_reads = 0, file_writes = 0;

 private:
  // The sort itself, once an order other than `remembered` (or an unsorted
  // one) was chosen.
  void SortFrom(uint8_t remembered, base::Screen back_to);
  // The steps of a sort. The backup made, the file's record count, the
  // order marked as not valid; nothing when the sort cannot begin.
  std::optional<uint32_t> BeginSort(uint8_t remembered);
  // The records put in the new order, in memory or (after the warning) on
  // the file, under the progress window.
  struct SortOutcome {
    bool refused = false;  // the warning was answered no, the card drawn again
    platform::IoResult result;
    bool window_drawn = false;  // else the progress was a panel over the card
  };
  SortOutcome SortRecords(uint32_t count, base::Screen back_to);
  // The old file back after a failure, the card drawn, the order's table
  // built for the new one.
  void EndSort(const SortOutcome& outcome);
  bool Backup();
  bool SortOnFileAnswered(base::Screen back_to);
  platform::IoResult SortInMemory(uint32_t count, std::vector<platform::Block>& blocks,
                                  ProgressBar& bar);
  platform::IoResult SortOnFile(uint32_t count, ProgressBar& bar);
  std::string FamilyOf(const store::PlantRecord& r);

  SortContext c_;
};

}  // namespace spx::sort
