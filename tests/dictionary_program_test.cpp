// The species dictionary in the real program: F6 in the record editor on a
// plant whose name is there (its place and family taken, Esc giving them
// back), a missing name added with its genus, a synonym promoted, new
// plants entered one after another, and the extended search finding a
// plant filed under a synonym. Each installation gets a small dictionary
// of its own, so the tests do not hang on the shipped names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/dictionary.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace io = platform::io;

constexpr uint16_t kFirstPlant = 6;  // the sample's first plant, Mammillaria bombycina, family 1

struct Entry {
  const char* name;
  store::ControlRecord data;
};

// A dictionary pair in the installation, built name by name.
void WriteDictionary(const Installation& inst, const std::vector<Entry>& entries,
                     const std::vector<std::pair<const char*, const char*>>& synonyms = {}) {
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
  ASSERT_EQ(fs.WriteWholeFile("spinax.DCT", {}), io::kOk);
  ASSERT_EQ(fs.WriteWholeFile("spinax.CTL", {}), io::kOk);
  store::Dictionary d(fs);
  for (const Entry& e : entries) {
    std::string name, spec;
    store::SplitDisplayName(e.name, &name, &spec);
    ASSERT_FALSE(d.LookupName(name, spec)) << e.name;
    bool full = false;
    ASSERT_EQ(d.InsertName(e.data, &full), io::kOk) << e.name;
    d.BuildLetterTables();
  }
  for (const auto& [synonym, accepted] : synonyms) {
    std::string name, spec;
    store::SplitDisplayName(accepted, &name, &spec);
    ASSERT_TRUE(d.LookupName(name, spec)) << accepted;
    store::SynonymList list;
    ASSERT_EQ(d.ListSynonymGroup(&list), io::kOk);
    bool found = false;
    ASSERT_EQ(d.LinkName(synonym, false, &found), io::kOk);
    ASSERT_TRUE(found) << synonym;
  }
}

store::PlantRecord Plant(const Installation& inst, int index) {
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  return store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(dat.data()) +
                                    static_cast<size_t>(index) * store::PlantRecord::kSize);
}

uint8_t FamilyOf(const Installation& inst, uint16_t n) {
  const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
  return store::InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) + (n - 1u) * store::InfoRecord::kSize)
      .fields.FamilyNumber;
}

std::string Place(const store::PlantRecord& p) {
  return std::string(1, static_cast<char>(p.KARTE)) + " " + static_cast<char>(p.ORT1) + p.ORT3.str() + "-" +
         static_cast<char>(p.ORT2) + p.ORT4.str();
}

[[maybe_unused]] int Count(const RunResult& r, unsigned hz, unsigned ms) {
  int n = 0;
  for (const auto& [h, m] : r.tones) n += h == hz && m == ms;
  return n;
}

const store::ControlRecord kSouthB2C3{'S', 'B', 'C', 2, 3, 5, 0};
const store::ControlRecord kNorth{'N', 'E', 'F', 2, 3, 1, 0};

std::vector<Entry> SmallDictionary() {
  return {{"Mammillaria", kNorth},
          {"Mammillaria bombycina", kSouthB2C3},
          {"Mammillaria hahniana", kNorth},
          {"Parodia", kNorth},
          {"Parodia ottonis", kNorth},
          {"Notocactus ottonis", kNorth},
          {"Notocactus", kNorth}};
}

// What the dictionary holds, read with the program's own code.
struct Held {
  bool found = false;
  store::ControlRecord data;
};
Held Lookup(const Installation& inst, const std::string& text) {
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  EXPECT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
  store::Dictionary d(fs);
  std::string name, spec;
  store::SplitDisplayName(text, &name, &spec);
  Held h;
  h.found = d.LookupName(name, spec);
  h.data = d.cursor.control;
  return h;
}

int EntryCount(const Installation& inst) {
  return static_cast<int>(inst.drive_c().Read("SPINDEX/spinax.CTL").size() / 8);
}

// An installation without the dictionary the distribution ships.
void RemoveDictionary(const Installation& inst) {
  std::remove(inst.Path("spinax.DCT").c_str());
  std::remove(inst.Path("spinax.CTL").c_str());
}

// The browse screen on record `index` of the sample collection.
RunResult ScreenOf(const Installation& inst, int index) {
  return inst.Run("spinax.EXE", {}, "Enter\n" + (index > 0 ? "Down*" + std::to_string(index) + "\n" : ""));
}

constexpr int kNotocactusOttonis = 23;  // the sample's plant filed under the old name

