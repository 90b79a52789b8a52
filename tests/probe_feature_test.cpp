// A feature is its folder and one line: the probe feature (tests/probe/),
// plugged into SPINAX by the feature list of this test program alone, gets
// its browse key, its screen with its key bar and help page, and its hooks;
// and the seam holds SPINAX's own features to what they declare.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/text_table.h"
#include "bloom/bloom_screens.h"
#include "dictionary/dictionary_screens.h"
#include "edit/edit_screens.h"
#include "exchange/exchange_screens.h"
#include "lists/lists_screens.h"
#include "notes/notes_screens.h"
#include "platform/headless/headless_machine.h"
#include "search/search_screens.h"
#include "spinax/spinax.h"
#include "tests/probe/probe_feature.h"
#include "tests/support/installation.h"

namespace spx::testing {
// Written by the build: SPINAX's feature folders and tests/probe.
ui::FeatureList ProbeProgramFeatures();

namespace {

namespace key = base::key;
using platform::InputEvent;
using Pixels = decltype(platform::Vga::pixels);

// The screen as the program first waits in each screen mode.
class Machine : public platform::HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  void Idle() override {
    if (screen_mode != nullptr && !at_wait.contains(*screen_mode)) at_wait[*screen_mode] = vga.pixels;
    HeadlessMachine::Idle();
  }
  const base::Screen* screen_mode = nullptr;
  std::map<base::Screen, Pixels> at_wait;
};

// SPINAX with the given features on the sample installation, on the
// browse screen.
struct Browsing {
  explicit Browsing(const ui::FeatureList& features)
      : m(platform::Environment{{"SPINAX_DRIVE_C", inst.drive_c().path()}}) {
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m, features);
    m.screen_mode = &s->state.ScreenMode;
    m.Feed(InputEvent{InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    s->ShowBrowseFrame();
  }
  ~Browsing() { m.RunExitChain(); }
  void Press(uint8_t ch, uint8_t scan) { m.Feed(InputEvent{InputEvent::Kind::kKey, {ch, scan}}); }
  bool Dictionary() { return s->seam().Use<bool()>("dictionary.available").Or(false); }
  bool MapObjects() { return s->seam().Use<bool()>("mapobjects.on").Or(false); }
  Installation inst;
  Machine m;
  std::unique_ptr<spinax::Spinax> s;
};

// The F buttons the key bar shows (a yellow "F" on each), and whether its
// scroll buttons are there.
int Buttons(const Pixels& p) {
  int buttons = 0;
  for (int k = 0; k < 8; ++k) {
    bool label = false;
    for (int y = 14 + 44 * k; y <= 32 + 44 * k; ++y)
      for (int x = 592; x <= 615; ++x) label |= p[static_cast<size_t>(y * 640 + x)] == ui::colour::kYellow;
    buttons += label ? 1 : 0;
  }
  return buttons;
}
bool ScrollButtons(const Pixels& p) { return p[430 * 640 + 603] == ui::colour::kYellow; }

constexpr uint8_t kF9Scan = 67;

TEST(ProbeFeature, ItsFolderAndOneLineGiveItAKeyAScreenWithItsKeyBarAndAHook) {
  Browsing b(ProbeProgramFeatures());
  ASSERT_NE(dynamic_cast<probe::ProbeFeature*>(b.s->FeatureFor(key::kF9)), nullptr);
  b.Press(0, kF9Scan);
  b.Press(key::kEsc, 1);  // ends the probe's wait
  b.s->BrowseKey();
  // While it waited its screen was up with its key bar: F1-F3 with the
  // dictionary there (F1-F2 without), and the scroll buttons.
  ASSERT_TRUE(b.m.at_wait.contains(probe::kProbeScreen));
  const Pixels& probe = b.m.at_wait[probe::kProbeScreen];
  EXPECT_EQ(Buttons(probe), b.Dictionary() ? 3 : 2);
  EXPECT_TRUE(ScrollButtons(probe));
  EXPECT_EQ(b.s->ui.screens().HelpPageOf(probe::kProbeScreen), probe::kProbeHelpPage);
  // Then the browse screen's again, and what it offers the others says so.
  EXPECT_EQ(b.s->state.ScreenMode, base::Screen::kBrowse);
  EXPECT_EQ(Buttons(b.m.vga.pixels), b.MapObjects() ? 8 : 7);
  EXPECT_EQ(b.s->seam().Use<int()>("probe.presses")(), 1);
}

TEST(ProbeFeature, SpinaxWithoutItsLineHasNoneOfIt) {
  Browsing b(spinax::ProgramFeatures());
  EXPECT_EQ(b.s->FeatureFor(key::kF9), nullptr);
  EXPECT_EQ(b.s->ui.screens().Find(probe::kProbeScreen), nullptr);
  EXPECT_FALSE(b.s->seam().Use<int()>("probe.presses"));
}

TEST(Seam, EveryHookSpinaxUsesIsOfferedAndEveryOneOfferedIsUsed) {
  Browsing spinax(spinax::ProgramFeatures());
  EXPECT_EQ(spinax.s->seam().HooksNotOffered(), std::vector<std::string>{});
  EXPECT_EQ(spinax.s->seam().HooksNotUsed(), std::vector<std::string>{});
  Browsing with_probe(ProbeProgramFeatures());
  EXPECT_EQ(with_probe.s->seam().HooksNotUsed(), std::vector<std::string>{"probe.presses"});
}

TEST(Seam, AHookOfAnotherSignatureAnOfferMadeTwiceAndAScreenDeclaredTwiceAreRefused) {
  Browsing b(spinax::ProgramFeatures());
  ui::Seam& seam = b.s->seam();
  EXPECT_THROW(seam.Use<int()>("dictionary.available"), std::logic_error);
  EXPECT_THROW(seam.Offer<bool()>("dictionary.available", [] { return true; }), std::logic_error);
  EXPECT_THROW(seam.DeclareScreen({.screen = base::Screen::kBrowse}), std::logic_error);
  EXPECT_TRUE(seam.Use<bool()>("dictionary.available"));  // the offer made first stays
}

TEST(Seam, EachScreenOfSpinaxShowsTheKeyBarItsFeatureDeclares) {
  Browsing b(spinax::ProgramFeatures());
  const int objects = b.MapObjects() ? 1 : 0;
  const int dictionary = b.Dictionary() ? 1 : 0;
  struct Case {
    base::Screen screen;
    ui::KeyBarRow row;
  } cases[] = {
      {base::Screen::kBrowse, {0, 7 + objects, true, false}},
      {search::screen::kSearchForm, {2, 1 + dictionary, false, false}},
      {notes::screen::kPlantInformation, {7, 3, true, false}},
      {edit::screen::kRecordForm, {1, 7 + objects, true, dictionary == 0}},
      {edit::screen::kRecordFormMapLine, {1, 7 + objects, true, dictionary == 0}},
      {dictionary::screen::kDictionaryQuestion, {2, 2, false, false}},
      {notes::screen::kNotes, {6, 4, true, false}},
      {dictionary::screen::kDictionaryWindow, {8, 4 - dictionary, false, false}},
      {dictionary::screen::kSynonymLine, {9, 2, false, false}},
      {base::Screen::kNewRecordEntry, {10, 3, false, false}},
      {exchange::screen::kDataExchange, {4, 4, false, false}},
      {exchange::screen::kExportFileName, {4, 4, false, false}},
      {lists::screen::kListScreen, {5, 8, false, false, true}},
      {bloom::screen::kFloweringChart, {5, 2, false, false}},
      {edit::screen::kFilterForm, {3, 3 + objects, false, false}},
      // Every other screen: F1 alone, under the browse screen's labels.
      {base::Screen::kConfirmDelete, {}},
      {base::Screen::kPrinting, {}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(b.s->ui.screens().KeyBarOf(k.screen), k.row) << base::ScreenNumber(k.screen);
    ASSERT_NE(b.s->ui.screens().Find(k.screen), nullptr) << base::ScreenNumber(k.screen);
  }
  // Every screen up to the last help page is declared, with its own page.
  for (int n = 0; n < base::text_layout::kAllHelpEntries; ++n) {
    const auto screen = static_cast<base::Screen>(n);
    EXPECT_NE(b.s->ui.screens().Find(screen), nullptr) << n;
    EXPECT_EQ(b.s->ui.screens().HelpPageOf(screen), n);
  }
  EXPECT_TRUE(b.s->ui.screens().Find(edit::screen::kRecordForm)->copies_collection_alone);
  EXPECT_TRUE(b.s->ui.screens().Find(base::Screen::kPrinting)->help_names_printer);
}

}  // namespace
}  // namespace spx::testing
