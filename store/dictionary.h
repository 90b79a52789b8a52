// The species dictionary: a sorted list of genus and species names beside
// the collection, each with a map code, a place on that map, a family and a
// link that groups synonyms under their accepted name.
//
// SPINAX.DCT holds the names front-coded: per entry one count byte (0..47,
// the characters shared with the previous key) and the rest of the key,
// every character of which is 48 or above (codes 32..47 are stored with bit
// 7 set). SPINAX.CTL holds one 8-byte record per entry in the same order.
// A key is NAME + "_" + SPEC, at most 51 characters; a genus alone ends with
// "_". Keys are in CompareNoCase order.
//
// Nothing here draws: the wait and error windows are the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "store/plant_record.h"

namespace spx::store {

inline constexpr char kNameFile[] = "SPINAX.DCT";
inline constexpr char kControlFile[] = "SPINAX.CTL";
// The new contents of the two files while both are replaced, and the mark
// that says the pair is complete (a killed run's pair is finished from it).
inline constexpr char kNameFileCopy[] = "spinax.dc1";
inline constexpr char kControlFileCopy[] = "spinax.ct1";
inline constexpr char kDictionaryMark[] = "SPINAX.$DC";

constexpr int kMaxKey = 51;
// A name is added only while SPINAX.DCT is smaller than this.
constexpr uint32_t kNameFileLimit = 65469;
constexpr int kSynonymSlots = 41;  // slot 0 the accepted name, 40 synonyms
using SynonymList = std::array<std::string, kSynonymSlots>;

// One record of SPINAX.CTL.
struct ControlRecord {
  uint8_t map = 0;            // KARTE
  uint8_t first_row = 0;      // ORT1
  uint8_t last_row = 0;       // ORT2
  uint8_t first_column = 0;   // ORT3 as a number
  uint8_t last_column = 0;    // ORT4 as a number
  uint8_t family = 0;         // FamilyNumber
  uint16_t link = 0;          // ordinal from 1 of the accepted name; 0 = accepted
  static constexpr size_t kSize = 8;
  void Put(uint8_t* out) const;
  static ControlRecord From(const uint8_t* in);
  friend bool operator==(const ControlRecord&, const ControlRecord&) = default;
};

// The key of a name, with codes 32..47 raised by 128 and cut to 51.
std::string NameKey(const std::string& name, const std::string& spec);
// A key as the collector reads it: raised characters back, "_" a space.
std::string DisplayForm(const std::string& key);
// A display name split at its first space into genus and species.
void SplitDisplayName(const std::string& text, std::string* name, std::string* spec);
// One entry of SPINAX.DCT coded against the key before it.
std::string CodeEntry(const std::string& previous, const std::string& key);

// What a lookup leaves for the operations that follow it.
struct DictionaryCursor {
  std::string key;                // the key looked up
  std::string current;            // the entry the lookup stopped at
  std::string before_current;     // the entry before it
  int32_t ordinal = -1;           // of the current entry, from 0
  uint32_t offset = 0;            // of the current entry's count byte
  uint32_t offset_after = 0;      // just past the current entry
  bool beyond_end = false;        // the key sorts after the last entry
  ControlRecord control;          // of the current entry, when found
  uint16_t accepted = 0;          // the current group's accepted name, from 1
};

class Dictionary {
 public:
  explicit Dictionary(platform::DosFs& files) : fs_(files) {}

  // DictionaryAvailable: both files there, the control file a non-zero
  // multiple of 8 bytes with one record per name, the name file not empty.
  // A pair a killed run left half replaced is completed first.
  bool Available();
  // A mark that named other files than the pair was dropped unfollowed
  // since the last call: the caller tells the collector once.
  bool TakeRefusedMark() { return std::exchange(mark_refused_, false); }
  bool available() const { return available_; }
  int entry_count() const { return entry_count_; }
  // The letter tables: first entry of each initial letter A..Z.
  void BuildLetterTables();
  uint32_t FirstOrdinal(char letter) const;  // from 1; 0 when the letter has none
  uint32_t FirstOffset(char letter) const;

  // LookupName: positions the cursor for the name; true when it is there.
  // A file that cannot be read leaves its error in error_code.
  bool LookupName(const std::string& name, const std::string& spec);
  // For a run of look-ups (the import's rows): until LetGo the two files
  // are read once, at the first look-up, and looked up in memory with the
  // same results; a change of the pair reads them again.
  void Hold();
  void LetGo();
  bool found() const { return found_; }

  // After a LookupName that did not find the name: adds it with `data` at
  // the place the lookup found. `full` when the name file has no room (the
  // caller tells the collector); the entry count is refreshed.
  platform::IoResult InsertName(const ControlRecord& data, bool* full);
  // The data a plant gives a new entry: its map code and place and the
  // family, with a link.
  static ControlRecord DataOf(const PlantRecord& r, uint8_t family, uint16_t link);
  // After a LookupName that found the name: removes it.
  platform::IoResult DeleteName();
  // Sets the link of a name given as display text to the current group's
  // accepted name (or to none when unlink). *found false: not in the
  // dictionary.
  platform::IoResult LinkName(const std::string& text, bool unlink, bool* found);
  // Makes a name the accepted name of the current group.
  platform::IoResult PromoteName(const std::string& text, bool* found);
  // After a LookupName that found the name: the group's accepted name in
  // slot 0 and up to 40 synonyms in file order; the rest of the slots empty.
  platform::IoResult ListSynonymGroup(SynonymList* list);

  DictionaryCursor cursor;
  int error_code = 0;  // the last failed operation's I/O result

 private:
  struct Held;
  platform::IoResult Load(std::vector<uint8_t>* names, std::vector<uint8_t>* control);
  // The files as held (read now when they are not yet); without a hold null.
  platform::IoResult HeldNames(Held** held);
  platform::IoResult HeldControl(const std::vector<uint8_t>** control);
  // After a change of the pair a hold reads it again.
  void Changed();
  platform::IoResult Replace(const std::vector<uint8_t>& names, const std::vector<uint8_t>& control);
  platform::IoResult RewriteControl(const std::vector<uint8_t>& control);
  // Looks up a display name and reads the control file for a change to it.
  platform::IoResult FindForChange(const std::string& text, bool* found, std::vector<uint8_t>* control);

  platform::DosFs& fs_;
  bool available_ = false;
  bool mark_refused_ = false;
  bool found_ = false;
  int entry_count_ = 0;
  std::array<uint32_t, 27> first_ordinal_{};
  std::array<uint32_t, 27> first_offset_{};
  std::shared_ptr<Held> held_;
};

}  // namespace spx::store
