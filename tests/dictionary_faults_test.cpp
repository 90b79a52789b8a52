// Names added to and removed from the species dictionary by the real
// program, killed and failed with an I/O error or a full disk at every file
// change of the run: afterwards, once the program has started on the files
// again, the name file and the control file are in step, hold every name
// of before or after with its own data, and every link names an accepted
// name. A synonym line edited and a promotion, killed and failed at every
// file change they make, leave the dictionary as it was before or after
// one of their own steps, and the plant its old record and notes or its
// new ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "store/dictionary.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "tests/support/faults.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

namespace io = platform::io;

void WriteDictionary(const Installation& inst, const std::vector<const char*>& names,
                     const std::vector<std::pair<const char*, const char*>>& synonyms) {
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
  ASSERT_EQ(fs.WriteWholeFile("spinax.DCT", {}), io::kOk);
  ASSERT_EQ(fs.WriteWholeFile("spinax.CTL", {}), io::kOk);
  store::Dictionary d(fs);
  // Each name its own place and family, so that a plant tells whose data it took.
  uint8_t family = 1;
  for (const char* text : names) {
    std::string name, spec;
    store::SplitDisplayName(text, &name, &spec);
    ASSERT_FALSE(d.LookupName(name, spec)) << text;
    bool full = false;
    const auto column = static_cast<uint8_t>(family + 1);
    const store::ControlRecord data{'S', 'B', 'C', column, static_cast<uint8_t>(column + 1), family, 0};
    ASSERT_EQ(d.InsertName(data, &full), io::kOk) << text;
    ++family;
    d.BuildLetterTables();
  }
  for (const auto& [synonym, accepted] : synonyms) {
    std::string name, spec;
    store::SplitDisplayName(accepted, &name, &spec);
    ASSERT_TRUE(d.LookupName(name, spec));
    store::SynonymList list;
    ASSERT_EQ(d.ListSynonymGroup(&list), io::kOk);
    bool found = false;
    ASSERT_EQ(d.LinkName(synonym, false, &found), io::kOk);
  }
}

// Whether the program takes the pair as its dictionary.
bool Opens(const Installation& inst) {
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", inst.drive_c().path()}}};
  return fs.ChDir("C:\\SPINDEX") == io::kOk && store::Dictionary(fs).Available();
}

// A name's data (map, place, family) and the accepted name it links to.
struct Held {
  std::string data, accepted;
  bool operator==(const Held&) const = default;
};
using Snapshot = std::map<std::string, Held>;

// Reads the pair as bytes; "" and the snapshot when it is sound.
std::string ReadPair(const std::string& names, const std::string& control, Snapshot* out) {
  std::vector<std::string> keys;
  std::string previous;
  for (size_t i = 0; i < names.size();) {
    const size_t count = static_cast<uint8_t>(names[i++]);
    std::string rest;
    while (i < names.size() && static_cast<uint8_t>(names[i]) >= 48) rest += names[i++];
    if (count > previous.size()) return "an entry shares more than its predecessor has";
    previous = previous.substr(0, count) + rest;
    if (!keys.empty() && base::CompareNoCase(keys.back(), previous) != base::kLess) return "the names are out of order";
    keys.push_back(previous);
  }
  if (control.size() != keys.size() * 8) return "the control file is out of step with the names";
  out->clear();
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto link = static_cast<size_t>(static_cast<uint8_t>(control[i * 8 + 6]) |
                                          static_cast<uint8_t>(control[i * 8 + 7]) << 8);
    Held h{control.substr(i * 8, 6), ""};
    if (link != 0) {
      if (link > keys.size()) return "a link points past the last name";
      if (control[(link - 1) * 8 + 6] != 0 || control[(link - 1) * 8 + 7] != 0) return "a link points at a synonym";
      h.accepted = store::DisplayForm(keys[link - 1]);
    }
    (*out)[store::DisplayForm(keys[i])] = h;
  }
  return "";
}

std::string Read(const Installation& inst, Snapshot* out) {
  return ReadPair(inst.drive_c().Read("SPINDEX/spinax.DCT"), inst.drive_c().Read("SPINDEX/spinax.CTL"), out);
}

// Every name of the state is one of before or after, with that one's data
// (and, with `links`, its link); every name both have is there.
std::string Between(const Snapshot& now, const Snapshot& before, const Snapshot& after, bool links = true) {
  for (const auto& [name, held] : before)
    if (after.count(name) && !now.count(name)) return "the name " + name + " was lost";
  for (const auto& [name, held] : now) {
    const auto b = before.find(name), a = after.find(name);
    if (b == before.end() && a == after.end()) return "the name " + name + " came from nowhere";
    const bool as_before = b != before.end() && b->second.data == held.data;
    const bool as_after = a != after.end() && a->second.data == held.data;
    if (!as_before && !as_after) return "the name " + name + " has another's data";
    const bool link_before = b != before.end() && b->second.accepted == held.accepted;
    const bool link_after = a != after.end() && a->second.accepted == held.accepted;
    if (links && !link_before && !link_after && !held.accepted.empty())
      return "the name " + name + " is linked elsewhere";
  }
  return "";
}

