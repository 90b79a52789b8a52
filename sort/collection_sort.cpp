// The choice of order, the warning before a sort on the file, the progress
// window, and the two ways of sorting: in memory blocks of 992 records,
// or with a positioned read or write for every record access.
#include "sort/collection_sort.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "sort/sort_order.h"
#include "sort/sort_screens.h"
#include "sort/sort_texts.h"
#include "ui/collection_windows.h"
#include "ui/dialog_frame.h"

namespace spx::sort {

namespace {

namespace key = base::key;
namespace colour = ui::colour;
namespace kind_of = store::sort_kind;
using base::Screen;
using platform::IoResult;

constexpr uint32_t kRecordSize = store::PlantRecord::kSize;
// A block of the sort in memory: 992 x 66 = 65,472 bytes, what one
// allocation of the heap can hold.
constexpr uint32_t kBlockRecords = 992;

// The choice window and its five buttons, 72 pixels apart.
constexpr ui::Rect kChoiceWindow{135, 195, 500, 260};
constexpr int kButtons = 5, kButtonStep = 72, kButtonX = 141, kButtonWidth = 64, kButtonY1 = 236,
              kButtonY2 = 253;
constexpr int kCaptionX = 145, kCaptionY = 241, kCaptionColumns = 9, kCaptionLength = 7;
// The warning and its Yes/No buttons below it.
constexpr ui::Rect kWarnWindow{220, 185, 420, 280};
// The progress window and its bar.
constexpr ui::Rect kProgressWindow = ui::kMessageWindow;
constexpr int kBarX1 = 220, kBarY1 = 230, kBarX2 = 380, kBarY2 = 240, kBarSteps = 161;

}  // namespace

// The bar goes black from its left end as far as the part taken up starts.
// Black once drawn stays, so only the part beyond the furthest point so far
// is painted: the same picture as painting it whole each time.
class ProgressBar {
 public:
  ProgressBar(ui::Graphics& g, uint32_t count) : g_(g), count_(count) {}
  void Start() {
    g_.SetFillStyle(1, colour::kWhite);
    g_.Bar(kBarX1, kBarY1, kBarX2, kBarY2);
  }
  void Show(int low) {
    const int x = kBarX1 + static_cast<int>(static_cast<int64_t>(low) * kBarSteps /
                                            std::max<uint32_t>(count_, 1));
    if (x <= drawn_to_) return;
    g_.SetFillStyle(1, colour::kBlack);
    g_.Bar(drawn_to_ + 1, kBarY1, x, kBarY2);
    drawn_to_ = x;
  }

 private:
  ui::Graphics& g_;
  uint32_t count_;
  int drawn_to_ = kBarX1 - 1;
};

namespace {

// The records of the sort on the file: each key is read where it lies, the
// record read for each side kept for the exchange that may follow.
class KeysOnFile {
 public:
  struct Key {
    std::string text;
    int16_t number = 0;
  };
  KeysOnFile(platform::DosFs& fs, platform::DosFile& file, uint8_t kind, int& reads, int& writes,
             CollectionSort& sort,
             std::string (CollectionSort::*family_of)(const store::PlantRecord&))
      : fs_(fs),
        file_(file),
        kind_(kind),
        reads_(reads),
        writes_(writes),
        sort_(sort),
        family_of_(family_of) {}

  IoResult Load(int position, Side side, Key* key) {
    auto& bytes = records_[static_cast<size_t>(side)];
    IoResult r = fs_.Seek(file_, static_cast<uint32_t>(position - 1));
    if (r.ok()) r = fs_.Read(file_, bytes.data(), 1);
    ++reads_;
    if (!r.ok()) return r;
    const store::PlantRecord plant = store::PlantRecord::Decode(bytes.data());
    if (kind_ == kind_of::kNumber) {
      key->number = static_cast<int16_t>(plant.IDENT);
    } else {
      key->text = FoldedSortString(plant, kind_,
                                   kind_ == kind_of::kFamily ? (sort_.*family_of_)(plant) : "");
    }
    return platform::io::kOk;
  }
  bool Before(const Key& a, const Key& b) const {
    return kind_ == kind_of::kNumber ? a.number < b.number
                                     : std::string_view(a.text) < std::string_view(b.text);
  }
  // Record i (read for the left side) goes to j and record j to i.
  IoResult Exchange(int i, int j) {
    IoResult r = fs_.Seek(file_, static_cast<uint32_t>(j - 1));
    if (r.ok()) r = fs_.Write(file_, records_[static_cast<size_t>(Side::kLeft)].data(), 1);
    if (r.ok()) r = fs_.Seek(file_, static_cast<uint32_t>(i - 1));
    if (r.ok()) r = fs_.Write(file_, records_[static_cast<size_t>(Side::kRight)].data(), 1);
    writes_ += 2;
    return r;
  }