TEST(DictionaryProgram, F6GivesThePlantTheDictionarysPlaceAndFamilyAndEscTakesThemBack) {
  const struct {
    const char* what;
    const char* keys;
    const char* place;
    int family;
  } cases[] = {
      {"Enter keeps them", "Enter\nF2\nF6\nEnter\nEnter\n", "S B2-C3", 5},
      {"Esc gives them back", "Enter\nF2\nF6\nEsc\nEnter\n", "N A1-A2", 1},
      // Down to the synonym, F3 promotes it (its data comes in), Esc.
      {"Esc after a promotion too", "Enter\nF2\nF6\nDown\nF3\nEsc\nEsc\n", "N A1-A2", 1},
  };
  for (const auto& c : cases) {
    Installation inst;
    std::vector<Entry> entries = SmallDictionary();
    entries.push_back({"Porfiria bombycina", kNorth});  // entry 8
    WriteDictionary(inst, entries, {{"Porfiria bombycina", "Mammillaria bombycina"}});
    const store::PlantRecord before = Plant(inst, 0);
    ASSERT_EQ(Place(before), "N A1-A2");
    ASSERT_EQ(FamilyOf(inst, kFirstPlant), 1);
    const RunResult r = inst.Run("spinax.EXE", {}, c.keys);
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    EXPECT_EQ(Place(Plant(inst, 0)), c.place) << c.what;
    EXPECT_EQ(FamilyOf(inst, kFirstPlant), c.family) << c.what;
    EXPECT_EQ(Plant(inst, 0).SPEC.str(), "bombycina") << c.what;
    if (c.family == 1) {
      EXPECT_EQ(Plant(inst, 0), before) << c.what;
    }
    // Esc takes back the plant's data, never the dictionary's changes.
    const bool promoted = std::string(c.keys).find("F3") != std::string::npos;
    EXPECT_EQ(Lookup(inst, "Porfiria bombycina").data.link, promoted ? 0 : 2) << c.what;
    EXPECT_EQ(Lookup(inst, "Mammillaria bombycina").data.link, promoted ? 8 : 0) << c.what;
  }
}

// A damaged SPINAX.CTL: a record whose map, rows or columns cannot be a
// place on its map gives the plant no place (the name is still found), a
// family past the table gives no family; the plant stays one the card
// shows, at this start and the next.
TEST(DictionaryProgram, ADamagedControlRecordGivesNothingTheCardCannotShow) {
  const struct {
    const char* what;
    store::ControlRecord data;
    const char* place;
    int family;
  } cases[] = {
      {"a map that is not N, S or A", {'X', 'B', 'C', 2, 3, 5, 0}, "N A1-A2", 5},
      {"a map of no letter", {0, 'B', 'C', 2, 3, 5, 0}, "N A1-A2", 5},
      {"row J", {'S', 'J', 'J', 2, 3, 5, 0}, "N A1-A2", 5},
      {"a row below the map", {'S', 'B', 'Z', 2, 3, 5, 0}, "N A1-A2", 5},
      {"a row of no letter", {'S', '?', 'C', 2, 3, 5, 0}, "N A1-A2", 5},
      {"a column past the map", {'S', 'B', 'C', 2, 14, 5, 0}, "N A1-A2", 5},
      {"a column of three digits", {'S', 'B', 'C', 200, 3, 5, 0}, "N A1-A2", 5},
      {"a family past the table", {'S', 'B', 'C', 2, 3, 250, 0}, "S B2-C3", 1},
      {"everything damaged", {'X', 'Z', 'Z', 255, 255, 255, 0}, "N A1-A2", 1},
      // Still places the card shows: the last cell of the map, no place.
      {"the map's last cell", {'S', 'R', 'R', 13, 13, 5, 0}, "S R13-R13", 5},
      {"no place", {'S', '*', '*', 0, 0, 5, 0}, "S *0-*0", 5},
  };
  for (const auto& c : cases) {
    Installation inst;
    std::vector<Entry> entries = SmallDictionary();
    entries[1].data = c.data;  // Mammillaria bombycina
    WriteDictionary(inst, entries);
    const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\nF6\nEnter\nEnter\n");
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    EXPECT_EQ(Place(Plant(inst, 0)), c.place) << c.what;
    EXPECT_EQ(FamilyOf(inst, kFirstPlant), c.family) << c.what;
    EXPECT_TRUE(Lookup(inst, "Mammillaria bombycina").found) << c.what;
    const RunResult again = ScreenOf(inst, 0);
    EXPECT_EQ(again.exit_code, 99) << c.what << again.err;
  }
}