// The names of a reference's pair ("old" or "new"), as Read gives them.
Snapshot SnapshotOf(const Reference& ref, const std::string& which) {
  Snapshot snap;
  EXPECT_EQ(ReadPair(ref.Get(which + ".dct"), ref.Get(which + ".ctl"), &snap), "") << which;
  return snap;
}

struct Scenario {
  std::vector<const char*> names;
  std::vector<std::pair<const char*, const char*>> synonyms;
  std::string keys;
};

const char* const kLeftOver[] = {"SPINDEX/SPINAX.$DC", "SPINDEX/spinax.dc1", "SPINDEX/spinax.ct1"};

// Names added or removed at any file change of the run: afterwards the two
// files are in step, and hold every name of before or after.
FaultSweep Change(const std::string& name, size_t cases, const Scenario& sc) {
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.prepare = [sc](const Installation& inst) { WriteDictionary(inst, sc.names, sc.synonyms); };
  s.run = [sc](const Installation& inst, const Env& env) { return inst.Run("spinax.EXE", {}, sc.keys, env); };
  s.measure = [prepare = s.prepare, run = s.run](Reference& ref) {
    Installation inst;
    prepare(inst);
    Snapshot before, after;
    ASSERT_EQ(Read(inst, &before), "");
    ref.Set("old.dct", inst.drive_c().Read("SPINDEX/spinax.DCT"));
    ref.Set("old.ctl", inst.drive_c().Read("SPINDEX/spinax.CTL"));
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = run(inst, CountingEnv(inst, log));
    ASSERT_EQ(r.exit_code, 99) << r.err;
    ASSERT_EQ(Read(inst, &after), "");
    ASSERT_NE(before, after);
    ASSERT_GT(CountLines(log), 6);
    // The pair and its mark reach the medium before they take their names.
    for (const char* file : {"spinax.DCT", "spinax.CTL", "SPINAX.$DC"})
      EXPECT_GE(ExpectDurableReplacements(log, inst.Path(file)), 1u) << file;
    ref.Set("new.dct", inst.drive_c().Read("SPINDEX/spinax.DCT"));
    ref.Set("new.ctl", inst.drive_c().Read("SPINDEX/spinax.CTL"));
    ref.SetPoints(Range(1, CountLines(log)));
    ref.SetLog(log, inst.dir());
  };
  s.check = [](const FaultRun& f) {
    if (!f.killed()) {
      EXPECT_EQ(f.result.exit_code, 99) << f.result.err;
    }
    // The next start finishes or drops a half-made pair.
    const RunResult next = f.inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
    EXPECT_EQ(next.exit_code, 0) << next.err;
    Snapshot now;
    const std::string sound = Read(f.inst, &now);
    EXPECT_EQ(sound, "");
    if (sound.empty()) {
      EXPECT_EQ(Between(now, SnapshotOf(f.ref, "old"), SnapshotOf(f.ref, "new")), "");
    }
    for (const char* left : kLeftOver) EXPECT_FALSE(f.inst.drive_c().Exists(left)) << left;
  };
  return s;
}

// One step of a change in the dictionary window, as it leaves the names.
struct Step {
  enum Kind { kUnlink, kPromote, kAsAfter } kind;
  const char* name;
};

// The state after each step, from before to after.
std::vector<Snapshot> StatesOf(const Snapshot& before, const Snapshot& after, const std::vector<Step>& steps) {
  std::vector<Snapshot> states{before};
  for (const Step& step : steps) {
    Snapshot s = states.back();
    switch (step.kind) {
      case Step::kUnlink:
        s[step.name].accepted.clear();
        break;
      case Step::kPromote: {
        // The group's accepted name and its synonyms now name the promoted one.
        const std::string accepted = s[step.name].accepted;
        for (auto& [name, held] : s)
          if (name == accepted || (!accepted.empty() && held.accepted == accepted)) held.accepted = step.name;
        s[step.name].accepted.clear();
        break;
      }
      case Step::kAsAfter:
        s[step.name] = after.at(step.name);  // a name added or linked, as it ends
        break;
    }
    states.push_back(s);
  }
  return states;
}

struct Rewrite {
  std::string keys;    // the whole run; it ends in the record editor (exit 99)
  std::string before;  // the same without the change
  std::vector<Step> steps;
  // After a failed step the later keys change the dictionary on their own
  // (from a state the steps do not pass through).
  bool keys_go_on;
};

