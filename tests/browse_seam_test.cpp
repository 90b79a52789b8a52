// The seam the features plug into: the browse screen's key table, and what
// a feature asks of the browse screen by what it returns.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/keys.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace key = base::key;
using platform::InputEvent;

// A feature that remembers the keys it was given, may paint over the map
// and answers as it is told.
class Probe : public ui::Feature {
 public:
  Probe(ui::Graphics& g, ui::AfterFeature answer, bool covers_map = false)
      : g_(g), answer_(answer), covers_map_(covers_map) {}
  ui::AfterFeature OnBrowseKey(uint8_t k) override {
    keys.push_back(k);
    if (covers_map_) {
      g_.SetFillStyle(1, ui::colour::kBlack);
      g_.Bar(0, 0, 539, 379);
    }
    return answer_;
  }
  std::vector<uint8_t> keys;

 private:
  ui::Graphics& g_;
  ui::AfterFeature answer_;
  bool covers_map_;
};

// SPINAX started on the sample installation, on the browse screen.
struct Browsing {
  Browsing() : m(platform::Environment{{"SPINAX_DRIVE_C", inst.drive_c().path()}}) {
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    m.Feed(InputEvent{InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    s->ShowBrowseFrame();
  }
  ~Browsing() { m.RunExitChain(); }
  // One key on the browse screen and the frame after it.
  void Press(uint8_t ch, uint8_t scan) {
    m.Feed(InputEvent{InputEvent::Kind::kKey, {ch, scan}});
    s->BrowseKey();
    s->ShowBrowseFrame();
  }
  size_t Refusals() const {
    size_t n = 0;
    for (const auto& t : m.tones()) n += t.frequency_hz == 1000 && t.duration_ms == 50;
    return n;
  }
  Installation inst;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
};

constexpr uint8_t kF2Scan = 60, kF9Scan = 67;

TEST(BrowseSeam, TheProgramPutsItsFeaturesOnTheirKeys) {
  Browsing b;
  // The search takes F6, Space and the keys that start a quick find.
  for (uint8_t k : {key::kF6, key::kSpace, uint8_t{'#'}, uint8_t{'7'}, uint8_t{'M'}, uint8_t{'m'}})
    EXPECT_NE(b.s->FeatureFor(k), nullptr) << int(k);
  // F2 is the record editor's, F3 the data exchange's, F4 the list screen's,
  // F5 the shell's, F8 the map objects', Enter the picture viewer's.
  for (uint8_t k : {key::kF2, key::kF3, key::kF4, key::kF5, key::kF8, key::kEnter})
    EXPECT_NE(b.s->FeatureFor(k), nullptr) << int(k);
  // Keys of none are refused.
  EXPECT_EQ(b.s->FeatureFor(key::kF9), nullptr);
}

TEST(BrowseSeam, AddingAFeatureIsOneCallAndItGetsItsKey) {
  Browsing b;
  b.Press(0, kF9Scan);
  EXPECT_EQ(b.Refusals(), 1u);
  auto& probe = b.s->AddFeature(std::make_unique<Probe>(b.s->g, ui::AfterFeature::kShowRecord),
                                {key::kF9});
  b.Press(0, kF9Scan);
  EXPECT_EQ(probe.keys, std::vector<uint8_t>{key::kF9});
  EXPECT_EQ(b.Refusals(), 1u);
}

TEST(BrowseSeam, AFeatureAsksForTheInformationWindowByWhatItReturns) {
  Browsing b;
  auto& editor = b.s->AddFeature(std::make_unique<Probe>(b.s->g, ui::AfterFeature::kThenInformation),
                                 {key::kF2});
  auto& information = b.s->AddFeature(std::make_unique<Probe>(b.s->g, ui::AfterFeature::kShowRecord),
                                      {key::kF7});
  b.Press(0, kF2Scan);
  EXPECT_EQ(editor.keys, std::vector<uint8_t>{key::kF2});
  EXPECT_TRUE(information.keys.empty());
  // The plant is shown once, then F7 comes without a key being read (the
  // script is empty: a wait would end the run).
  b.s->BrowseKey();
  EXPECT_EQ(information.keys, std::vector<uint8_t>{key::kF7});
}

TEST(BrowseSeam, AKeyAFeatureHandsOverIsTakenAsTypedThenTheInformationWindow) {
  Browsing b;
  auto& notes = b.s->AddFeature(std::make_unique<Probe>(b.s->g, ui::AfterFeature::HandOver(key::kF9)),
                                {key::kF2});
  auto& handed = b.s->AddFeature(std::make_unique<Probe>(b.s->g, ui::AfterFeature::kShowRecord),
                                 {key::kF9});
  auto& information = b.s->AddFeature(std::make_unique<Probe>(b.s->g, ui::AfterFeature::kShowRecord),
                                      {key::kF7});
  b.Press(0, kF2Scan);
  EXPECT_EQ(notes.keys, std::vector<uint8_t>{key::kF2});
  // The key handed over went to its feature without a key being read.
  EXPECT_EQ(handed.keys, std::vector<uint8_t>{key::kF9});
  EXPECT_TRUE(information.keys.empty());
  b.s->BrowseKey();
  EXPECT_EQ(information.keys, std::vector<uint8_t>{key::kF7});
}

TEST(BrowseSeam, AFeatureThatCoveredTheMapHasTheCardDrawnAnew) {
  struct Case {
    ui::AfterFeature answer;
    bool map_back;
  } cases[] = {{ui::AfterFeature::kRedrawMap, true}, {ui::AfterFeature::kShowRecord, false}};
  for (const Case& k : cases) {
    Browsing b;
    const auto before = b.m.vga.pixels;
    b.s->AddFeature(std::make_unique<Probe>(b.s->g, k.answer, true), {key::kF2});
    b.Press(0, kF2Scan);
    bool same = true;
    for (size_t y = 0; y < 380 && same; ++y)
      for (size_t x = 0; x < 540 && same; ++x) same = b.m.vga.pixels[y * 640 + x] == before[y * 640 + x];
    EXPECT_EQ(same, k.map_back) << static_cast<int>(k.answer.then());
  }
}

}  // namespace
}  // namespace spx::testing
