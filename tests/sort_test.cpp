// Sorting the collection in a SPINAX run in this process: each of the six
// orders against orders written out by hand and against an ordering of the
// same plants made here, the choice window's keys and clicks, the cases
// where nothing is sorted, plant-number order and F4 again, and the sort
// on the file when memory is short, answered yes and no.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/text_utils.h"
#include "edit/edit_screens.h"
#include "platform/headless/headless_machine.h"
#include "sort/collection_sort.h"
#include "sort/sort_order.h"
#include "spinax/spinax.h"
#include "store/info_record.h"
#include "tests/support/installation.h"

namespace spx::sort {
namespace {

namespace kind = store::sort_kind;
using platform::InputEvent;
using spx::testing::Installation;

struct Plant {
  const char* genus;
  const char* species;  // CP437
  char map;
  char row;
  const char* column;
  const char* bowl;
  uint16_t number;
  uint8_t family;  // 1 Cactaceae, 2 Aizoaceae, 3 Asphodelaceae, 4 Crassulaceae, 5 Euphorbiaceae
};

// In no order. Three Mammillaria hahniana (2, 5, 40) and two Aloe ferox
// (13, 1000) that differ only in number; a genus in lower case; one that
// starts with Ä (142, after every capital); a bowl left empty; a place
// without a column; a plant without a family.
const std::vector<Plant> kPlants = {
    {"Mammillaria", "hahniana", 'N', 'B', "3", "1", 5, 1},
    {"Aloe", "ferox", 'S', 'A', "12", "10", 13, 3},
    {"Mammillaria", "bombycina", 'N', 'B', "3", "1", 6, 1},
    {"Mammillaria", "hahniana", 'A', 'C', "1", "5", 2, 1},
    {"Euphorbia", "obesa", 'S', 'A', "2", "33", 61, 5},
    {"Astrophytum", "asterias", 'N', 'A', "10", "", 30, 1},
    {"echinopsis", "aurea", 'N', 'D', "7", "5", 100, 0},
    {"\x8Ergerlicha", "x", 'A', 'A', "1", "2", 7, 2},
    {"Mammillaria", "hahniana", 'N', 'B', "4", "1", 40, 1},
    {"Aloe", "ferox", 'S', 'A', "2", "10", 1000, 3},
    {"Rebutia", "minuscula", 'N', 'A', "**", "7", 8, 1},
};

// The plant numbers in each order, worked out by hand from the sort strings.
const std::map<uint8_t, std::vector<uint16_t>> kExpected = {
    {kind::kGenus, {13, 1000, 30, 100, 61, 6, 2, 5, 40, 8, 7}},
    {kind::kSpecies, {30, 100, 6, 13, 1000, 2, 5, 40, 8, 61, 7}},
    {kind::kLocation, {7, 2, 8, 30, 6, 5, 40, 100, 1000, 61, 13}},
    {kind::kBowl, {30, 6, 5, 40, 7, 100, 2, 8, 13, 1000, 61}},
    {kind::kFamily, {100, 7, 13, 1000, 30, 6, 2, 5, 40, 8, 61}},
    {kind::kNumber, {2, 5, 6, 7, 8, 13, 30, 40, 61, 100, 1000}},
};

// The keys of the choice window that choose an order, from genus order.
const std::map<uint8_t, std::string> kChoose = {
    {kind::kGenus, "Enter\n"},
    {kind::kSpecies, "Right\nEnter\n"},
    {kind::kLocation, "Right*2\nEnter\n"},
    {kind::kBowl, "Left*2\nEnter\n"},
    {kind::kFamily, "Left\nEnter\n"},
    {kind::kNumber, "F10\n"},
};

store::PlantRecord RecordOf(const Plant& p) {
  store::PlantRecord r;
  r.NAME = p.genus;
  r.SPEC = p.species;
  r.KARTE = static_cast<uint8_t>(p.map);
  r.ORT1 = r.ORT2 = static_cast<uint8_t>(p.row);
  r.ORT3 = p.column;
  r.ORT4 = p.column;
  r.SCHALE = p.bowl;
  r.IDENT = p.number;
  return r;
}

std::string Bytes(const std::vector<store::PlantRecord>& records) {
  std::string s;
  for (const auto& r : records) {
    const auto b = r.Bytes();
    s.append(b.begin(), b.end());
  }
  return s;
}

std::vector<store::PlantRecord> Decode(const std::string& bytes) {
  std::vector<store::PlantRecord> v;
  for (size_t at = 0; at + 66 <= bytes.size(); at += 66)
    v.push_back(store::PlantRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
  return v;
}

std::vector<uint16_t> NumbersOf(const std::string& bytes) {
  std::vector<uint16_t> n;
  for (const auto& r : Decode(bytes)) n.push_back(r.IDENT);
  return n;
}

// SPINAX started in this process on an installation holding these plants
// (their notes carry the families), with the record form's screen mode,
// as the record editor calls the sort.
struct Sorting {
  explicit Sorting(const std::vector<Plant>& plants, const std::string& memory = "")
      : m(Env(memory)) {
    std::vector<store::PlantRecord> records;
    uint16_t highest = 0;
    for (const Plant& p : plants) {
      records.push_back(RecordOf(p));
      highest = std::max(highest, p.number);
    }
    std::string inf, idx(store::InfoFiles::kBitmapSize, '\0');
    std::map<uint16_t, uint8_t> family;
    for (const Plant& p : plants) family[p.number] = p.family;
    for (uint16_t n = 1; n <= highest; ++n) {
      store::InfoRecord rec;
      rec.number = n;
      if (family.count(n) != 0) {
        rec.fields.FamilyNumber = family[n];
        idx[n / 8] = static_cast<char>(idx[n / 8] | (1 << (n % 8)));
      }
      const auto b = rec.Bytes();
      inf.append(b.begin(), b.end());
    }
    std::string fam;
    for (const std::string name :
         {"Cactaceae", "Aizoaceae", "Asphodelaceae", "Crassulaceae", "Euphorbiaceae"}) {
      std::string rec(20, '\0');
      rec[0] = static_cast<char>(name.size());
      rec.replace(1, name.size(), name);
      fam += rec;
    }
    original = Bytes(records);
    Write("spinax.DAT", original);
    Write("spinax.INF", inf);
    Write("spinax.IDX", idx);
    Write("spinax.FAM", fam);
    std::remove(inst.Path("spinax.IND").c_str());
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    m.Feed(InputEvent{InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    s->ShowBrowseFrame();
    s->state.ScreenMode = edit::screen::kRecordForm;
    sort = std::make_unique<CollectionSort>(
        SortContext{s->ui, s->state, s->card, s->collection, s->info, s->jump_index, s->families});
  }
  ~Sorting() { m.RunExitChain(); }

  platform::Environment Env(const std::string& memory) const {
    platform::Environment env{{"SPINAX_DRIVE_C", inst.drive_c().path()}};
    if (!memory.empty()) env["SPINAX_MEMORY"] = memory;
    return env;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    inst.drive_c().Write("SPINDEX/" + name, bytes);
  }
  std::string Read(const std::string& name) const { return inst.drive_c().Read("SPINDEX/" + name); }
  bool Exists(const std::string& name) const { return inst.drive_c().Exists("SPINDEX/" + name); }

  // F4 in the record form with these keys for the choice (and the warning).
  void SortWith(const std::string& script) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, &events, &error)) << error;
    m.Feed(events);
    beeps_before = Beeps();
    ended = sort->SortCollection(edit::screen::kRecordForm);
    EXPECT_TRUE(m.script_empty()) << script;
  }
  // How the last SortWith's choice ended.
  ui::DialogEnd ended = ui::DialogEnd::NotOpened();
  std::vector<uint16_t> Numbers() const { return NumbersOf(Read("spinax.DAT")); }
  int Beeps() const {
    int n = 0;
    for (const auto& t : m.tones()) n += t.frequency_hz == 1000 && t.duration_ms == 50;
    return n;
  }
  int NewBeeps() const { return Beeps() - beeps_before; }
  // The jump index as the sort left it, and as a build on the file gives it.
  store::JumpIndex& index() { return s->jump_index; }
  store::JumpIndex BuiltOnFile() {
    store::JumpIndex j;
    j.sort_kind = index().sort_kind;
    EXPECT_TRUE(j.Build(m.files, s->collection.file(), s->info.HighestInfoBound()).ok());
    return j;
  }
  void SetIndex(uint8_t sort_kind, uint8_t valid) {
    index().sort_kind = sort_kind;
    index().valid = valid;
  }

  Installation inst;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
  std::unique_ptr<CollectionSort> sort;
  std::string original;
  int beeps_before = 0;
};

// --- the sort strings ----------------------------------------------------

TEST(SortString, FillsTheColumnsOfTheTable) {
  store::PlantRecord r = RecordOf({"Aloe", "ferox", 'S', 'A', "2", "7", 13, 3});
  const std::string names = "Aloeferox" + std::string(41, ' ');
  struct Case {
    uint8_t kind;
    std::string family;
    std::string expected;
  } cases[] = {
      {kind::kGenus, "", names + "  13"},
      {kind::kSpecies, "", "feroxAloe" + std::string(41, ' ') + "  13"},
      {kind::kLocation, "", "SA02Aloeferox"},
      {kind::kBowl, "", "07" + names + "  13"},
      {kind::kFamily, "Asphodelaceae", "Asphodelaceae      " + names + "  13"},
      {kind::kFamily, "", std::string(19, ' ') + names + "  13"},
      {kind::kNumber, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortString(r, c.kind, c.family), c.expected) << int(c.kind);
    std::string folded = c.expected;
    for (char& ch : folded) ch = base::UpcaseChar(ch);
    EXPECT_EQ(FoldedSortString(r, c.kind, c.family), folded) << int(c.kind);
  }
  // A place without a column stays "**"; an empty bowl is "00".
  r.ORT3 = "**";
  r.SCHALE = "";
  EXPECT_EQ(SortString(r, kind::kLocation, "").substr(0, 4), "SA**");
  EXPECT_EQ(SortString(r, kind::kBowl, "").substr(0, 2), "00");
}

TEST(SortString, FoldedStringsCompareAsCompareNoCaseComparesTheOriginals) {
  const std::vector<std::string> names = {"aloe",
                                          "Aloe",
                                          "ALOEX",
                                          "\x8E"
                                          "a",
                                          "\x84"
                                          "a",
                                          "Zz",
                                          "\xE1",
                                          "ab",
                                          "a"};
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      std::string fa = a, fb = b;
      for (char& ch : fa) ch = base::UpcaseChar(ch);
      for (char& ch : fb) ch = base::UpcaseChar(ch);
      const int expected = base::CompareNoCase(a, b);
      const int got = std::string_view(fa) < std::string_view(fb) ? base::kLess
                      : fa == fb                                  ? base::kEqual
                                                                  : base::kGreater;
      EXPECT_EQ(got, expected) << a << " " << b;
    }
  }
}

