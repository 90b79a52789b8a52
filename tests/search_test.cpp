// Finding plants on a small collection: the criteria test, quick find by
// each of its four keys with and without the start table, the prompt, and
// the extended search form.
#include "search/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/desk.h"
#include "ui/collection_windows.h"

namespace spx::search {
namespace {

using platform::InputEvent;

struct Plant {
  const char* genus;
  const char* species;
  char map;
  const char* bowl;
  uint16_t number;
  uint8_t family;
  const char* note;  // CP437
};

// In genus order. Families: 1 Cactaceae, 3 Asphodelaceae, 5 Euphorbiaceae.
const std::vector<Plant> kPlants = {
    {"Aloe", "ferox", 'S', "0", 13, 3, "Fundort: Kapprovinz"},
    {"Astrophytum", "asterias", 'N', "10", 30, 1, "Gekauft bei S\x94hnel"},
    {"Echinocactus", "grusonii", 'S', "5", 3, 1, "Schwiegermutterstuhl"},
    {"Euphorbia", "obesa", 'S', "33", 61, 5, "Bl\x81ht im Sommer"},
    {"Mammillaria", "bombycina", 'N', "1", 6, 1, "Winter hell"},
    {"Mammillaria", "hahniana", 'N', "1", 5, 1, ""},
    {"Notocactus", "mammulosus", 'A', "12", 42, 1, "Fundort: Uruguay"},
    {"Rebutia", "minuscula", 'N', "5", 7, 1, ""},
};
constexpr int kNotFound = -1;

std::string Record(size_t size, const std::string& bytes) {
  std::string r(size, '\0');
  r.replace(0, bytes.size(), bytes);
  return r;
}

// A collection with its notes and the family table, opened as the program
// has it while browsing, and the search on it.
struct Desk : testing::Desk {
  explicit Desk(const std::vector<Plant>& plants = kPlants)
      : card(ui, state.TempDir),
        info(m.files),
        collection(m, state, info),
        search({ui, state, card, collection, info, jump_index, families}) {
    std::string dat, fam;
    uint16_t highest = 0;
    for (const Plant& p : plants) {
      store::PlantRecord r;
      r.NAME = p.genus;
      r.SPEC = p.species;
      r.KARTE = static_cast<uint8_t>(p.map);
      r.SCHALE = p.bowl;
      r.IDENT = p.number;
      const auto b = r.Bytes();
      dat.append(b.begin(), b.end());
      highest = std::max(highest, p.number);
    }
    std::string inf, idx(store::InfoFiles::kBitmapSize, '\0');
    for (uint16_t n = 1; n <= highest; ++n) {
      store::InfoRecord rec = info.EmptyRecord(n);
      for (const Plant& p : plants) {
        if (p.number != n) continue;
        rec.fields.INFO2 = p.note;
        rec.fields.FamilyNumber = p.family;
        idx[n / 8] = static_cast<char>(idx[n / 8] | (1 << (n % 8)));
      }
      const auto b = rec.Bytes();
      inf.append(b.begin(), b.end());
    }
    for (const char* name :
         {"Cactaceae", "Aizoaceae", "Asphodelaceae", "Crassulaceae", "Euphorbiaceae"})
      fam += Record(20, std::string(1, static_cast<char>(std::string(name).size())) + name);
    dir.Write("SPINAX.DAT", dat);
    dir.Write("SPINAX.INF", inf);
    dir.Write("SPINAX.IDX", idx);
    dir.Write("SPINAX.FAM", fam);
    EXPECT_TRUE(families.Load(m.files).ok());
    bool valid = true;
    EXPECT_EQ(info.Open(&valid), platform::io::kOk);
    EXPECT_TRUE(valid);
    EXPECT_EQ(collection.Open(store::PlantRecord::kSize), 0);
    state.RecordCount = static_cast<int16_t>(plants.size());
    Browse(0);
  }
  ~Desk() { info.Close(); }

