// Inserting and deleting plants on a small collection: where the new plant
// goes and what it carries, the info numbers handed out and freed, the
// errors that leave the collection as it was, and the delete question.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/texts.h"
#include "edit/edit_screens.h"
#include "platform/headless/headless_machine.h"
#include "records/record_rewrite.h"
#include "records/records_texts.h"
#include "store/info_record.h"
#include "tests/support/temp_dir.h"
#include "ui/collection_windows.h"
#include "tests/support/host_file.h"

namespace spx::records {
namespace {

using store::PlantRecord;

// The headless machine that keeps the picture of every error window: the
// window is drawn when its tone sounds.
class Machine : public platform::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  void Tone(unsigned frequency_hz, unsigned duration_ms) override {
    if (frequency_hz == 1000 && duration_ms == 100) error_windows.push_back(vga.pixels);
    HeadlessMachine::Tone(frequency_hz, duration_ms);
  }
  std::vector<decltype(platform::Vga::pixels)> error_windows;
};

struct Plant {
  const char* genus;
  const char* species;
  uint16_t number;
  uint8_t family;
  const char* note;
};

const std::vector<Plant> kPlants = {
    {"Mammillaria", "bombycina", 6, 1, "Winter hell"},
    {"Aloe", "ferox", 13, 3, "Fundort: Kapprovinz"},
    {"Echinocactus", "grusonii", 3, 1, "Schwiegermutterstuhl"},
    {"Euphorbia", "obesa", 2, 5, "Bl\x81ht im Sommer"},
};
constexpr uint16_t kHighest = 13;

// The screen toolkit with the shipped texts on a collection with its notes,
// opened as the program has it while browsing, and the rewrite on it.
struct Desk {
  explicit Desk(const std::vector<Plant>& plants = kPlants)
      : m(platform::Environment{{"SPINAX_DRIVE_C", dir.path()}}),
        g(m),
        mouse(m),
        ui(m, g, texts, state, mouse),
        card(ui, state.TempDir),
        info(m.files),
        collection(m, state, info),
        rewrite({ui, state, card, collection, info, jump_index}) {
    EXPECT_EQ(m.files.ChDir("C:\\"), 0);
    EXPECT_EQ(g.RegisterDriver(), ui::gr::kOk);
    EXPECT_EQ(g.InitGraph(), ui::gr::kOk);
    mouse.Detect();
    state.ZoomWindows = false;
    EXPECT_TRUE(texts.LoadBytes(testing::ReadHostFile(std::string(SPINAX_DIST_DIR) + "/spinax.7")));
    state.YesSet = texts.YesSet();
    info.SetDefaultInfo4(texts.Text(base::text::kOriginLine));
    // The card after a deletion shows the bed maps.
    for (const auto& [from, to] :
         {std::pair{"spinax.3", "SPINAX.N"}, {"spinax.4", "SPINAX.S"}, {"spinax.5", "SPINAX.A"}}) {
      const auto bytes = testing::ReadHostFile(std::string(SPINAX_DIST_DIR) + "/" + from);
      dir.Write(to, std::string(bytes.begin(), bytes.end()));
    }
    std::string dat, inf, idx(store::InfoFiles::kBitmapSize, '\0');
    for (const Plant& p : plants) {
      PlantRecord r;
      r.NAME = p.genus;
      r.SPEC = p.species;
      r.SCHALE = "7";
      r.IDENT = p.number;
      const auto b = r.Bytes();
      dat.append(b.begin(), b.end());
      idx[p.number / 8] = static_cast<char>(idx[p.number / 8] | (1 << (p.number % 8)));
    }
    for (uint16_t n = 1; n <= kHighest; ++n) {
      store::InfoRecord rec = info.EmptyRecord(n);
      rec.fields.INFO1 = "Notiz " + std::to_string(n);
      for (const Plant& p : plants) {
        if (p.number != n) continue;
        rec.fields.INFO2 = p.note;
        rec.fields.FamilyNumber = p.family;
      }
      const auto b = rec.Bytes();
      inf.append(b.begin(), b.end());
    }
    dir.Write("SPINAX.DAT", dat);
    dir.Write("SPINAX.INF", inf);
    dir.Write("SPINAX.IDX", idx);
    jump_index.valid = 1;
    jump_index.sort_kind = store::sort_kind::kBowl;
    EXPECT_EQ(jump_index.Save(m.files), 0);
    bool valid = true;
    EXPECT_EQ(info.Open(&valid), platform::io::kOk);
    EXPECT_TRUE(valid);
    EXPECT_EQ(collection.Open(PlantRecord::kSize), 0);
    state.RecordCount = static_cast<int16_t>(plants.size());
    Browse(0);
  }
  ~Desk() { info.Close(); }