// --- the order itself, on plain records ----------------------------------

TEST(SortedOrder, EqualKeysLandWhereThePartitionsPutThem) {
  // Three plants with the same place and name: the first exchange swaps the
  // outer two, the middle one stays.
  struct Case {
    size_t plants;
    std::vector<uint32_t> expected;
  } cases[] = {{2, {1, 0}}, {3, {2, 1, 0}}, {1, {0}}};
  for (const Case& c : cases) {
    std::vector<store::PlantRecord> plants;
    for (size_t i = 0; i < c.plants; ++i)
      plants.push_back(
          RecordOf({"Aloe", "ferox", 'S', 'A', "2", "7", static_cast<uint16_t>(i + 1), 3}));
    EXPECT_EQ(SortedOrder(plants, kind::kLocation, {}), c.expected) << c.plants;
  }
}

TEST(SortedOrder, AgreesWithAnOrderingMadeHereOnALargeCollection) {
  // 3,000 plants of few names, so that many share genus and species.
  std::vector<store::PlantRecord> plants;
  std::vector<std::string> families;
  const char* genera[] = {"Aloe",
                          "aloe",
                          "Mammillaria",
                          "Rebutia",
                          "\x8E"
                          "chmea",
                          "Lobivia"};
  const char* species[] = {"ferox", "Ferox", "hahniana", "a", "aa", ""};
  const char* family_names[] = {"", "Cactaceae", "Aizoaceae", "cactaceae"};
  uint32_t seed = 7;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (uint16_t n = 1; n <= 3000; ++n) {
    store::PlantRecord r;
    r.NAME = genera[next() % 6];
    r.SPEC = species[next() % 6];
    r.SCHALE = std::to_string(next() % 12);
    r.IDENT = static_cast<uint16_t>((n * 7919) % 8184 + 1);
    plants.push_back(r);
    families.push_back(family_names[next() % 4]);
  }
  const auto fold = [](std::string s) {
    for (char& ch : s) ch = base::UpcaseChar(ch);
    return s;
  };
  const auto padded = [](std::string s, size_t n) {
    return s.append(n > s.size() ? n - s.size() : 0, ' ');
  };
  for (uint8_t k : {kind::kGenus, kind::kSpecies, kind::kBowl, kind::kFamily, kind::kNumber}) {
    // Every key ends in the plant number, so the order is one and only one.
    std::vector<std::tuple<std::string, int, uint32_t>> keyed;
    for (uint32_t i = 0; i < plants.size(); ++i) {
      const auto& r = plants[i];
      const std::string g = r.NAME.str(), s = r.SPEC.str();
      std::string text;
      if (k == kind::kGenus) text = padded(fold(g + s), 50);
      if (k == kind::kSpecies) text = padded(fold(s + g), 50);
      if (k == kind::kBowl)
        text = std::string(r.SCHALE.length() < 2 ? "0" : "") + r.SCHALE.str() +
               padded(fold(g + s), 50);
      if (k == kind::kFamily) text = padded(fold(families[i]), 19) + padded(fold(g + s), 50);
      keyed.emplace_back(text, static_cast<int16_t>(r.IDENT), i);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> expected;
    for (const auto& e : keyed) expected.push_back(std::get<2>(e));
    EXPECT_EQ(SortedOrder(plants, k, families), expected) << int(k);
  }
}

// --- SortCollection in a SPINAX run ---------------------------------------

TEST(SortCollection, EachOrderRewritesTheCollectionAndItsIndex) {
  for (const auto& [k, expected] : kExpected) {
    Sorting t(kPlants);
    t.SortWith(kChoose.at(k));
    EXPECT_EQ(t.Numbers(), expected) << int(k);
    EXPECT_EQ(t.sort->last_path, SortPath::kInMemory);
    EXPECT_EQ(t.index().sort_kind, k);
    EXPECT_EQ(t.index().valid, 1);
    EXPECT_EQ(t.index().first, t.BuiltOnFile().first) << int(k);
    // The old order in the backup, the new index on disk, every plant kept.
    EXPECT_EQ(t.Read("SPINAX.BAK"), t.original);
    store::JumpIndex saved;
    saved.Load(t.m.files, "SPINAX.IND");
    EXPECT_EQ(saved.valid, 1);
    EXPECT_EQ(saved.sort_kind, k);
    EXPECT_EQ(saved.first, t.index().first);
    EXPECT_EQ(t.s->state.RecordCount, static_cast<int16_t>(kPlants.size()));
    EXPECT_EQ(t.s->state.ScreenMode, edit::screen::kRecordForm);
    EXPECT_EQ(t.NewBeeps(), 0);
  }
}

TEST(SortCollection, TheChoiceMovesWithTheKeysAndTheMouse) {
  struct Case {
    const char* script;
    uint8_t start;
    uint8_t chosen;
    int beeps;
    uint8_t ending;
  } cases[] = {
      {"Right*5\nEnter\n", kind::kGenus, kind::kGenus, 0,
       base::key::kEnter},  // wraps round to genus
      {"Left\nEnter\n", kind::kGenus, kind::kFamily, 0, base::key::kEnter},
      {"Right\nEnter\n", kind::kFamily, kind::kGenus, 0, base::key::kEnter},
      {"Right\nEnter\n", kind::kBowl, kind::kFamily, 0, base::key::kEnter},
      // A click selects a button, a second click on it confirms.
      {"click 300 244\nclick 300 244\n", kind::kGenus, kind::kLocation, 0, base::key::kEnter},
      {"click 144 237\nclick 491 252\nclick 491 252\n", kind::kSpecies, kind::kFamily, 0,
       base::key::kEnter},
      // Off the buttons, other keys and F-keys of the key bar: the error beep.
      {"click 300 200\nclick 143 244\nDown\ntext x\nF2\nclick 600 60\nEnter\n", kind::kBowl,
       kind::kBowl, 6, base::key::kEnter},
      // F1 shows the information window and the choice goes on.
      {"F1\nEsc\nRight\nEnter\n", kind::kGenus, kind::kSpecies, 0, base::key::kEnter},
      {"Right\nF10\n", kind::kGenus, kind::kNumber, 0, base::key::kF10},
  };
  for (const Case& c : cases) {
    Sorting t(kPlants);
    t.SetIndex(c.start, 0);
    t.SortWith(c.script);
    EXPECT_EQ(t.index().sort_kind, c.chosen) << c.script;
    EXPECT_EQ(t.NewBeeps(), c.beeps) << c.script;
    EXPECT_EQ(t.ended, ui::DialogEnd::By(c.ending)) << c.script;
    EXPECT_EQ(t.Numbers(), kExpected.at(c.chosen)) << c.script;
  }
}

TEST(SortCollection, EscLeavesOrderIndexAndFileAsTheyWere) {
  struct Case {
    const char* script;
    uint8_t kind;
    uint8_t valid;
  } cases[] = {
      {"Right*2\nEsc\n", kind::kGenus, 1},
      {"Left\nEsc\n", kind::kBowl, 0},
      {"Esc\n", kind::kSpecies, 1},
      {"rclick 300 244\n", kind::kFamily, 1},  // a right click is Esc
  };
  for (const Case& c : cases) {
    Sorting t(kPlants);
    t.SetIndex(c.kind, c.valid);
    t.SortWith(c.script);
    EXPECT_EQ(t.index().sort_kind, c.kind) << c.script;
    EXPECT_EQ(t.index().valid, c.valid) << c.script;
    EXPECT_EQ(t.Read("spinax.DAT"), t.original) << c.script;
    EXPECT_FALSE(t.Exists("SPINAX.BAK")) << c.script;
    EXPECT_EQ(t.ended, ui::DialogEnd::By(base::key::kEsc)) << c.script;
    EXPECT_EQ(t.NewBeeps(), 0) << c.script;
  }
}

TEST(SortCollection, TheOrderInForceIsNotSortedAgainUnlessTheIndexSaysUnsorted) {
  struct Case {
    uint8_t kind;
    uint8_t valid;
    bool sorts;
  } cases[] = {{kind::kSpecies, 1, false}, {kind::kBowl, 1, false}, {kind::kSpecies, 0, true}};
  for (const Case& c : cases) {
    Sorting t(kPlants);
    t.SetIndex(c.kind, c.valid);
    // Away and back to the order in force.
    t.SortWith("Right\nLeft\nEnter\n");
    EXPECT_EQ(t.index().sort_kind, c.kind);
    EXPECT_EQ(t.index().valid, 1);
    EXPECT_EQ(t.Exists("SPINAX.BAK"), c.sorts);
    EXPECT_EQ(t.Numbers(), c.sorts ? kExpected.at(c.kind) : NumbersOf(t.original));
    EXPECT_EQ(t.sort->last_path, c.sorts ? SortPath::kInMemory : SortPath::kNone);
  }
}

TEST(SortCollection, AfterPlantNumberOrderTheChoiceStartsOnGenusAndSortsAgain) {
  struct Case {
    const char* second;
    uint8_t kind;
    uint8_t valid;
  } cases[] = {
      {"Enter\n", kind::kGenus, 1},
      {"F10\n", kind::kNumber, 1},
      {"Right\nEnter\n", kind::kSpecies, 1},
      // Esc: nothing is sorted, and the index no longer claims an order.
      {"Esc\n", kind::kGenus, 0},
  };
  for (const Case& c : cases) {
    Sorting t(kPlants);
    t.SortWith("F10\n");
    ASSERT_EQ(t.Numbers(), kExpected.at(kind::kNumber));
    ASSERT_EQ(t.index().sort_kind, kind::kNumber);
    ASSERT_EQ(t.index().valid, 1);
    t.SortWith(c.second);
    EXPECT_EQ(t.index().sort_kind, c.kind) << c.second;
    EXPECT_EQ(t.index().valid, c.valid) << c.second;
    EXPECT_EQ(t.sort->last_path, c.valid ? SortPath::kInMemory : SortPath::kNone) << c.second;
    EXPECT_EQ(t.Numbers(), kExpected.at(c.valid ? c.kind : kind::kNumber)) << c.second;
  }
}

TEST(SortCollection, TheChoiceWindowShowsTheOrderInForcePressed) {
  // The screen is looked at while the choice waits: the script runs out
  // there, and the window stays drawn. Raised buttons have a white top
  // edge, the pressed one a black one.
  struct Case {
    const char* first;   // sorted before F4
    const char* second;  // keys in the choice before it waits
    int pressed;
  } cases[] = {{"Right\nEnter\n", "", 1},
               {"F10\n", "", 0},
               {"Left\nEnter\n", "Right\n", 0},
               {"Right*2\nEnter\n", "Left\n", 1}};
  for (const Case& c : cases) {
    Sorting t(kPlants);
    t.SortWith(c.first);
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(c.second, &events, &error));
    t.m.Feed(events);
    int code = 0;
    try {
      (void)t.sort->SortCollection(edit::screen::kRecordForm);  // ends by the halt
    } catch (const platform::Halt& h) {
      code = h.code;
    }
    EXPECT_EQ(code, platform::HeadlessMachine::kInputExhaustedExit);
    for (int i = 0; i < 5; ++i) {
      const size_t x = static_cast<size_t>(150 + 72 * i);
      EXPECT_EQ(t.m.vga.pixels[236 * 640 + x],
                i == c.pressed ? ui::colour::kBlack : ui::colour::kWhite)
          << c.first << " button " << i;
    }
  }
}