// The import completes a row without a place from the dictionary: a
// damaged control record gives it no place and no family there either.
TEST(DictionaryProgram, TheImportTakesNoDamagedPlaceOrFamily) {
  const struct {
    const char* what;
    store::ControlRecord genus, species;
    const char* place;  // map, rows, columns
    int family;
  } cases[] = {
      {"a sound record", kNorth, kSouthB2C3, "NBC23", 5},
      {"columns and family damaged", {'X', 'Z', 'Z', 0, 0, 250, 0}, {'S', 'B', 'C', 200, 3, 250, 0}, "NOO11", 0},
  };
  for (const auto& c : cases) {
    Installation inst;
    WriteDictionary(inst, {{"Mammillaria", c.genus}, {"Mammillaria bombycina", c.species}});
    inst.drive_c().Write("SPINDEX/IMPORT.TXT", "Mammillaria\tbombycina\tN\r\n");
    const std::string probe = std::filesystem::relative(IMPORT_PROBE, inst.dir()).string();
    const RunResult r = inst.Run(probe, {}, "Enter\nF3\nF4\nLeft\nEnter\ntext a\ntext import\nEnter\ntext n\n",
                                 {{"IMPORT_EDITOR_LOG", inst.drive_c().path() + "/editor.txt"}});
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
    ASSERT_EQ(dat.size(), 63u * store::PlantRecord::kSize) << c.what;
    const store::PlantRecord p = Plant(inst, 62);
    EXPECT_EQ(p.NAME.str() + " " + p.SPEC.str(), "Mammillaria bombycina") << c.what;
    EXPECT_EQ(std::string(1, static_cast<char>(p.KARTE)) + static_cast<char>(p.ORT1) + static_cast<char>(p.ORT2) +
                  p.ORT3.str() + p.ORT4.str(),
              c.place)
        << c.what;
    EXPECT_EQ(FamilyOf(inst, p.InfoNumber()), c.family) << c.what;
  }
}

