// The notes window and the information window on the sample installation,
// run in one process: what they write to SPINAX.INF, read back from its
// bytes, and the keys they hand back to their caller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "notes/plant_notes.h"
#include "platform/headless/headless_machine.h"
#include "platform/headless/input_script.h"
#include "spinax/spinax.h"
#include "store/info_record.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace key = base::key;
using platform::InputEvent;

constexpr size_t kRecord = store::InfoRecord::kSize;

// SPINAX on the sample installation, on the browse screen, with today fixed
// in June 1996 (the sample's plants flowered 1992-1996).
struct Notes {
  Notes()
      : m(platform::Environment{{"SPINAX_DRIVE_C", inst.drive_c().path()},
                                {"SPINAX_TODAY", "1996-06-15 10:00:00"}}) {
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    m.Feed(InputEvent{InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    s->ShowBrowseFrame();
    notes = dynamic_cast<notes::PlantNotes*>(s->FeatureFor(key::kF7));
  }
  ~Notes() { m.RunExitChain(); }

  void Keys(const std::string& script) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, &events, &error)) << error;
    m.Feed(events);
  }
  void GoTo(int index) {
    s->state.CurrentIndex = static_cast<int16_t>(index);
    s->ShowBrowseFrame();
  }
  std::string Inf() const { return inst.drive_c().Read("SPINDEX/spinax.INF"); }
  static store::InfoRecord RecordOf(const std::string& inf, uint16_t n) {
    return store::InfoRecord::Decode(reinterpret_cast<const uint8_t*>(inf.data()) +
                                     (n - 1u) * kRecord);
  }
  uint16_t Number() const { return s->collection.current().InfoNumber(); }
  size_t Beeps() const {
    size_t n = 0;
    for (const auto& t : m.tones()) n += t.frequency_hz == 1000 && t.duration_ms == 50;
    return n;
  }

  Installation inst;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
  notes::PlantNotes* notes = nullptr;
};

// Every record but n is as it was.
void ExpectOthersKept(const std::string& before, const std::string& after, uint16_t n) {
  ASSERT_EQ(before.size(), after.size());
  const size_t at = (n - 1u) * kRecord;
  EXPECT_EQ(before.substr(0, at), after.substr(0, at));
  EXPECT_EQ(before.substr(at + kRecord), after.substr(at + kRecord));
}

TEST(NotesWindow, NotesCalendarPhotoAndFamilyAreWrittenToTheRecord) {
  Notes n;
  ASSERT_NE(n.notes, nullptr);
  const std::string before = n.Inf();
  const uint16_t number = n.Number();
  const store::InfoRecord old = Notes::RecordOf(before, number);
  ASSERT_EQ(old.fields.CD_NR, 1);
  ASSERT_EQ(old.fields.BILD_NR, 4);
  ASSERT_EQ(old.fields.FamilyNumber, 1);
  ASSERT_FALSE(old.fields.BloomBit(1996, 6));
  n.Keys(
      "text Nord\n"                               // line 1 typed over from column 1
      "Down*2\nCtrl+Y\ntext Neu\n"                // line 3 emptied and written anew
      "F2\nEnter\nUp\nLeft\nEnter\nEsc\n"         // June 1996 and May 1995 flowered
      "F3\ntext 3\nEnter\nDel\ntext 12\nEnter\n"  // Photo-CD 3, picture 12
      "F4\nDown\nEnter\n"                         // the next family
      "Esc\n");
  EXPECT_EQ(n.notes->NotesWindow(), 0);
  EXPECT_TRUE(n.m.script_empty());
  const std::string after = n.Inf();
  const store::InfoRecord rec = Notes::RecordOf(after, number);
  EXPECT_EQ(rec.number, number);
  EXPECT_EQ(rec.fields.INFO1.str(), "Nord" + old.fields.INFO1.str().substr(4));
  EXPECT_EQ(rec.fields.INFO2, old.fields.INFO2);
  EXPECT_EQ(rec.fields.INFO3.str(), "Neu" + std::string(37, ' '));
  EXPECT_EQ(rec.fields.INFO4, old.fields.INFO4);
  EXPECT_TRUE(rec.fields.BloomBit(1996, 6));
  EXPECT_TRUE(rec.fields.BloomBit(1995, 5));
  store::InfoFields bloom = old.fields;
  bloom.ToggleBloomBit(1996, 6);
  bloom.ToggleBloomBit(1995, 5);
  EXPECT_EQ(rec.fields.bloom, bloom.bloom);  // nothing else
  EXPECT_EQ(rec.fields.CD_NR, 3);
  EXPECT_EQ(rec.fields.BILD_NR, 12);
  EXPECT_EQ(rec.fields.FamilyNumber, 2);
  ExpectOthersKept(before, after, number);
}

