// Finding plants: the quick find started by typing on the browse screen,
// its repeat with Space, and the extended search by criteria (F6).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <vector>

#include "base/state.h"
#include "base/text_utils.h"
#include "store/collection.h"
#include "store/dictionary.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "ui/dialog_frame.h"
#include "ui/feature.h"
#include "ui/hook.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::search {

// What the modes of the quick find compare.
namespace quick_mode {
constexpr uint8_t kGenus = 0, kSpecies = 1, kBowl = 2, kNumber = 3;
}

// Where a quick find looks first: from the collection's first plant, or
// (Space, the repeat) after the plant shown when that one matches.
enum class QuickFindFrom { kFirstPlant, kAfterShown };
// What the extended search does when no plant meets the criteria: stop, or
// (F2) try the accepted name and the synonyms of the name asked for.
enum class NotFound { kStop, kTrySynonyms };

// The prompt a quick find opens, by the key that started it: '#' a plant
// number, a digit a bowl, anything else a name.
enum class QuickPrompt { kName, kBowl, kNumber };

struct SearchCriteria {
  std::string genus;    // up to 25, upper case
  std::string species;  // up to 25, upper case
  std::string map;      // "", "A", "N" or "S"
  std::string bowl;     // up to 2 digits
  uint8_t family = 0;   // 0 = any
  std::string text;     // up to 30, upper case, searched in the note lines
  bool text_or_family = false;
};

// Everything the searches work with, owned by the program.
struct SearchContext {
  ui::Ui& ui;
  base::State& state;
  ui::RecordCard& card;
  store::Collection& collection;
  store::InfoFiles& info;
  store::JumpIndex& jump_index;
  const store::FamilyTable& families;
};

class Search : public ui::Feature {
 public:
  explicit Search(SearchContext context) : c_(context) {}

  // Typing a letter, a digit or '#' starts the quick find, Space repeats
  // it, F6 opens the extended search.
  static std::vector<uint8_t> BrowseKeys();
  ui::AfterFeature OnBrowseKey(uint8_t key) override;

  // The quick find's prompt, started by the key typed: '#' for a plant
  // number, a digit for a pot, a letter for a name.
  void QuickFindPrompt(uint8_t first_key);
  void QuickFindRun(QuickFindFrom from);
  void ExtendedSearchForm();
  void ExtendedSearchRun(NotFound not_found);
  // The plant in the current-record buffer (and its info record in the
  // shared info buffer when text or family are asked for) meets the criteria.
  bool MatchesCriteria() const;

  // Run-time state, empty at start.
  std::string QuickFindText;
  uint8_t QuickFindMode = quick_mode::kGenus;
  SearchCriteria criteria;
  // Records read by the last scan (the benchmark and the tests count them).
  int records_read = 0;

  // The species dictionary's synonym group of the name in the current-record
  // buffer (NAME, SPEC): fills the slots, slot 0 the accepted name, and is
  // true when the name is known. The dictionary installs it; while it is
  // empty, F2 searches like Enter.
  using SynonymList = store::SynonymList;
  ui::Hook<bool(SynonymList&)> consult_synonyms;
  // Whether the species dictionary is there (F2 of the extended search, the
  // form's key bar); empty: it is not.
  ui::Hook<bool()> dictionary_available;

 private:
  // The prompt's line until Enter (the text typed) or Esc (nothing, the
  // key taken); nothing too when the window finds no memory.
  std::optional<std::string> ReadQuickFindText(QuickPrompt prompt, uint8_t first_key);
  // The form until Enter, F2 or Esc, which it returns; the window closed.
  uint8_t FillSearchForm(ui::DialogFrame& window);
  // The map line takes the letter typed, the family line opens the list.
  void ChooseSearchLine(int line, uint8_t k);
  // The criteria's patterns, prepared once for a scan's every record.
  const base::FoldedFinder& FinderFor(const std::string& pattern, base::FoldedFinder& finder) const;
  mutable base::FoldedFinder genus_finder_, species_finder_, text_finder_;
  SearchContext c_;
};

}  // namespace spx::search