  void Browse(int i) {
    state.CurrentIndex = static_cast<int16_t>(i);
    EXPECT_TRUE(ui::ReadCurrentRecord(ui, collection, state).ok());
  }
  std::vector<PlantRecord> Plants() {
    std::vector<PlantRecord> all;
    EXPECT_EQ(collection.ReadAll(&all), 0);
    return all;
  }
  std::optional<store::InfoFields> Notes(uint16_t n) {
    const store::InfoFields kept = info.info();
    std::optional<store::InfoFields> got;
    if (info.ReadInfoRecord(n).ok()) got = info.info();
    info.edit_info() = kept;
    return got;
  }
  int Count(unsigned hz, unsigned ms) const {
    return static_cast<int>(std::count_if(m.tones().begin(), m.tones().end(), [&](const auto& t) {
      return t.frequency_hz == hz && t.duration_ms == ms;
    }));
  }
  void Type(const std::string& script) {
    std::vector<platform::InputEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, &events, &error)) << error;
    m.Feed(events);
  }

  testing::TempDir dir;
  Machine m;
  ui::Graphics g;
  base::TextTable texts;
  base::State state;
  ui::MouseService mouse;
  ui::Ui ui;
  ui::RecordCard card;
  store::InfoFiles info;
  store::Collection collection;
  store::JumpIndex jump_index;
  RecordRewrite rewrite;
};

// The inside of the error window (what is drawn over, not the shadow).
bool SameErrorWindow(const decltype(platform::Vga::pixels)& a,
                     const decltype(platform::Vga::pixels)& b) {
  for (size_t y = 200; y <= 250; ++y)
    for (size_t x = 200; x <= 400; ++x)
      if (a[y * 640 + x] != b[y * 640 + x]) return false;
  return true;
}

// The window ShowError draws for a text, as the last error a desk showed.
bool ShowedError(Desk& d, const std::string& text) {
  if (d.m.error_windows.empty()) return false;
  Desk reference;
  reference.ui.ShowError(text);
  return SameErrorWindow(d.m.error_windows.back(), reference.m.error_windows.back());
}

PlantRecord Questioned(PlantRecord r, uint16_t number) {
  r.NAME.bytes[1] = '?';
  r.SPEC.bytes[1] = '?';
  r.IDENT = number;
  return r;
}

TEST(InsertRecord, TheNewPlantGoesBeforeTheShownOneAndBecomesCurrent) {
  struct Case {
    int at;
  } cases[] = {{0}, {1}, {3}};
  for (const Case& k : cases) {
    Desk d;
    const std::vector<PlantRecord> before = d.Plants();
    d.Browse(k.at);
    const PlantRecord shown = d.collection.current();
    ASSERT_TRUE(d.rewrite.InsertRecord()) << k.at;
    // Numbers 2, 3, 6 and 13 are taken: 1 is the lowest free one.
    std::vector<PlantRecord> expected = before;
    expected.insert(expected.begin() + k.at, Questioned(shown, 1));
    EXPECT_EQ(d.Plants(), expected) << k.at;
    EXPECT_EQ(d.state.CurrentIndex, k.at);
    EXPECT_EQ(d.state.RecordCount, 5);
    EXPECT_EQ(d.collection.current(), Questioned(shown, 1));
    EXPECT_TRUE(d.info.InfoSlotUsed(1));
    // The backup holds the collection as it was; the sorted flag is gone
    // on disk too, the order's kind kept.
    EXPECT_EQ(d.dir.Read("SPINAX.BAK").size(), before.size() * PlantRecord::kSize);
    EXPECT_EQ(d.jump_index.valid, 0);
    EXPECT_EQ(d.jump_index.sort_kind, store::sort_kind::kBowl);
    store::JumpIndex saved;
    saved.Load(d.m.files);
    EXPECT_EQ(saved.valid, 0);
    // The bitmap on disk already says the new number is taken.
    EXPECT_EQ(static_cast<uint8_t>(d.dir.Read("SPINAX.IDX")[0]) & 2, 2);
    EXPECT_TRUE(d.m.error_windows.empty());
  }
}