  // The browse screen shows record i.
  void Browse(int i) {
    state.CurrentIndex = static_cast<int16_t>(i);
    EXPECT_TRUE(ui::ReadCurrentRecord(ui, collection, state).ok());
  }
  void SortBy(uint8_t kind) {
    jump_index.sort_kind = kind;
    EXPECT_EQ(jump_index.Build(m.files, collection.file(), info.HighestInfoBound()), 0);
  }
  // Where a quick find for text in mode lands, the browse screen on record 0.
  int QuickFind(uint8_t mode, const std::string& text) {
    Browse(0);
    search.QuickFindMode = mode;
    search.QuickFindText = text;
    search.QuickFindRun(QuickFindFrom::kFirstPlant);
    return Result();
  }
  int Result() const {
    return NotFoundTones() > not_found_before_ ? kNotFound : state.CurrentIndex;
  }
  int NotFoundTones() const { return Count(400, 500); }
  int Beeps() const { return Count(1000, 50); }
  int Count(unsigned hz, unsigned ms) const {
    return static_cast<int>(std::count_if(m.tones().begin(), m.tones().end(), [&](const auto& t) {
      return t.frequency_hz == hz && t.duration_ms == ms;
    }));
  }
  // Results from here on count only tones after this point.
  void Mark() { not_found_before_ = NotFoundTones(); }