// Notocactus ottonis (plant 23) is a synonym of Parodia ottonis, as is
// Malacocarpus ottonis, the line above the plant's own; Echinocactus
// ottonis has no group.
const std::vector<const char*> kNames = {"Echinocactus ottonis", "Malacocarpus ottonis", "Notocactus ottonis",
                                         "Parodia", "Parodia ottonis"};
const std::vector<std::pair<const char*, const char*>> kSynonyms = {{"Malacocarpus ottonis", "Parodia ottonis"},
                                                                    {"Notocactus ottonis", "Parodia ottonis"}};

// A change in the dictionary window killed or failed at each of its own
// file changes: the dictionary in the state before or after one of its
// steps, the plant with its old record and notes or its new ones.
FaultSweep WindowChange(const std::string& name, size_t cases, const Rewrite& w) {
  FaultSweep s;
  s.name = name;
  s.cases = EveryMode(cases);
  s.prepare = [](const Installation& inst) { WriteDictionary(inst, kNames, kSynonyms); };
  s.run = [w](const Installation& inst, const Env& env) { return inst.Run("spinax.EXE", {}, w.keys, env); };
  s.measure = [w, prepare = s.prepare](Reference& ref) {
    // The run without the change and the whole run, without faults.
    Installation inst;
    prepare(inst);
    const std::string log = inst.drive_c().path() + "/changes.txt";
    const RunResult r = inst.Run("spinax.EXE", {}, w.before, CountingEnv(inst, log));
    ASSERT_EQ(r.exit_code, 99) << r.err;
    Snapshot before, after;
    ASSERT_EQ(Read(inst, &before), "");
    ref.Set("old.dct", inst.drive_c().Read("SPINDEX/spinax.DCT"));
    ref.Set("old.ctl", inst.drive_c().Read("SPINDEX/spinax.CTL"));
    ref.Set("old.dat", inst.drive_c().Read("SPINDEX/spinax.DAT"));
    ref.Set("old.inf", inst.drive_c().Read("SPINDEX/spinax.INF"));
    Installation whole;
    prepare(whole);
    const std::string whole_log = whole.drive_c().path() + "/changes.txt";
    const RunResult all = whole.Run("spinax.EXE", {}, w.keys, CountingEnv(whole, whole_log));
    ASSERT_EQ(all.exit_code, 99) << all.err;
    ASSERT_EQ(Read(whole, &after), "");
    ref.Set("new.dct", whole.drive_c().Read("SPINDEX/spinax.DCT"));
    ref.Set("new.ctl", whole.drive_c().Read("SPINDEX/spinax.CTL"));
    ref.Set("new.dat", whole.drive_c().Read("SPINDEX/spinax.DAT"));
    ref.Set("new.inf", whole.drive_c().Read("SPINDEX/spinax.INF"));
    ref.SetNumber("tones", static_cast<long>(ErrorTones(all)));
    ASSERT_EQ(StatesOf(before, after, w.steps).back(), after) << "the steps do not end where the program does";
    // The plant takes the data of the group's accepted name.
    ASSERT_NE(ref.Get("new.dat"), ref.Get("old.dat"));
    const ChangeRange op = OperationChanges(Changes(log, inst.dir()), Changes(whole_log, whole.dir()));
    ASSERT_GT(op.last, op.first + 3);
    // A promotion rewrites the control file alone; a new name, the pair.
    EXPECT_GE(ExpectDurableReplacements(whole_log, whole.Path("spinax.CTL")), 1u);
    for (const char* file : {"spinax.DCT", "SPINAX.$DC"}) (void)ExpectDurableReplacements(whole_log, whole.Path(file));
    ref.SetPoints(Range(static_cast<long>(op.first), static_cast<long>(op.last)));
    ref.SetLog(whole_log, whole.dir());
  };
  s.check = [w](const FaultRun& f) {
    const Snapshot before = SnapshotOf(f.ref, "old"), after = SnapshotOf(f.ref, "new");
    const std::vector<Snapshot> states = StatesOf(before, after, w.steps);
    const std::string &old_dat = f.ref.Get("old.dat"), &new_dat = f.ref.Get("new.dat");
    const std::string &old_inf = f.ref.Get("old.inf"), &new_inf = f.ref.Get("new.inf");
    const RunResult& faulty = f.result;
    if (f.killed()) {
      EXPECT_NE(faulty.exit_code, 99);
    } else {
      EXPECT_EQ(faulty.exit_code, 99) << faulty.err;
    }
    const std::string dat = f.inst.drive_c().Read("SPINDEX/spinax.DAT");
    const std::string inf = f.inst.drive_c().Read("SPINDEX/spinax.INF");
    // The next start finishes a marked pair and takes the rest as it is.
    const RunResult next = f.inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
    EXPECT_EQ(next.exit_code, 0) << next.err;
    Snapshot now;
    const std::string sound = Read(f.inst, &now);
    EXPECT_EQ(sound, "");
    for (const char* left : kLeftOver) EXPECT_FALSE(f.inst.drive_c().Exists(left)) << left;
    const bool on_the_way = std::find(states.begin(), states.end(), now) != states.end();
    if (sound.empty()) {
      if (f.killed() || !w.keys_go_on) {
        EXPECT_TRUE(on_the_way) << "the dictionary is in no state of the change's steps";
      } else {
        EXPECT_EQ(Between(now, before, after, false), "");
      }
    }
    // The plant's record and notes are written whole, each in place.
    if (!w.keys_go_on || f.killed()) {
      ExpectOldOrNewCollection(dat, old_dat, new_dat);
      ExpectOldOrNew("SPINAX.INF", inf, old_inf, new_inf);
    }
    const auto others = [](const std::string& bytes, size_t size, size_t own) {
      std::vector<std::string> r = Records(bytes, size);
      if (own < r.size()) r.erase(r.begin() + static_cast<long>(own));
      return r;
    };
    // Every other plant keeps its record and its notes.
    const size_t plant = 23, notes = NumberOf(Records(old_dat, store::PlantRecord::kSize)[plant]) - 1u;
    EXPECT_EQ(others(dat, store::PlantRecord::kSize, plant), others(old_dat, store::PlantRecord::kSize, plant));
    EXPECT_EQ(others(inf, store::InfoRecord::kSize, notes), others(old_inf, store::InfoRecord::kSize, notes));
    // The start kept the collection and the notes and opens the dictionary.
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.DAT"), dat);
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.INF"), inf);
    EXPECT_EQ(f.inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(dat));
    EXPECT_TRUE(Opens(f.inst));
    if (!f.killed() && (now != after || dat != new_dat || inf != new_inf)) {
      EXPECT_GT(ErrorTones(faulty), static_cast<size_t>(f.ref.Number("tones"))) << "the failure was not shown";
    }
  };
  return s;
}