TEST(InsertRecord, AnEmptyGenusStaysEmptyButBeginsWithAQuestionMark) {
  struct Case {
    const char* genus;
    const char* species;
  } cases[] = {{"", ""}, {"", "obesa"}, {"Aloe", ""}, {"A", "b"}};
  for (const Case& k : cases) {
    Desk d;
    d.collection.edit_current().NAME = k.genus;
    d.collection.edit_current().SPEC = k.species;
    const PlantRecord shown = d.collection.current();
    ASSERT_TRUE(d.rewrite.InsertRecord());
    const PlantRecord& r = d.collection.edit_current();
    EXPECT_EQ(r.NAME.length(), std::string(k.genus).size()) << k.genus;
    EXPECT_EQ(r.SPEC.length(), std::string(k.species).size()) << k.species;
    EXPECT_EQ(r.NAME.bytes[1], '?');
    EXPECT_EQ(r.SPEC.bytes[1], '?');
    // The bytes after the first are the buffer's.
    EXPECT_TRUE(
        std::equal(r.NAME.bytes.begin() + 2, r.NAME.bytes.end(), shown.NAME.bytes.begin() + 2));
    EXPECT_TRUE(
        std::equal(r.SPEC.bytes.begin() + 2, r.SPEC.bytes.end(), shown.SPEC.bytes.begin() + 2));
    EXPECT_EQ(d.Plants()[0], r);
  }
}

TEST(InsertRecord, TheNewPlantInheritsTheFamilyOfTheShownOne) {
  struct Case {
    const char* what;
    int at;
    uint16_t shown_number;  // 0: as in the file
    uint8_t family;
  } cases[] = {
      {"family 1", 0, 0, 1},
      {"family 3", 1, 0, 3},
      {"family 5", 3, 0, 5},
      {"notes that cannot be read give none", 0, 40, 0},
  };
  for (const Case& k : cases) {
    Desk d;
    d.Browse(k.at);
    if (k.shown_number != 0) d.collection.edit_current().IDENT = k.shown_number;
    ASSERT_TRUE(d.rewrite.InsertRecord()) << k.what;
    const auto notes = d.Notes(1);
    ASSERT_TRUE(notes.has_value()) << k.what;
    store::InfoFields expected = d.info.EmptyRecord(1).fields;
    expected.FamilyNumber = k.family;
    EXPECT_EQ(*notes, expected) << k.what;
    EXPECT_EQ(d.info.info(), expected) << k.what;  // the shared buffer holds the new plant's notes
  }
}

TEST(InsertRecord, ANumberAPlantCarriesIsNeverHandedOut) {
  struct Case {
    const char* what;
    std::vector<uint16_t> bitmap_clears;
    uint16_t expected;
  } cases[] = {
      {"lowest free", {}, 1},
      {"the bitmap forgot plant 2", {2}, 1},
      {"the bitmap forgot all", {2, 3, 6, 13}, 1},
  };
  for (const Case& k : cases) {
    Desk d;
    d.info.bitmap()[0] |= 1 << 1;  // 1 taken (a number no plant carries)
    for (uint16_t n : k.bitmap_clears) d.info.FreeInfoSlot(n);
    ASSERT_TRUE(d.rewrite.InsertRecord()) << k.what;
    // 1 is taken: the next free one that no plant carries is 4.
    EXPECT_EQ(d.collection.current().InfoNumber(), 4) << k.what;
    for (uint16_t n : {uint16_t{2}, uint16_t{3}, uint16_t{6}, uint16_t{13}})
      EXPECT_TRUE(d.info.InfoSlotUsed(n)) << k.what << " " << n;
    // Every plant keeps its notes.
    for (const Plant& p : kPlants) EXPECT_EQ(d.Notes(p.number)->INFO2.str(), p.note) << k.what;
  }
}