// A collection too large for a small memory: 2,000 plants, 132,000 bytes.
std::vector<Plant> ManyPlants() {
  static const char* const genera[] = {"Mammillaria", "Aloe", "Rebutia", "Lobivia", "Astrophytum"};
  static const char* const species[] = {"hahniana", "ferox", "minuscula", "aurea", "asterias", "x"};
  static std::vector<std::string> keep;
  std::vector<Plant> plants;
  for (uint16_t n = 1; n <= 2000; ++n) {
    const uint16_t number = static_cast<uint16_t>((n * 37) % 2000 + 1);
    plants.push_back({genera[(n * 7) % 5], species[(n * 11) % 6], 'N', 'A', "1", "3", number,
                      static_cast<uint8_t>(n % 6)});
  }
  return plants;
}

std::vector<uint16_t> ExpectedOrder(const std::vector<Plant>& plants, uint8_t k) {
  std::vector<store::PlantRecord> records;
  for (const Plant& p : plants) records.push_back(RecordOf(p));
  const char* names[] = {
      "", "Cactaceae", "Aizoaceae", "Asphodelaceae", "Crassulaceae", "Euphorbiaceae"};
  std::vector<std::string> families;
  for (const Plant& p : plants) families.emplace_back(names[p.family]);
  std::vector<uint16_t> n;
  for (uint32_t i : SortedOrder(records, k, families)) n.push_back(records[i].IDENT);
  return n;
}