TEST(NotesWindow, LeftUnchangedItWritesTheRecordBackByteForByte) {
  Notes n;
  const std::string before = n.Inf();
  n.Keys("Esc\n");
  EXPECT_EQ(n.notes->NotesWindow(), 0);
  EXPECT_EQ(n.Inf(), before);
  // The sub-editors left with Esc change nothing either.
  n.Keys("F2\nLeft\nEsc\nF3\nEnter\nDel\nEsc\nF4\nDown\nEsc\nEsc\n");
  EXPECT_EQ(n.notes->NotesWindow(), 0);
  EXPECT_EQ(n.Inf(), before);
}

TEST(NotesWindow, PgUpAndPgDnAreHandedBackToTheCaller) {
  struct Case {
    const char* keys;
    int index;
    uint8_t handed_back;
    size_t beeps;
  } cases[] =
      {
          {"PgDn\n", 0, key::kPgDn, 0}, {"Tab\n", 0, key::kPgDn, 0},
          {"PgUp\n", 3, key::kPgUp, 0}, {"ShiftTab\n", 3, key::kPgUp, 0},
          {"PgUp\nEsc\n", 0, 0, 1},  // the first plant has none before it
          {"ShiftTab\nEsc\n", 0, 0, 1}, {"F9\nEsc\n", 0, 0, 1},
      };
  for (const auto& k : cases) {
    Notes n;
    n.GoTo(k.index);
    const std::string before = n.Inf();
    n.Keys(std::string("text x\n") + k.keys);
    EXPECT_EQ(n.notes->NotesWindow(), k.handed_back) << k.keys;
    EXPECT_EQ(n.Beeps(), k.beeps) << k.keys;
    // Written on every way out, the typed x in it.
    EXPECT_EQ(Notes::RecordOf(n.Inf(), n.Number()).fields.INFO1.str()[0], 'x') << k.keys;
    ExpectOthersKept(before, n.Inf(), n.Number());
  }
}

TEST(InformationWindow, F10RecordsTodaysFloweringAtOnce) {
  Notes n;
  const std::string before = n.Inf();
  const uint16_t number = n.Number();
  n.Keys("F10\nEsc\n");
  EXPECT_EQ(n.notes->InformationWindow(), 0);
  const std::string after = n.Inf();
  store::InfoFields want = Notes::RecordOf(before, number).fields;
  ASSERT_FALSE(want.BloomBit(1996, 6));
  want.ToggleBloomBit(1996, 6);
  EXPECT_EQ(Notes::RecordOf(after, number).fields, want);
  ExpectOthersKept(before, after, number);
  // Again: the month is taken back.
  n.Keys("F10\nEsc\n");
  EXPECT_EQ(n.notes->InformationWindow(), 0);
  EXPECT_EQ(n.Inf(), before);
}