 private:
  platform::DosFs& fs_;
  platform::DosFile& file_;
  uint8_t kind_;
  int& reads_;
  int& writes_;
  CollectionSort& sort_;
  std::string (CollectionSort::*family_of_)(const store::PlantRecord&);
  std::array<std::array<uint8_t, kRecordSize>, 3> records_{};
};

// Blocks of the heap for count records, 992 to a block and the rest in the
// last; none when the heap cannot give them all.
std::vector<platform::Block> AllocateBlocks(platform::Heap& heap, uint32_t count) {
  std::vector<platform::Block> blocks;
  for (uint32_t first = 0; first < count; first += kBlockRecords) {
    std::optional<platform::Block> b = platform::Block::Allocate(
        heap, size_t{std::min(kBlockRecords, count - first)} * kRecordSize);
    if (!b) return {};
    blocks.push_back(std::move(*b));
  }
  return blocks;
}

IoResult ReadBlocks(platform::DosFs& fs, platform::DosFile& file,
                    std::vector<platform::Block>& blocks) {
  IoResult r = fs.Seek(file, 0);
  for (size_t b = 0; r.ok() && b < blocks.size(); ++b)
    r = fs.Read(file, blocks[b].data(), static_cast<uint32_t>(blocks[b].size() / kRecordSize));
  return r;
}

}  // namespace

// ------------------------------------------------------------- the choice

uint8_t CollectionSort::ChooseSortOrder(base::Screen back_to) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const base::TextTable& t = ui.texts();
  uint8_t k = 0;
  // The buttons show orders 0..4; plant-number order has none.
  uint8_t choice = c_.jump_index.sort_kind < kButtons ? c_.jump_index.sort_kind : kind_of::kGenus;

  {
    const ui::ScreenScope shown(ui, screen::kSortChoice, back_to);
    ui::DialogFrame window(ui, {.window = kChoiceWindow, .title = t.Text(text::kSelectionTitle)});
    if (!window.opened()) {
      k = key::kEsc;  // no choice made
    } else {
      const std::string captions = t.Text(text::kOrderNames) + t.Text(text::kOrderNamesRest);
      g.SetColor(colour::kBlack);
      g.OutTextXY(255, 222, t.Text(text::kSortBy));
      bool done = false;
      while (!done) {
        for (int i = 0; i < kButtons; ++i) {
          const int x = kButtonX + kButtonStep * i;
          ui.DrawBevel(x, kButtonY1, x + kButtonWidth, kButtonY2, i == choice);
        }
        g.SetColor(colour::kBlack);
        g.OutTextXY(kCaptionX, kCaptionY, captions);
        g.SetColor(colour::kLightGreen);
        g.OutTextXY(kCaptionX + kButtonStep * choice, kCaptionY,
                    captions.substr(std::min(captions.size(), size_t{kCaptionColumns} * choice),
                                    kCaptionLength));
        g.SetColor(colour::kBlack);

        const ui::KeyEvent e = ui.WaitKey(true);
        k = e.key;
        if (e.click()) {
          k = ui.MouseKeyBar(k);
          if (k == key::kClick) {
            const bool on_buttons = e.y >= 237 && e.y <= 252 && e.x >= 144 && e.x <= 491;
            const int button = (e.x - kChoiceWindow.x1) / kButtonStep;
            if (!on_buttons) {
              ui.ErrorBeep();
            } else if (button == choice) {
              k = key::kEnter;  // a click on the chosen button confirms it
              done = true;
            } else {
              choice = static_cast<uint8_t>(button);
            }
            continue;
          }
        }
        switch (k) {
          case key::kLeft:
            choice = choice == 0 ? kButtons - 1 : static_cast<uint8_t>(choice - 1);
            break;
          case key::kRight:
            choice = choice == kButtons - 1 ? 0 : static_cast<uint8_t>(choice + 1);
            break;
          case key::kF10:
            choice = kind_of::kNumber;
            done = true;
            break;
          case key::kEnter:
          case key::kEsc:
            done = true;
            break;
          case key::kF1:
            window.ShowInfoScreen();
            break;
          default:
            ui.ErrorBeep();
            break;
        }
      }
    }
  }
  c_.jump_index.sort_kind = choice;
  return k;
}

// ---------------------------------------------------------------- the sort