const std::string kOpen = "Enter\nDown*23\nF2\nF6\nUp\n";

const std::vector<FaultSweep>& Sweeps() {
  static const std::vector<FaultSweep> sweeps = {
      // A missing name with its genus, for Mammillaria bombycina (plant 0).
      Change("adding_a_name", 38, {{"Parodia", "Parodia ottonis"}, {}, "Enter\nF2\nF6\ntext j\nEnter\nEnter\nEnter\n"}),
      // A synonym of Notocactus ottonis (plant 23) unlinked and deleted.
      Change("deleting_a_synonym", 30,
             {{"Malacocarpus ottonis", "Notocactus ottonis", "Parodia", "Parodia ottonis"},
              {{"Malacocarpus ottonis", "Parodia ottonis"}, {"Notocactus ottonis", "Parodia ottonis"}},
              "Enter\nDown*23\nF2\nF6\nUp\nF2\nF2\ntext j\nEnter\nEnter\n"}),
      // The line's name unlinked, then the name typed in its place added
      // (yes to the question) linked to the group.
      WindowChange("synonym_line_edited_F2_to_a_new_name", 23,
                   {kOpen + "F2\nBackspace*20\ntext Parodia aureispina\nEnter\ntext j\nEnter\n", kOpen + "Enter\n",
                    {{Step::kUnlink, "Malacocarpus ottonis"}, {Step::kAsAfter, "Parodia aureispina"}},
                    false}),
      // The line's name unlinked, then the name typed in its place linked.
      WindowChange("synonym_line_edited_F2_to_a_known_name", 12,
                   {kOpen + "F2\nBackspace*20\ntext Echinocactus ottonis\nEnter\nEnter\n", kOpen + "Enter\n",
                    {{Step::kUnlink, "Malacocarpus ottonis"}, {Step::kAsAfter, "Echinocactus ottonis"}},
                    false}),
      WindowChange("synonym_promoted_F3", 7,
                   {kOpen + "F3\nEnter\n", kOpen + "Enter\n", {{Step::kPromote, "Malacocarpus ottonis"}}, false}),
      // The group's new accepted name is the one a name typed on the free
      // line is linked to.
      WindowChange("synonym_promoted_F3_then_a_name_linked", 14,
                   {kOpen + "F3\nEnd\nF2\ntext Echinocactus ottonis\nEnter\nEnter\n", kOpen + "Enter\n",
                    {{Step::kPromote, "Malacocarpus ottonis"}, {Step::kAsAfter, "Echinocactus ottonis"}},
                    true}),
  };
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(DictionaryFaults, FaultPoint, ::testing::ValuesIn(FaultCases(Sweeps())), FaultCaseName);

}  // namespace
}  // namespace spx::testing