TEST(SortCollection, WithTooLittleMemoryAWarningAsksAndAYesSortsOnTheFile) {
  const std::vector<Plant> plants = ManyPlants();
  struct Case {
    const char* script;
    uint8_t kind;
    bool sorted;
  } cases[] = {
      {"Right\nEnter\ntext j\n", kind::kSpecies, true},
      {"Left\nEnter\ntext j\n", kind::kFamily, true},
      {"F10\ntext j\n", kind::kNumber, true},
      {"Right\nEnter\ntext n\n", kind::kSpecies, false},
      {"Right\nEnter\nEsc\n", kind::kSpecies, false},
      {"Right\nEnter\nclick 250 295\n", kind::kSpecies, true},   // the Yes button
      {"Right\nEnter\nclick 350 295\n", kind::kSpecies, false},  // the No button
  };
  for (const Case& c : cases) {
    Sorting t(plants, "100K");
    ASSERT_LT(t.m.heap.MaxAvail(), plants.size() * 66);
    t.SetIndex(kind::kGenus, 1);
    t.SortWith(c.script);
    EXPECT_EQ(t.index().sort_kind, c.kind) << c.script;
    EXPECT_EQ(t.index().valid, c.sorted ? 1 : 0) << c.script;
    EXPECT_EQ(t.sort->last_path, c.sorted ? SortPath::kOnFile : SortPath::kNone) << c.script;
    EXPECT_EQ(t.Numbers(), c.sorted ? ExpectedOrder(plants, c.kind) : NumbersOf(t.original))
        << c.script;
    EXPECT_EQ(t.Read("SPINAX.BAK"), t.original) << c.script;
    // Not sorted stays "not sorted" on disk as well.
    store::JumpIndex saved;
    saved.Load(t.m.files, "SPINAX.IND");
    EXPECT_EQ(saved.valid, c.sorted ? 1 : 0) << c.script;
    if (c.sorted) {
      EXPECT_GT(t.sort->file_reads, 2000) << c.script;
    }
    EXPECT_EQ(t.s->state.ScreenMode, edit::screen::kRecordForm);
  }
}