ui::DialogEnd CollectionSort::SortCollection(base::Screen back_to) {
  store::JumpIndex& index = c_.jump_index;
  last_path = SortPath::kNone;
  file_reads = file_writes = 0;

  // Plant-number order has no button: the choice starts on genus order and
  // any choice sorts again.
  if (index.sort_kind == kind_of::kNumber) {
    index.valid = 0;
    index.sort_kind = kind_of::kGenus;
  }
  const uint8_t remembered = index.sort_kind;
  const ui::DialogEnd chosen = ui::DialogEnd::By(ChooseSortOrder(back_to));
  if (chosen.by(key::kEsc)) {
    index.sort_kind = remembered;
    return chosen;
  }
  if (index.sort_kind == remembered && index.valid != 0) return chosen;
  SortFrom(remembered, back_to);
  return chosen;
}

void CollectionSort::SortFrom(uint8_t remembered, base::Screen back_to) {
  const std::optional<uint32_t> count = BeginSort(remembered);
  if (!count) return;
  // The sort string of kind 4 reads the plants' notes into the shared
  // buffer; what it held before comes back afterwards.
  const store::InfoFields info_before = c_.info.info();
  const SortOutcome outcome = SortRecords(*count, back_to);
  if (outcome.refused) return;
  c_.info.edit_info() = info_before;
  EndSort(outcome);
}

std::optional<uint32_t> CollectionSort::BeginSort(uint8_t remembered) {
  store::JumpIndex& index = c_.jump_index;
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;

  // The file is still in the remembered order when the sort does not begin.
  if (!Backup()) {
    index.sort_kind = remembered;
    return std::nullopt;
  }
  IoResult r = c_.collection.Open(store::PlantRecord::kSize);
  uint32_t count = 0;
  if (r.ok()) r = fs.FileSize(c_.collection.file(), &count);
  if (!r.ok()) {
    ui.ShowError(ui::IoErrorText(r.code()));
    index.sort_kind = remembered;
    return std::nullopt;
  }
  // Not sorted from here on, on disk too: a run killed once the new file is
  // in place must not find the old order's table beside it.
  index.valid = 0;
  r = index.Save(fs);
  if (remove_map_objects) remove_map_objects();
  if (!r.ok()) {
    ui.ShowError(ui::IoErrorText(r.code()));
    return std::nullopt;
  }
  return count;
}

CollectionSort::SortOutcome CollectionSort::SortRecords(uint32_t count, base::Screen back_to) {
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;
  SortOutcome outcome;
  // Memory for the whole file in one piece, maps moved out as needed.
  while (ui.machine().heap.MaxAvail() < size_t{count} * kRecordSize && c_.card.EvictLayout()) {
  }
  std::vector<platform::Block> blocks;
  if (ui.machine().heap.MaxAvail() >= size_t{count} * kRecordSize) blocks = AllocateBlocks(ui.machine().heap, count);
  const bool in_memory = count == 0 || !blocks.empty();
  if (in_memory) {
    outcome.result = ReadBlocks(fs, c_.collection.file(), blocks);
  } else if (!SortOnFileAnswered(back_to)) {
    ui::RedrawCard(ui, c_.card, c_.collection, c_.state, false);
    outcome.refused = true;
    return outcome;
  }
  if (outcome.result.ok()) {
    const ui::DialogFrame window(ui, {.window = kProgressWindow});
    outcome.window_drawn = window.opened();
    // Without its window the progress is shown all the same, on a panel
    // over the card, which is drawn again afterwards.
    const ui::Rect& p = kProgressWindow;
    if (!outcome.window_drawn) ui.DrawPanel(p.x1, p.y1, p.x2, p.y2, true);
    ui.g().SetColor(colour::kBlack);
    ui.g().OutTextXY(240, 210, ui.texts().Text(text::kSorting));
    ProgressBar bar(ui.g(), count);
    bar.Start();
    outcome.result = in_memory ? SortInMemory(count, blocks, bar) : SortOnFile(count, bar);
    last_path = in_memory ? SortPath::kInMemory : SortPath::kOnFile;
  }
  return outcome;  // the blocks are freed: the card may need the memory for its map
}

void CollectionSort::EndSort(const SortOutcome& outcome) {
  store::JumpIndex& index = c_.jump_index;
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;
  const IoResult& r = outcome.result;
  if (!r.ok()) {
    // SPINAX.DAT is replaced only when the new one is complete; should the
    // replacing itself have failed half-way, the backup brings back the old.
    ui.ShowError(ui::IoErrorText(r.code()));
    last_path = SortPath::kNone;
    const IoResult restored = c_.collection.RestoreCollection(store::CopySet::kBackup, false);
    if (!restored.ok()) ui.ShowError(ui::IoErrorText(restored.code()));
  }
  // A panel drawn without a window is painted over by the map.
  ui::RedrawCard(ui, c_.card, c_.collection, c_.state, !outcome.window_drawn);
  if (!r.ok()) return;
  const IoResult built = index.Build(fs, c_.collection.file(), c_.info.HighestInfoBound());
  if (!built.ok()) {
    index.valid = 0;  // a table from part of the file would mislead the searches
    ui.ShowError(ui::IoErrorText(built.code()));
    return;
  }
  (void)index.Save(
      fs);  // on failure the file says "not sorted", which is safe; the end of the run saves again
}