TEST(InformationWindow, LeftWithEscOrPagingTheYearsItWritesNothing) {
  Notes n;
  const std::string before = n.Inf();
  n.Keys("PgUp*3\nPgDn*3\nPgDn\nclick 540 377\nclick 540 403\nF1\nEsc\nEsc\n");
  EXPECT_EQ(n.notes->InformationWindow(), 0);
  EXPECT_EQ(n.Inf(), before);
  EXPECT_EQ(n.Beeps(), 1u);  // PgDn beyond today's year
}

TEST(InformationWindow, NavigationAndFindingKeysAreHandedBack) {
  struct Case {
    const char* keys;
    int index;  // -1: the last plant
    uint8_t handed_back;
    size_t beeps;
  } cases[] = {
      {"Down\n", 0, key::kDown, 0},
      {"Up\n", 3, key::kUp, 0},
      {"Up\nEsc\n", 0, 0, 1},               // no plant before the first
      {"Down\nEsc\n", -1, 0, 1},            // nor after the last
      {"click 600 430\n", 3, key::kUp, 0},  // the scroll buttons
      {"click 600 460\n", 3, key::kDown, 0},
      {"F2\n", 0, key::kEnter, 0},          // the picture
      {"F3\n", 0, key::kF6, 0},             // the search
      {"click 600 110\n", 0, key::kF6, 0},  // F3 on the key bar
      {"Enter\n", 0, key::kEnter, 0},
      {"Space\n", 0, key::kSpace, 0},
      {"text #\n", 0, '#', 0},
      {"text 7\n", 0, '7', 0},
      {"text M\n", 0, 'M', 0},
      {"text z\n", 0, 'z', 0},
      {"F5\nEsc\n", 0, 0, 1},
  };
  for (const auto& k : cases) {
    Notes n;
    n.GoTo(k.index < 0 ? n.s->state.RecordCount - 1 : k.index);
    n.Keys(k.keys);
    EXPECT_EQ(n.notes->InformationWindow(), k.handed_back) << k.keys;
    EXPECT_EQ(n.Beeps(), k.beeps) << k.keys;
    EXPECT_TRUE(n.m.script_empty()) << k.keys;
  }
}

TEST(InformationWindow, TheBrowseScreenTakesTheKeyAndOpensTheWindowAgain) {
  Notes n;
  // F7, Down in the window: the browse screen moves on and F7 comes again
  // without a key (the window then left with Esc).
  n.Keys("F7\nDown\n");
  n.s->BrowseKey();
  EXPECT_EQ(n.s->state.CurrentIndex, 1);
  n.s->ShowBrowseFrame();
  n.Keys("Esc\n");
  n.s->BrowseKey();
  EXPECT_FALSE(n.s->quitting());  // the window's Esc is its own
  EXPECT_TRUE(n.m.script_empty());
  EXPECT_EQ(n.s->state.CurrentIndex, 1);
  // A letter handed back starts the quick find with it, then the window.
  n.Keys("F7\ntext E\ntext ch\nEnter\n");
  n.s->BrowseKey();
  EXPECT_EQ(n.s->collection.current().NAME.str().substr(0, 3), "Ech");
  n.s->ShowBrowseFrame();
  n.Keys("Esc\n");
  n.s->BrowseKey();
  EXPECT_FALSE(n.s->quitting());  // the window's Esc is its own
  EXPECT_TRUE(n.m.script_empty());
}

TEST(InformationWindow, ARecordThatCannotBeReadShowsTheErrorAndNothingMore) {
  Notes n;
  // The plant points to a record the file does not hold.
  n.s->collection.edit_current().IDENT = 8000;
  const std::string before = n.Inf();
  EXPECT_EQ(n.notes->InformationWindow(), 0);  // no key is read
  EXPECT_EQ(n.notes->NotesWindow(), 0);
  EXPECT_EQ(n.Inf(), before);
  size_t errors = 0;
  for (const auto& t : n.m.tones()) errors += t.frequency_hz == 1000 && t.duration_ms == 100;
  EXPECT_EQ(errors, 2u);
}

}  // namespace
}  // namespace spx::testing