TEST(SortCollection, TheSameOrderOnTheFileAsInMemory) {
  const std::vector<Plant> plants = ManyPlants();
  for (uint8_t k : {kind::kGenus, kind::kSpecies, kind::kLocation, kind::kBowl, kind::kFamily}) {
    Sorting in_memory(plants);
    Sorting on_file(plants, "100K");
    in_memory.SortWith(kChoose.at(k));
    on_file.SortWith(kChoose.at(k) + "text j\n");
    EXPECT_EQ(in_memory.sort->last_path, SortPath::kInMemory);
    EXPECT_EQ(on_file.sort->last_path, SortPath::kOnFile);
    EXPECT_EQ(in_memory.Read("spinax.DAT"), on_file.Read("spinax.DAT")) << int(k);
  }
}

TEST(SortCollection, AFailedBackupSortsNothingAndKeepsTheIndex) {
  Sorting t(kPlants);
  t.SetIndex(kind::kGenus, 1);
  // SPINAX.BAK cannot be replaced: a directory of that name is in its way.
  std::filesystem::create_directory(t.inst.Path("SPINAX.BAK"));
  t.SortWith("Right\nEnter\n");
  EXPECT_EQ(t.Read("spinax.DAT"), t.original);
  EXPECT_EQ(t.index().sort_kind, kind::kGenus);
  EXPECT_EQ(t.index().valid, 1);
  EXPECT_EQ(t.sort->last_path, SortPath::kNone);
}

}  // namespace
}  // namespace spx::sort