TEST(InsertRecord, WithoutAFreeNumberTheCollectionStaysAsItWas) {
  Desk d;
  d.info.bitmap().fill(0xFF);
  const std::string dat = d.dir.Read("SPINAX.DAT"), inf = d.dir.Read("SPINAX.INF");
  const auto bitmap = d.info.bitmap();
  d.Browse(2);
  EXPECT_FALSE(d.rewrite.InsertRecord());
  EXPECT_TRUE(ShowedError(d, d.texts.Text(text::kNoPlantNumberLeft)));
  EXPECT_FALSE(ShowedError(d, d.texts.Text(text::kInfoFileError)));
  EXPECT_EQ(d.dir.Read("SPINAX.DAT"), dat);
  EXPECT_EQ(d.dir.Read("SPINAX.INF"), inf);
  EXPECT_EQ(d.info.bitmap(), bitmap);
  EXPECT_EQ(d.state.RecordCount, 4);
  EXPECT_EQ(d.state.CurrentIndex, 2);
  EXPECT_EQ(d.jump_index.valid, 1);
  // Browsing goes on on the same file.
  EXPECT_TRUE(ui::ReadCurrentRecord(d.ui, d.collection, d.state).ok());
  EXPECT_EQ(d.collection.current().NAME.str(), "Echinocactus");
}

TEST(InsertRecord, NotesThatCannotBeWrittenLeaveTheCollectionAsItWas) {
  Desk d;
  // In the record form the backup copies the collection file alone (so the
  // editor declares it), so the notes file stays closed as it is here.
  d.ui.screens().Declare({.screen = edit::screen::kRecordForm, .copies_collection_alone = true});
  d.state.ScreenMode = edit::screen::kRecordForm;
  d.info.CloseInf();
  const std::string dat = d.dir.Read("SPINAX.DAT");
  const auto bitmap = d.info.bitmap();
  EXPECT_FALSE(d.rewrite.InsertRecord());
  EXPECT_TRUE(ShowedError(d, d.texts.Text(text::kInfoFileError)));
  EXPECT_EQ(d.dir.Read("SPINAX.DAT"), dat);
  EXPECT_EQ(d.dir.Read("SPINAX.BAK"), dat);
  EXPECT_FALSE(d.dir.Exists("SPINAX.IN!"));
  EXPECT_EQ(d.info.bitmap(), bitmap);  // the number is free again
  EXPECT_EQ(d.state.RecordCount, 4);
}

TEST(DeleteRecord, ThePlantGoesAndItsNumberIsFree) {
  struct Case {
    int at;
    uint16_t number;
  } cases[] = {{0, 6}, {1, 13}, {3, 2}};
  for (const Case& k : cases) {
    Desk d;
    std::vector<PlantRecord> expected = d.Plants();
    const std::string inf = d.dir.Read("SPINAX.INF");
    d.Browse(k.at);
    ASSERT_TRUE(d.rewrite.DeleteRecord()) << k.at;
    expected.erase(expected.begin() + k.at);
    EXPECT_EQ(d.Plants(), expected);
    EXPECT_EQ(d.state.RecordCount, 3);
    EXPECT_FALSE(d.info.InfoSlotUsed(k.number));
    EXPECT_EQ(static_cast<uint8_t>(d.dir.Read("SPINAX.IDX")[k.number / 8]) >> (k.number % 8) & 1,
              0);
    // The freed number's notes stay in the file.
    EXPECT_EQ(d.dir.Read("SPINAX.INF"), inf);
    EXPECT_EQ(d.dir.Read("SPINAX.BAK").size(), 4 * PlantRecord::kSize);
    EXPECT_EQ(d.jump_index.valid, 0);
  }
}