// Yes to adding a missing name, then Esc in the family list: nothing is
// added, and Esc in the window leaves the plant the family it had.
TEST(DictionaryProgram, EscAfterTheFamilyListWasLeftKeepsThePlantsFamily) {
  Installation inst;
  WriteDictionary(inst, SmallDictionary());
  const RunResult r =
      inst.Run("spinax.EXE", {}, "Enter\nF2\nDel*11\ntext Xyzzy\nF6\ntext j\nEsc\nEsc\nEsc\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(FamilyOf(inst, kFirstPlant), 1);
  EXPECT_EQ(EntryCount(inst), 7);
  EXPECT_FALSE(Lookup(inst, "Xyzzy").found);
  // After a window on a plant of another family (Delosperma cooperi, an
  // Aizoaceae, number 49, not in the dictionary: no), the same on plant 6.
  Installation two;
  WriteDictionary(two, SmallDictionary());
  const RunResult t = two.Run("spinax.EXE", {},
                              "Enter\nDown*59\nF2\nF6\ntext n\nEsc\nEsc\nUp*59\n"
                              "F2\nDel*11\ntext Xyzzy\nF6\ntext j\nEsc\nEsc\nEsc\n");
  ASSERT_EQ(t.exit_code, 99) << t.err;
  ASSERT_EQ(Plant(two, 59).InfoNumber(), 49);
  EXPECT_EQ(FamilyOf(two, 49), 2);
  EXPECT_EQ(FamilyOf(two, kFirstPlant), 1);
}

// A species beginning with "spec." is looked up by its genus alone; the
// plant takes the genus's place and family and Enter keeps its species.
TEST(DictionaryProgram, ASpecPlantIsLookedUpByItsGenus) {
  Installation inst;
  WriteDictionary(inst, {{"Mammillaria", kSouthB2C3}, {"Mammillaria hahniana", kNorth}});
  const RunResult r =
      inst.Run("spinax.EXE", {}, "Enter\nF2\nDown\nDel*9\ntext spec. HU 123\nF6\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(EntryCount(inst), 2);  // found: nothing asked, nothing added
  EXPECT_EQ(Plant(inst, 0).SPEC.str(), "spec. HU 123");
  EXPECT_EQ(Place(Plant(inst, 0)), "S B2-C3");
  EXPECT_EQ(FamilyOf(inst, kFirstPlant), 5);
}

// A synonym typed whose genus is new, when the group's accepted name is the
// entry just before where that genus goes: the genus goes in after it, and
// the synonym links to the accepted name, which kept its ordinal.
TEST(DictionaryProgram, ASynonymWithANewGenusRightAfterTheAcceptedNameLinksToIt) {
  constexpr int kParodiaChrysacanthion = 25;
  Installation inst;
  WriteDictionary(inst, {{"Mammillaria", kNorth},
                         {"Parodia", kNorth},
                         {"Parodia chrysacanthion", kNorth},  // entry 3, the last before "Parodiella"
                         {"Pereskia", kNorth}});
  const RunResult r = inst.Run("spinax.EXE", {},
                               "Enter\nDown*" + std::to_string(kParodiaChrysacanthion) +
                                   "\nF2\nF6\nDown\nF2\ntext Parodiella chrysacanthion\nEnter\ntext j\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(EntryCount(inst), 6);
  const Held genus = Lookup(inst, "Parodiella");
  const Held synonym = Lookup(inst, "Parodiella chrysacanthion");
  ASSERT_TRUE(genus.found && synonym.found);
  EXPECT_EQ(genus.data.link, 0);
  EXPECT_EQ(synonym.data.link, 3);
  EXPECT_EQ(Lookup(inst, "Parodia chrysacanthion").data.link, 0);
}

TEST(DictionaryProgram, AMissingNameIsAddedWithItsGenusAndTheFamilyChosen) {
  Installation inst;
  WriteDictionary(inst, {{"Parodia", kNorth}, {"Parodia ottonis", kNorth}});
  // Yes to the question, the family list opens on the plant's own family:
  // two down is family 3.
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\nF6\ntext j\nDown*2\nEnter\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(EntryCount(inst), 4);
  for (const char* name : {"Mammillaria", "Mammillaria bombycina"}) {
    const Held h = Lookup(inst, name);
    ASSERT_TRUE(h.found) << name;
    EXPECT_EQ(h.data, (store::ControlRecord{'N', 'A', 'A', 1, 2, 3, 0})) << name;
  }
  EXPECT_EQ(FamilyOf(inst, kFirstPlant), 3);
  EXPECT_EQ(Place(Plant(inst, 0)), "N A1-A2");
  // No, and nothing is added; the plant keeps its family.
  Installation no;
  WriteDictionary(no, {{"Parodia", kNorth}});
  const RunResult n = no.Run("spinax.EXE", {}, "Enter\nF2\nF6\ntext n\nEnter\nEnter\n");
  ASSERT_EQ(n.exit_code, 99) << n.err;
  EXPECT_EQ(EntryCount(no), 1);
  EXPECT_EQ(FamilyOf(no, kFirstPlant), 1);
}

TEST(DictionaryProgram, APlantWithoutSpeciesAddsItsGenusOnceAndIsStoredAsSpec) {
  Installation inst;
  WriteDictionary(inst, {{"Parodia", kNorth}});
  // The genus alone: the species line emptied with Del before F6.
  const RunResult r =
      inst.Run("spinax.EXE", {}, "Enter\nF2\nDown\nDel*9\nF6\ntext j\nEnter\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(EntryCount(inst), 2);
  EXPECT_TRUE(Lookup(inst, "Mammillaria").found);
  EXPECT_EQ(Plant(inst, 0).SPEC.str(), "spec.");
}

TEST(DictionaryProgram, F3MakesTheSynonymTheAcceptedName) {
  Installation inst;
  WriteDictionary(inst, SmallDictionary(), {{"Notocactus ottonis", "Parodia ottonis"}});
  ASSERT_EQ(Lookup(inst, "Notocactus ottonis").data.link, 7);  // Parodia ottonis is entry 7
  const RunResult r = inst.Run("spinax.EXE", {},
                               "Enter\nDown*" + std::to_string(kNotocactusOttonis) + "\nF2\nF6\nF3\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(Lookup(inst, "Notocactus ottonis").data.link, 0);
  EXPECT_EQ(Lookup(inst, "Parodia ottonis").data.link, 5);  // Notocactus ottonis is entry 5
  EXPECT_EQ(Lookup(inst, "Mammillaria bombycina").data.link, 0);
}

TEST(DictionaryProgram, RefusedEditsOfTheGroupBeep) {
  Installation inst;
  WriteDictionary(inst, SmallDictionary(), {{"Notocactus ottonis", "Parodia ottonis"}});
  const std::string to_plant = "Enter\nDown*" + std::to_string(kNotocactusOttonis) + "\nF2\nF6\n";
  const struct {
    const char* what;
    std::string keys;
    int beeps;
  } cases[] = {
      {"F2 on the plant's own name", to_plant + "F2\n", 1},
      {"F2 on the accepted name", to_plant + "Home\nF2\n", 1},
      // The empty line under the group takes a name already in the group:
      // Enter beeps and the line stays open.
      {"a synonym typed twice", to_plant + "Down\nF2\ntext Parodia ottonis\nEnter\n", 1},
      {"Down past the last line", to_plant + "Down\nDown\n", 1},
  };
  for (const auto& c : cases) {
    Installation each;
    WriteDictionary(each, SmallDictionary(), {{"Notocactus ottonis", "Parodia ottonis"}});
    const std::string ctl = each.drive_c().Read("SPINDEX/spinax.CTL");
    const RunResult r = each.Run("spinax.EXE", {}, c.keys);
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    EXPECT_EQ(Count(r, 1000, 50), c.beeps) << c.what;
    EXPECT_EQ(each.drive_c().Read("SPINDEX/spinax.CTL"), ctl) << c.what;
  }
}

TEST(DictionaryProgram, ASynonymTypedIntoTheGroupIsAddedLinkedToTheAcceptedName) {
  Installation inst;
  WriteDictionary(inst, SmallDictionary());
  // Plant 0 (Mammillaria bombycina) is accepted; below it a new synonym
  // whose genus is new too: both are added, the species linked.
  const RunResult r =
      inst.Run("spinax.EXE", {}, "Enter\nF2\nF6\nDown\nF2\ntext Porfiria bombycina\nEnter\ntext j\nEnter\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const Held genus = Lookup(inst, "Porfiria");
  const Held synonym = Lookup(inst, "Porfiria bombycina");
  ASSERT_TRUE(genus.found && synonym.found);
  EXPECT_EQ(genus.data.link, 0);
  EXPECT_EQ(synonym.data.link, 2);  // Mammillaria bombycina, still entry 2
  EXPECT_EQ(EntryCount(inst), 9);
}

// A synonym line typed over with a genus alone, yes to the question that
// asks for it: the line's old name leaves the group, as with a two-word
// name. A genus the dictionary holds joins the group; a new one is added
// unlinked, as every new genus is.
TEST(DictionaryProgram, ASynonymLineRetypedAsAGenusAloneLeavesTheGroup) {
  const std::vector<Entry> names = {{"Echinocactus ottonis", kNorth}, {"Malacocarpus ottonis", kNorth},
                                    {"Notocactus ottonis", kNorth},   {"Parodia", kNorth},
                                    {"Parodia ottonis", kNorth}};
  const std::vector<std::pair<const char*, const char*>> group = {{"Malacocarpus ottonis", "Parodia ottonis"},
                                                                  {"Notocactus ottonis", "Parodia ottonis"}};
  // Up from the plant's own line is Malacocarpus ottonis.
  const std::string line = "Enter\nDown*" + std::to_string(kNotocactusOttonis) + "\nF2\nF6\nUp\nF2\nBackspace*20\n";
  const struct {
    const char* what;
    const char* genus;
    std::string answers;  // after Enter: the genus question, and the adding of a new name
    bool joins;
  } cases[] = {
      {"a genus the dictionary holds", "Parodia", "text j\n", true},
      {"a new genus", "Pseudolobivia", "text j\ntext j\n", false},
  };
  for (const auto& c : cases) {
    Installation inst;
    WriteDictionary(inst, names, group);
    const int accepted = Lookup(inst, "Notocactus ottonis").data.link;
    ASSERT_NE(accepted, 0);
    const RunResult r =
        inst.Run("spinax.EXE", {}, line + "text " + c.genus + "\nEnter\n" + c.answers + "Enter\nEnter\n");
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    const Held genus = Lookup(inst, c.genus);
    ASSERT_TRUE(genus.found) << c.what;
    EXPECT_EQ(genus.data.link, c.joins ? accepted : 0) << c.what;
    EXPECT_EQ(Lookup(inst, "Malacocarpus ottonis").data.link, 0) << c.what;
    EXPECT_EQ(Lookup(inst, "Notocactus ottonis").data.link, accepted) << c.what;
  }
}

TEST(DictionaryProgram, NewPlantsAreEnteredOneAfterAnotherWithTheDictionaryBetween) {
  Installation inst;
  WriteDictionary(inst, SmallDictionary());
  // F4 in the dictionary window: a new plant before the shown one, named
  // over the copy; Enter takes it to the dictionary window (found there:
  // its place and family), whose Enter ends the entry.
  const RunResult r = inst.Run("spinax.EXE", {},
                               "Enter\nF2\nF6\nF4\ntext Mammillaria\nDown\ntext hahniana\nDel*3\nEnter\n"
                               "Enter\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
  ASSERT_EQ(dat.size(), 63u * store::PlantRecord::kSize);
  const store::PlantRecord added = Plant(inst, 0);
  EXPECT_EQ(added.NAME.str() + " " + added.SPEC.str(), "Mammillaria hahniana");
  EXPECT_EQ(Place(added), "N E2-F3");
  EXPECT_NE(added.InfoNumber(), kFirstPlant);
  EXPECT_EQ(Plant(inst, 1).NAME.str() + " " + Plant(inst, 1).SPEC.str(), "Mammillaria bombycina");
  // Esc on the unnamed new plant takes it back.
  Installation esc;
  WriteDictionary(esc, SmallDictionary());
  const RunResult e = esc.Run("spinax.EXE", {}, "Enter\nF2\nF6\nF4\nEsc\nEnter\nEnter\n");
  ASSERT_EQ(e.exit_code, 99) << e.err;
  EXPECT_EQ(esc.drive_c().Read("SPINDEX/spinax.DAT").size(), 62u * store::PlantRecord::kSize);
}

TEST(DictionaryProgram, TheExtendedSearchRetriesWithTheSynonyms) {
  Installation inst;
  WriteDictionary(inst, SmallDictionary(), {{"Notocactus ottonis", "Parodia ottonis"}});
  const RunResult there = ScreenOf(inst, kNotocactusOttonis);
  // Enter searches the name alone and finds nothing; F2 finds the plant
  // under its old name.
  const RunResult plain = inst.Run("spinax.EXE", {}, "Enter\nF6\ntext PARODIA\nDown\ntext OTTONIS\nEnter\n");
  EXPECT_EQ(Count(plain, 400, 500), 1);
  const RunResult retried = inst.Run("spinax.EXE", {}, "Enter\nF6\ntext PARODIA\nDown\ntext OTTONIS\nF2\n");
  ASSERT_EQ(retried.exit_code, 99) << retried.err;
  EXPECT_EQ(Count(retried, 400, 500), 0);
  ASSERT_TRUE(retried.has_screen && there.has_screen);
  EXPECT_EQ(retried.screen.pixels, there.screen.pixels);
}

TEST(DictionaryProgram, TheTitleAndTheInformationWindowTellOfTheDictionary) {
  Installation without;
  RemoveDictionary(without);
  Installation with;
  WriteDictionary(with, SmallDictionary());
  // The title picture, waiting for its key.
  const RunResult title_without = without.Run("spinax.EXE", {}, "");
  const RunResult title_with = with.Run("spinax.EXE", {}, "");
  ASSERT_TRUE(title_without.has_screen && title_with.has_screen);
  int differ = 0, outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y * 640 + x);
      if (title_with.screen.pixels[i] == title_without.screen.pixels[i]) continue;
      ++differ;
      if (y < 250 || y > 269 || x < 146) ++outside;
    }
  EXPECT_GT(differ, 200);  // the line in double size, with its shadow
  EXPECT_EQ(outside, 0);
  // The information window's line with the count: the magenta bar behind it.
  const RunResult info = with.Run("spinax.EXE", {}, "Enter\nF7\n");
  ASSERT_TRUE(info.has_screen);
  EXPECT_EQ(info.screen.pixels[static_cast<size_t>(175 * 640 + 340)], 5);
  const RunResult info_without = without.Run("spinax.EXE", {}, "Enter\nF7\n");
  EXPECT_EQ(info_without.screen.pixels[static_cast<size_t>(175 * 640 + 340)], 7);
}

TEST(DictionaryProgram, WithoutTheDictionaryF6OnlyReopensTheEditor) {
  Installation inst;
  RemoveDictionary(inst);
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\nF6\nEnter\n");
  ASSERT_EQ(r.exit_code, 99) << r.err;
  EXPECT_EQ(Count(r, 1000, 50), 0);
  // The editor stays open and Enter in it leaves it, as without F6.
  const RunResult browse = inst.Run("spinax.EXE", {}, "Enter\nF2\nEnter\n");
  ASSERT_TRUE(r.has_screen && browse.has_screen);
  EXPECT_EQ(r.screen.pixels, browse.screen.pixels);
}

}  // namespace
}  // namespace spx::testing