// The backup set under the wait window: only SPINAX.DAT, as the record
// form has it (the notes stay as they are). Without the window there is
// no backup, and so no sort.
bool CollectionSort::Backup() {
  return ui::BackupCollection(c_.ui, c_.collection, false, store::CopySet::kBackup, false, false).ok();
}

// The warning before a sort on the file; true for a yes.
bool CollectionSort::SortOnFileAnswered(base::Screen back_to) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  const base::TextTable& t = ui.texts();
  bool yes = false;
  st.ScreenMode = screen::kSortWarning;
  {
    ui::DialogFrame window(
        ui, {.window = kWarnWindow, .title = t.Text(text::kAttentionTitle), .title_colour = colour::kLightRed});
    if (window.opened()) {
      ui.g().SetColor(colour::kBlack);
      const base::TextId lines[] = {text::kTooLittleMemory, text::kSortOnFile, text::kMayTakeLong,
                                    text::kSortAnyway};
      for (int line = 0; line < 4; ++line)
        ui.g().OutTextXY(230, 211 + 18 * line, t.Text(lines[line]));
      ui.Tone(1000, 100);
      yes = base::InSet(st.YesSet, window.WaitYesNo(kWarnWindow.x1, kWarnWindow.y2));
    }
  }
  st.ScreenMode = back_to;
  return yes;
}

std::string CollectionSort::FamilyOf(const store::PlantRecord& r) {
  if (!c_.info.ReadInfoRecord(r.InfoNumber()).ok()) return "";
  return c_.families.FamilyName(c_.info.info().FamilyNumber);
}

IoResult CollectionSort::SortInMemory(uint32_t count, std::vector<platform::Block>& blocks,
                                      ProgressBar& bar) {
  std::vector<store::PlantRecord> plants;
  plants.reserve(count);
  for (const platform::Block& b : blocks)
    for (size_t at = 0; at + kRecordSize <= b.size(); at += kRecordSize)
      plants.push_back(store::PlantRecord::Decode(b.data() + at));
  const uint8_t kind = c_.jump_index.sort_kind;
  std::vector<std::string> families;
  if (kind == kind_of::kFamily) {
    // One pass over the notes file in large reads, not one read a plant.
    store::InfoScan scan(c_.info);
    families.reserve(count);
    for (const store::PlantRecord& p : plants)
      families.push_back(
          scan.Read(p.InfoNumber()).ok() ? c_.families.FamilyName(c_.info.info().FamilyNumber) : "");
  }
  const std::vector<uint32_t> order =
      SortedOrder(plants, kind, families, [&bar](int low) { bar.Show(low); });
  std::vector<store::PlantRecord> sorted;
  sorted.reserve(count);
  for (uint32_t i : order) sorted.push_back(plants[i]);
  return c_.collection.ReplaceAll(sorted);
}

// The file is copied into the new SPINAX.DAT beside the old one and sorted
// there; the old one stays whole until the sorted one takes its place.
IoResult CollectionSort::SortOnFile(uint32_t count, ProgressBar& bar) {
  platform::DosFs& fs = c_.ui.machine().files;
  platform::DosFile& old_file = c_.collection.file();
  platform::DosFile out;
  IoResult r = fs.BeginReplace(out, store::Collection::kFile, kRecordSize);
  constexpr uint32_t kCopyRecords = 64;
  std::array<uint8_t, kCopyRecords * kRecordSize> buffer{};
  if (r.ok()) r = fs.Seek(old_file, 0);
  for (uint32_t first = 0; r.ok() && first < count; first += kCopyRecords) {
    const uint32_t n = std::min(kCopyRecords, count - first);
    r = fs.Read(old_file, buffer.data(), n);
    if (r.ok()) r = fs.Write(out, buffer.data(), n);
  }
  if (r.ok()) {
    KeysOnFile keys(fs, out, c_.jump_index.sort_kind, file_reads, file_writes, *this,
                    &CollectionSort::FamilyOf);
    r = Quicksort(keys, static_cast<int>(count), [&bar](int low) { bar.Show(low); });
  }
  if (!r.ok()) {
    if (out.is_open()) fs.AbortReplace(out);
    return r;
  }
  // The old file stays open for reading until the new one is in its place.
  c_.collection.Close();
  r = fs.CommitReplace(out);
  const IoResult reopened = c_.collection.Open(store::PlantRecord::kSize);
  return r.ok() ? reopened : r;
}

}  // namespace spx::sort
