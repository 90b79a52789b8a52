// The species dictionary as the collector meets it: F6 in the record editor
// opens the dictionary window for the plant being edited, which gives the
// plant the dictionary's map, place and family (Esc takes them back), lists
// its synonym group, lets the collector add, change, remove and promote
// synonyms and add a missing name, and starts new-record entry (F4). The
// extended search asks it for a name's synonym group, the import for a
// plant's place and family.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/state.h"
#include "store/collection.h"
#include "store/dictionary.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::dictionary {

struct DictionaryContext {
  ui::Ui& ui;
  base::State& state;
  ui::RecordCard& card;
  store::Collection& collection;
  store::InfoFiles& info;
  store::JumpIndex& jump_index;
  const store::FamilyTable& families;
  store::Dictionary& dictionary;
};

class SpeciesDictionary {
 public:
  explicit SpeciesDictionary(DictionaryContext context) : c_(context) {}

  // The three ways the rest of the program consults the dictionary, each on
  // the current-record buffer and the shared info buffer.
  //
  // The record editor's F6 (it has closed its own window): the dictionary
  // window for the plant. Gives back the key the window ended with (Enter,
  // Esc or F4), also left in LastKey; 0 when it did not open.
  uint8_t OpenWindow();
  // The extended search's synonym retry: the plant's synonym group into
  // `list`. True when the name was found.
  bool ListSynonymGroup(store::SynonymList& list);
  // The import's completion: a name found gives the plant in the buffers
  // what `what` says, nothing written. True when the name was found.
  enum class Completing {
    kPlaceAndFamily,
    kFamilyOfTheGenus,  // the genus alone looked up, the place left as it is
  };
  bool CompletePlant(Completing what);

  // The window's parts, run by OpenWindow.
  void DictionaryWindow();
  void GroupRefresh();
  void EditGroupLine();
  // Asks whether a name is to be added: with its neighbours (before, after,
  // the new key) or for a genus alone; the key that answered.
  uint8_t AddQuestion(const std::string& before, const std::string& after, const std::string& added,
                      bool with_position);
  void NeighboursView(const std::string& before, const std::string& after, const std::string& added);

 private:
  // The selected slot: row 0 is the accepted name, rows 1..12 follow top.
  int index() const { return row_ == 0 ? 0 : top_ + row_; }
  enum class NameLookedUp { kWholeName, kGenusAlone };
  // The plant kept to give back and its name made ready for a look-up
  // (a "spec." species, or any for the genus alone, left out); false when
  // there is no dictionary.
  bool TakeUpPlant(NameLookedUp name);
  bool Lookup(const std::string& name, const std::string& spec);
  bool LookupWithWait(const std::string& name, const std::string& spec);
  void Added();  // after an insertion or deletion
  // A family number the family table has (0 is none); a damaged control
  // record's number past the table is not taken.
  bool FamilyKnown(uint8_t family) const;
  std::string PlantName() const;
  void ComputeLastIndex();
  void FindOwnIndex();
  void CursorToOwn();
  void DrawFrame();
  void DrawList();
  void DrawThumb();
  void Highlight();
  void Unhighlight();
  void DrawTitle(bool active, bool group_title);
  void End();
  bool Click(uint8_t& k);
  void Key(uint8_t k, bool& leave);
  // Adds a display name's genus alone and then the whole name (linked to
  // `link` when not 0); false when the collector was told of an error.
  void AddWithGenus(const std::string& text, uint16_t link);
  // The neighbours of the cursor's key, as the add question shows them.
  void AskPosition(std::string* before, std::string* after) const;

  DictionaryContext c_;
  store::SynonymList slots_{};
  int top_ = 0, row_ = 0;
  int last_ = 0;                  // first empty slot (40 when none)
  int own_ = -1;                  // slot with the plant's own name
  bool found_ = false;            // the plant's name (or slot 0's) is in the dictionary
  bool name_missing_ = false;
  bool refresh_ = false;
  uint8_t restore_family_ = 0;    // the plant's family before the dictionary changed it
  store::PlantRecord saved_;      // the plant as it was when the dictionary opened
  std::string saved_spec_;
  int thumb_y_ = 190;
  std::vector<uint8_t> band_;     // the highlighted row's picture
  int band_row_ = -1;
};

}  // namespace spx::dictionary
