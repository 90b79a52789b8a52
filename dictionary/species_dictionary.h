// The species dictionary as the collector meets it: F6 in the record editor
// opens the dictionary window for the plant being edited, which gives the
// plant the dictionary's map, place and family (Esc takes them back), lists
// its synonym group, lets the collector add, change, remove and promote
// synonyms and add a missing name, and starts new-record entry (F4). The
// extended search asks it for a name's synonym group, the import for a
// plant's place and family.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/state.h"
#include "store/collection.h"
#include "store/dictionary.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "ui/list_view.h"
#include "ui/record_card.h"
#include "ui/scroll_bar.h"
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
  explicit SpeciesDictionary(DictionaryContext context);

  // The three ways the rest of the program consults the dictionary, each on
  // the current-record buffer and the shared info buffer.
  //
  // The record editor's F6 (it has closed its own window): the dictionary
  // window for the plant, while the collector edits it or between new
  // plants (where F2 may edit every line of the group). Gives back the key
  // the window ended with: Enter, Esc, or F4 to enter new plants.
  enum class Consulting { kForThePlant, kBetweenNewPlants };
  ui::DialogEnd OpenWindow(Consulting consulting);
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
  // For the import's rows: until what this gives back goes, the files are
  // read once and the wait window, opened at the first look-up, stands for
  // all of them.
  std::shared_ptr<void> HoldForRows();

 private:
  enum class Title { kDictionary, kSynonymGroup };
  enum class Question { kWithNeighbours, kGenusAlone };
  enum class AfterKey { kStay, kLeave };
  enum class NameLookedUp { kWholeName, kGenusAlone };

  // The selected slot: the accepted name's row is reached only with the
  // synonyms at their top, so the entry counts from there.
  int index() const { return list_.entry(); }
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

  // The window: its frame and list, the group read anew, its keys.
  ui::DialogEnd DictionaryWindow();
  void GroupRefresh();
  void ComputeLastIndex();
  void FindOwnIndex();
  void CursorToOwn();
  void DrawFrame();
  void DrawList();
  std::string TitleText(Title title) const;
  void DrawTitle(Title title);
  void DimTitle(Title title);  // while another window is over the dictionary's
  bool Click(const ui::KeyEvent& e, uint8_t& k);
  AfterKey Key(uint8_t k);
  void MoveKey(uint8_t k);  // Home, End, Up, Down, PgUp, PgDn; others refused
  void Accept();    // Enter: the plant keeps what the window gave it
  void GiveBack();  // Esc: the plant as it was, with its family
  void Promote();   // F3: the selected name becomes the accepted one

  // F2: the selected line of the group typed anew, cleared (F2, Ctrl+Y) or
  // given back (Esc), then the change made in the dictionary.
  void EditGroupLine();
  void DrawLineTitle();
  // The typing; the key it ended with.
  uint8_t TypeGroupLine(int slot, std::string& line, const std::string& remembered);
  // A click off the line becomes the key bar's key in k; true when there
  // is one.
  bool LineClickGivesKey(const ui::KeyEvent& e, const std::string& line, uint8_t& k);
  // A character typed; false when k is none.
  bool TypeIntoLine(std::string& line, uint8_t k);
  // Any other key; the key the typing ends with, or 0.
  uint8_t LineKey(int slot, std::string& line, const std::string& remembered, int& copied, uint8_t k);
  // Enter: the line trimmed and, for a genus alone, asked for; the key it
  // is taken with (Enter, or the question's yes), 0 when it stays (a no, or
  // a name twice in the group).
  uint8_t LineAccepted(int slot, std::string& line);
  void StoreGroupLine(uint8_t ended, std::string& line, const std::string& remembered);
  // Whether the name is out of its group (or there was none).
  bool UnlinkName(const std::string& name);
  // The deletion question; its answer (0 without memory).
  uint8_t AskDeletion();
  // The typed name into the group, or added when the dictionary lacks it.
  void LinkTypedName(const std::string& line);

  // Asks whether a name is to be added: with its neighbours (before, after,
  // the new key) or for a genus alone; the key that answered.
  uint8_t AddQuestion(const std::string& before, const std::string& after, const std::string& added,
                      Question question);
  void NeighboursView(const std::string& before, const std::string& after, const std::string& added);
  // Adds a display name's genus alone and then the whole name (linked to
  // `link` when not 0); it stops at an error the collector has been told of.
  void AddWithGenus(const std::string& text, uint16_t link);
  // The neighbours of the cursor's key, as the add question shows them.
  void AskPosition(std::string* before, std::string* after) const;

  DictionaryContext c_;
  store::SynonymList slots_{};
  // Row 1 the accepted name, the synonyms' 40 slots scrolling beneath it.
  ui::ListView list_;
  ui::ScrollBar bar_;
  int last_ = 0;                  // first empty slot (40 when none)
  int own_ = -1;                  // slot with the plant's own name
  bool found_ = false;            // the plant's name (or slot 0's) is in the dictionary
  bool name_missing_ = false;
  Consulting consulting_ = Consulting::kForThePlant;
  bool refresh_ = false;
  uint8_t restore_family_ = 0;    // the plant's family before the dictionary changed it
  store::PlantRecord saved_;      // the plant as it was when the dictionary opened
  std::string saved_spec_;
  bool rows_held_ = false;
  std::optional<ui::Window> rows_wait_;  // the wait window standing for the rows
};

}  // namespace spx::dictionary