TEST(DeleteRecord, ANumberAnotherPlantCarriesStaysTaken) {
  std::vector<Plant> plants = kPlants;
  plants[2].number = 6;  // two plants share number 6
  Desk d(plants);
  ASSERT_TRUE(d.rewrite.DeleteRecord());
  EXPECT_TRUE(d.info.InfoSlotUsed(6));
  ASSERT_TRUE(d.rewrite.InsertRecord());
  EXPECT_EQ(d.collection.current().InfoNumber(), 1);
  EXPECT_EQ(d.Notes(6)->INFO2.str(), "Schwiegermutterstuhl");
}

TEST(DeleteRecord, TheOnlyPlantIsKept) {
  Desk d({kPlants[0]});
  const std::string dat = d.dir.Read("SPINAX.DAT");
  EXPECT_FALSE(d.rewrite.DeleteRecord());
  EXPECT_EQ(d.Count(1000, 50), 1);
  EXPECT_EQ(d.dir.Read("SPINAX.DAT"), dat);
  EXPECT_EQ(d.state.RecordCount, 1);
}

TEST(ConfirmDeleteRecord, DeletingTheLastPlantShowsTheNewLastWithTheClampTone) {
  struct Case {
    bool new_record_entry;
    const char* answer;
  } cases[] = {{true, ""}, {false, "text J"}};
  for (const Case& k : cases) {
    Desk d;
    d.Browse(3);
    d.Type(k.answer);
    const int clamps = d.Count(1000, 100);
    EXPECT_TRUE(d.rewrite.ConfirmDeleteRecord(k.new_record_entry));
    EXPECT_EQ(d.state.RecordCount, 3);
    EXPECT_EQ(d.state.CurrentIndex, 2);
    EXPECT_EQ(d.collection.current().NAME.str(), "Echinocactus");
    EXPECT_EQ(d.Count(1000, 100), clamps + 1);
    // Only the question sounds its tone.
    EXPECT_EQ(d.Count(1500, 100), k.new_record_entry ? 0 : 1);
  }
}

TEST(ConfirmDeleteRecord, OnlyTheYesSetsLettersDelete) {
  struct Case {
    const char* answer;
    bool deleted;
  } cases[] = {
      {"text J", true},  {"text Y", true},  {"text j", false}, {"text y", false},
      {"text n", false}, {"text N", false}, {"Esc", false},    {"Enter", false},
  };
  for (const Case& k : cases) {
    Desk d;
    // Capitals only, so that a small letter shows nothing is folded.
    d.state.YesSet.fill(0);
    for (uint8_t c : {uint8_t{'J'}, uint8_t{'Y'}})
      d.state.YesSet[c / 8] |= static_cast<uint8_t>(1 << (c % 8));
    d.state.ScreenMode = edit::screen::kRecordForm;
    d.Browse(1);
    d.Type(k.answer);
    int closed = 0;
    int depth_when_closed = -1;
    EXPECT_EQ(d.rewrite.ConfirmDeleteRecord(false,
                                            [&] {
                                              ++closed;
                                              depth_when_closed = d.ui.depth();
                                            }),
              k.deleted)
        << k.answer;
    EXPECT_EQ(closed, 1) << k.answer;
    EXPECT_EQ(depth_when_closed, 0) << k.answer;  // the question was closed first
    EXPECT_EQ(d.state.RecordCount, k.deleted ? 3 : 4) << k.answer;
    EXPECT_EQ(d.Plants().size(), k.deleted ? 3u : 4u) << k.answer;
    EXPECT_EQ(d.state.ScreenMode, edit::screen::kRecordForm) << k.answer;
    EXPECT_EQ(d.Count(1500, 100), 1) << k.answer;
    EXPECT_EQ(d.collection.current().NAME.str(), k.deleted ? "Echinocactus" : "Aloe") << k.answer;
  }
}

TEST(ConfirmDeleteRecord, TheShippedYesSetsAnswer) {
  struct Case {
    const char* answer;
    bool deleted;
  } cases[] = {{"text j", true}, {"text J", true}, {"text y", true}, {"text n", false}};
  for (const Case& k : cases) {
    Desk d;
    d.Type(k.answer);
    EXPECT_EQ(d.rewrite.ConfirmDeleteRecord(false), k.deleted) << k.answer;
  }
}

}  // namespace
}  // namespace spx::records