  ui::RecordCard card;
  store::InfoFiles info;
  store::Collection collection;
  store::FamilyTable families;
  store::JumpIndex jump_index;
  Search search;
  int not_found_before_ = 0;
};

TEST(SearchCriteria, WhatMatchesAPlant) {
  // The plant: Mammillaria <species>, map N, bowl 12, family 1, notes
  // "Blüht willig im März" and "Gekauft bei Linde".
  struct Case {
    const char* what;
    const char* plant_species;
    const char *genus, *species, *map, *bowl;
    uint8_t family;
    const char* text;
    bool matches;
  } cases[] = {
      {"nothing asked", "bombycina", "", "", "", "", 0, "", true},
      {"genus from its start", "bombycina", "MAM", "", "", "", 0, "", true},
      {"genus anywhere in it", "bombycina", "MILL", "", "", "", 0, "", true},
      {"genus patterns are capitals", "bombycina", "mam", "", "", "", 0, "", false},
      {"other genus", "bombycina", "REB", "", "", "", 0, "", false},
      {"species", "bombycina", "", "YCIN", "", "", 0, "", true},
      {"other species", "bombycina", "", "HAHN", "", "", 0, "", false},
      {"species with an umlaut", "sch\204feri", "", "SCH\216F", "", "", 0, "", true},  // ä, Ä
      {"bowl within the number", "bombycina", "", "", "", "2", 0, "", true},
      {"bowl as a whole", "bombycina", "", "", "", "12", 0, "", true},
      {"other bowl", "bombycina", "", "", "", "3", 0, "", false},
      {"map", "bombycina", "", "", "N", "", 0, "", true},
      {"other map", "bombycina", "", "", "S", "", 0, "", false},
      {"note text with an umlaut", "bombycina", "", "", "", "", 0, "BL\x9AHT", true},
      {"note text on the fourth line", "bombycina", "", "", "", "", 0, "LINDE", true},
      {"note text not there", "bombycina", "", "", "", "", 0, "JUNI", false},
      {"family", "bombycina", "", "", "", "", 1, "", true},
      {"other family", "bombycina", "", "", "", "", 2, "", false},
      {"text and family", "bombycina", "", "", "", "", 1, "M\x8ERZ", true},
      {"text but not family", "bombycina", "", "", "", "", 2, "M\x8ERZ", false},
      {"all of them", "bombycina", "MAMM", "BOMB", "N", "1", 1, "WILLIG", true},
      {"all but one", "bombycina", "MAMM", "BOMB", "A", "1", 1, "WILLIG", false},
  };
  Desk d;
  for (const Case& k : cases) {
    d.collection.edit_current().NAME = "Mammillaria";
    d.collection.edit_current().SPEC = k.plant_species;
    d.collection.edit_current().KARTE = 'N';
    d.collection.edit_current().SCHALE = "12";
    d.info.edit_info().INFO1 = "Bl\x81ht willig im M\x84rz";
    d.info.edit_info().INFO4 = "Gekauft bei Linde";
    d.info.edit_info().FamilyNumber = 1;
    SearchCriteria& c = d.search.criteria;
    c.genus = k.genus;
    c.species = k.species;
    c.map = k.map;
    c.bowl = k.bowl;
    c.family = k.family;
    c.text = k.text;
    c.text_or_family = !c.text.empty() || c.family != 0;  // as each run sets it
    EXPECT_EQ(d.search.MatchesCriteria(), k.matches) << k.what;
  }
}

TEST(QuickFind, EachModeComparesItsOwnField) {
  struct Case {
    uint8_t mode;
    const char* text;
    int index;
  } cases[] = {
      {quick_mode::kGenus, "Mam", 4},
      {quick_mode::kGenus, "Mammillaria", 4},
      {quick_mode::kGenus, "mam", kNotFound},  // case counts
      {quick_mode::kGenus, "Mammillarias", kNotFound},
      {quick_mode::kSpecies, "mam", 6},
      {quick_mode::kSpecies, "hahn", 5},
      {quick_mode::kSpecies, "Mam", kNotFound},
      {quick_mode::kBowl, "05", 2},
      {quick_mode::kBowl, "5", 2},
      {quick_mode::kBowl, "1", 4},  // not the 10 before it
      {quick_mode::kBowl, "00", 0},
      {quick_mode::kBowl, "3", kNotFound},
      {quick_mode::kNumber, "0042", 6},
      {quick_mode::kNumber, "42", 6},
      {quick_mode::kNumber, "3", 2},
      {quick_mode::kNumber, "4", kNotFound},
  };
  Desk d;
  for (const Case& k : cases) {
    d.Mark();
    EXPECT_EQ(d.QuickFind(k.mode, k.text), k.index) << int(k.mode) << " " << k.text;
    if (k.index == kNotFound) {
      EXPECT_EQ(d.state.CurrentIndex, 0) << k.text;
      EXPECT_EQ(d.search.records_read, 8) << k.text;
    } else {
      EXPECT_EQ(d.search.records_read, k.index + 1) << k.text;
    }
    EXPECT_EQ(d.ui.depth(), 0);
  }
}

TEST(QuickFind, StartTableAndEarlyStopOnASortedCollection) {
  struct Case {
    const char* what;
    uint8_t mode;
    const char* text;
    int index;
    int records_read;
  } cases[] = {
      {"starts at the letter", quick_mode::kGenus, "Mam", 4, 1},
      {"starts at the letter, last record", quick_mode::kGenus, "Reb", 7, 1},
      {"stops at the first larger name", quick_mode::kGenus, "Az", kNotFound, 3},
      {"stops inside the letter", quick_mode::kGenus, "Mb", kNotFound, 3},
      {"no name with the letter", quick_mode::kGenus, "B", kNotFound, 0},
      {"the order is by genus, not species", quick_mode::kSpecies, "mam", 6, 7},
  };
  Desk d;
  d.SortBy(store::sort_kind::kGenus);
  for (const Case& k : cases) {
    d.Mark();
    EXPECT_EQ(d.QuickFind(k.mode, k.text), k.index) << k.what;
    EXPECT_EQ(d.search.records_read, k.records_read) << k.what;
  }
  // Without the sorted flag every record is read.
  d.jump_index.valid = 0;
  d.Mark();
  EXPECT_EQ(d.QuickFind(quick_mode::kGenus, "Az"), kNotFound);
  EXPECT_EQ(d.search.records_read, 8);
}

TEST(QuickFind, NumbersOnACollectionSortedByNumber) {
  // Plant 150 makes the bands two numbers wide.
  std::vector<Plant> by_number = kPlants;
  by_number.push_back({"Opuntia", "fragilis", 'A', "0", 150, 1, ""});
  std::sort(by_number.begin(), by_number.end(),
            [](const Plant& a, const Plant& b) { return a.number < b.number; });
  Desk d(by_number);  // 3 5 6 7 13 30 42 61 150
  d.SortBy(store::sort_kind::kNumber);
  ASSERT_EQ(d.jump_index.band_width, 2);
  struct Case {
    const char* text;
    int index;
    int records_read;
  } cases[] = {
      {"42", 6, 1},          {"43", kNotFound, 2},  // 42 shares the band; 61 is past it
      {"41", kNotFound, 0},                         // no plant in the band of 40 and 41
      {"200", kNotFound, 0},                        // above every number handed out
      {"150", 8, 1},
  };
  for (const Case& k : cases) {
    d.Mark();
    EXPECT_EQ(d.QuickFind(quick_mode::kNumber, k.text), k.index) << k.text;
    EXPECT_EQ(d.search.records_read, k.records_read) << k.text;
  }
}

TEST(QuickFind, SpaceContinuesAfterTheCurrentRecordAndNeverWraps) {
  Desk d;
  EXPECT_EQ(d.QuickFind(quick_mode::kGenus, "Mam"), 4);
  d.search.QuickFindRun(QuickFindFrom::kAfterShown);
  EXPECT_EQ(d.Result(), 5);
  d.search.QuickFindRun(QuickFindFrom::kAfterShown);
  EXPECT_EQ(d.Result(), kNotFound);
  EXPECT_EQ(d.state.CurrentIndex, 0);
  // From a record that does not match, the search starts at the top.
  d.Mark();
  d.Browse(7);
  d.search.QuickFindRun(QuickFindFrom::kAfterShown);
  EXPECT_EQ(d.Result(), 4);
  // After a match on the last record nothing is read.
  d.Mark();
  EXPECT_EQ(d.QuickFind(quick_mode::kGenus, "Reb"), 7);
  d.search.QuickFindRun(QuickFindFrom::kAfterShown);
  EXPECT_EQ(d.Result(), kNotFound);
  EXPECT_EQ(d.search.records_read, 0);
  EXPECT_EQ(d.state.CurrentIndex, 0);
  // Before any quick find: the refusal beep, no window, no search.
  Desk fresh;
  fresh.search.QuickFindRun(QuickFindFrom::kAfterShown);
  EXPECT_EQ(fresh.Beeps(), 1);
  EXPECT_EQ(fresh.NotFoundTones(), 0);
  EXPECT_EQ(fresh.search.records_read, 0);
}

TEST(QuickFind, ARecordThatCannotBeReadIsReportedAndTheScanGoesOn) {
  Desk d;
  d.state.RecordCount = 10;  // two more than the file holds
  EXPECT_EQ(d.QuickFind(quick_mode::kGenus, "Zz"), kNotFound);
  EXPECT_EQ(d.search.records_read, 10);
  EXPECT_EQ(d.Count(1000, 100), 2);  // one error window for each
  EXPECT_EQ(d.collection.current().NAME.str(), "Rebutia");  // the last one read
  d.Mark();
  d.search.criteria.text = "URUGUAY";
  d.search.ExtendedSearchRun(NotFound::kStop);
  EXPECT_EQ(d.Result(), 6);
  EXPECT_EQ(d.Count(1000, 100), 2);
  EXPECT_EQ(d.ui.depth(), 0);
}

TEST(QuickFind, ThePromptEditsTheTextAndPicksTheMode) {
  struct Case {
    char first;
    bool digit;
    const char* keys;
    const char* text;
    uint8_t mode;
    int index;
    int beeps;
  } cases[] = {
      {'M', false, "text am\nEnter\n", "Mam", quick_mode::kGenus, 4, 0},
      {'m', false, "text am\nEnter\n", "mam", quick_mode::kSpecies, 6, 0},
      {'M', false, "text ax\nBackspace\ntext m\nEnter\n", "Mam", quick_mode::kGenus, 4, 0},
      {'a', false, "Home\nDel\ntext h\nEnd\ntext a\nLeft\nLeft\nRight\nRight\nRight\nEnter\n", "ha",
       quick_mode::kSpecies, 5, 1},
      {'R', false, "text 1e\nEnter\n", "Re", quick_mode::kGenus, 7, 1},  // no digits among letters
      {'0', true, "text 5\nEnter\n", "05", quick_mode::kBowl, 2, 0},
      {'0', true, "text 55\nEnter\n", "05", quick_mode::kBowl, 2, 1},  // two digits at most
      {'1', true, "text x\nHome\nBackspace\nEnter\n", "1", quick_mode::kBowl, 4, 2},
      {'#', false, "text 0042\nEnter\n", "0042", quick_mode::kNumber, 6, 0},
      {'#', false, "text 00421\nEnter\n", "0042", quick_mode::kNumber, 6, 1},
      {'#', false, "Enter\ntext 0\nEnter\ntext 42\nEnter\n", "042", quick_mode::kNumber, 6, 2},
  };
  for (const Case& k : cases) {
    Desk d;
    d.Browse(3);
    d.Type(k.keys);
    d.search.QuickFindPrompt(static_cast<uint8_t>(k.first));
    EXPECT_EQ(d.search.QuickFindText, k.text) << k.keys;
    EXPECT_EQ(d.search.QuickFindMode, k.mode) << k.keys;
    EXPECT_EQ(d.Result(), k.index) << k.keys;
    EXPECT_EQ(d.Beeps(), k.beeps) << k.keys;
    EXPECT_TRUE(d.m.script_empty()) << k.keys;
    EXPECT_EQ(d.ui.depth(), 0);
    EXPECT_EQ(d.state.ScreenMode, base::Screen::kBrowse);
  }
}

TEST(QuickFind, EscInThePromptKeepsTheLastSearch) {
  Desk d;
  EXPECT_EQ(d.QuickFind(quick_mode::kGenus, "Mam"), 4);
  d.Type("text 5\nEsc\n");
  d.search.QuickFindPrompt('0');
  EXPECT_EQ(d.search.QuickFindText, "Mam");
  EXPECT_EQ(d.search.QuickFindMode, quick_mode::kGenus);
  EXPECT_EQ(d.state.CurrentIndex, 4);
  EXPECT_EQ(d.ui.depth(), 0);
  // Space repeats the search from before.
  d.search.QuickFindRun(QuickFindFrom::kAfterShown);
  EXPECT_EQ(d.Result(), 5);
}

TEST(ExtendedSearch, OnlyAFamilyFindsTheFirstPlantOfIt) {
  Desk d;
  // A click on the family line, any letter opens the list, Euphorbiaceae
  // is five rows down; Enter there and in the form.
  d.Type("click 300 280\ntext x\nDown*5\nEnter\nEnter\n");
  d.search.ExtendedSearchForm();
  EXPECT_EQ(d.search.criteria.family, 5);
  EXPECT_TRUE(d.search.criteria.text_or_family);
  EXPECT_EQ(d.Result(), 3);
  EXPECT_EQ(d.ui.depth(), 0);
  EXPECT_EQ(d.state.ScreenMode, base::Screen::kBrowse);
  // Cancelling the list takes the family away again.
  d.Type("Down*4\ntext x\nEsc\nEsc\n");
  d.search.ExtendedSearchForm();
  EXPECT_EQ(d.search.criteria.family, 0);
}

TEST(ExtendedSearch, NoteTextTypedInTheFormIsSearchedInCapitals) {
  Desk d;
  d.Type("Up\ntext söhnel\nclick 300 200\n");  // the title bar acts as Enter
  d.search.ExtendedSearchForm();
  EXPECT_EQ(d.search.criteria.text, "S\x99HNEL");
  EXPECT_EQ(d.Result(), 1);
  EXPECT_EQ(d.search.records_read, 2);
}

TEST(ExtendedSearch, TypingInsertsOrOverwritesAtTheColumn) {
  Desk d;
  d.Type(
      "text mmillaria\nHome\nIns\ntext ma\nDown\ntext bombycina\nclick 300 230\nEnd\n"
      "Backspace\nBackspace\nEnter\n");
  d.search.ExtendedSearchForm();
  EXPECT_TRUE(d.state.InsertMode);
  EXPECT_EQ(d.search.criteria.genus, "MAMMILLARIA");
  EXPECT_EQ(d.search.criteria.species, "BOMBYCI");
  EXPECT_EQ(d.Result(), 4);
  EXPECT_EQ(d.Beeps(), 0);
}

TEST(ExtendedSearch, ContinuesAfterARecordThatAlreadyMatches) {
  Desk d;
  d.search.criteria.map = "S";
  ASSERT_TRUE(d.search.MatchesCriteria());  // Aloe, on the browse screen
  const int expected[] = {2, 3, kNotFound};
  for (int index : expected) {
    d.Mark();
    d.search.ExtendedSearchRun(NotFound::kStop);
    EXPECT_EQ(d.Result(), index);
  }
  EXPECT_EQ(d.state.CurrentIndex, 0);
  // Notes too: the current plant's notes decide, not the last ones read.
  d.search.criteria = SearchCriteria{};
  d.search.criteria.text = "FUNDORT";
  d.Browse(6);  // Notocactus, "Fundort: Uruguay"
  d.Mark();
  d.search.ExtendedSearchRun(NotFound::kStop);
  EXPECT_EQ(d.Result(), kNotFound);  // Aloe lies before it
  d.Browse(0);
  d.Mark();
  d.search.ExtendedSearchRun(NotFound::kStop);
  EXPECT_EQ(d.Result(), 6);
}

TEST(ExtendedSearch, TheMapCodeCanBeReplacedButNotRemoved) {
  Desk d;
  d.Type("Down*2\ntext n\ntext s\nDel\nBackspace\nSpace\ntext x\nLeft\nRight\nEsc\n");
  d.search.ExtendedSearchForm();
  EXPECT_EQ(d.search.criteria.map, "S");
  EXPECT_EQ(d.Beeps(), 7);  // Del, Backspace (and the Del it ends with), Space, x, Left, Right
  EXPECT_EQ(d.NotFoundTones(), 0);
  EXPECT_EQ(d.search.records_read, 0);  // Esc does not search
  EXPECT_EQ(d.ui.depth(), 0);
}

TEST(ExtendedSearch, F2RetriesWithTheSynonymsOnceTheDictionaryIsThere) {
  Desk d;
  std::vector<std::string> asked;
  d.search.consult_synonyms = [&](Search::SynonymList& list) {
    asked.push_back(d.collection.current().NAME.str() + "/" + d.collection.current().SPEC.str());
    list[0] = "Chilita bombycina";
    list[1] = "Mammillaria bombycina";
    list[2] = "Rebutia";  // after the match: not tried
    return true;
  };
  // Without the dictionary F2 searches like Enter.
  d.Type("text chilita\nF2\n");
  d.search.ExtendedSearchForm();
  EXPECT_EQ(d.Result(), kNotFound);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(d.search.records_read, 8);

  d.search.dictionary_available = [] { return true; };
  d.Browse(1);
  d.Mark();
  d.Type("F2\n");
  d.search.ExtendedSearchForm();
  EXPECT_EQ(asked, std::vector<std::string>{"CHILITA/"});
  EXPECT_EQ(d.Result(), 4);
  EXPECT_EQ(d.search.criteria.genus, "MAMMILLARIA");
  EXPECT_EQ(d.search.criteria.species, "BOMBYCINA");
  EXPECT_EQ(d.search.records_read, 8 + 8 + 5);
  // The buffer is given back as the first scan left it, on its last record.
  EXPECT_EQ(d.collection.current().NAME.str(), "Rebutia");
}

}  // namespace
}  // namespace spx::search
