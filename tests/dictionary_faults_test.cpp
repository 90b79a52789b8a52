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
std::string Read(const Installation& inst, Snapshot* out) {
  const std::string names = inst.drive_c().Read("SPINDEX/spinax.DCT");
  const std::string control = inst.drive_c().Read("SPINDEX/spinax.CTL");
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

struct Scenario {
  const char* what;
  std::vector<const char*> names;
  std::vector<std::pair<const char*, const char*>> synonyms;
  std::string keys;
};

TEST(DictionaryFaults, KilledOrFailedAtAnyFileChangeTheTwoFilesStayInStep) {
  const Scenario scenarios[] = {
      // A missing name with its genus, for Mammillaria bombycina (plant 0).
      {"adding a name", {"Parodia", "Parodia ottonis"}, {}, "Enter\nF2\nF6\ntext j\nEnter\nEnter\nEnter\n"},
      // A synonym of Notocactus ottonis (plant 23) unlinked and deleted.
      {"deleting a synonym",
       {"Malacocarpus ottonis", "Notocactus ottonis", "Parodia", "Parodia ottonis"},
       {{"Malacocarpus ottonis", "Parodia ottonis"}, {"Notocactus ottonis", "Parodia ottonis"}},
       "Enter\nDown*23\nF2\nF6\nUp\nF2\nF2\ntext j\nEnter\nEnter\n"},
  };
  int tried = 0;
  for (const Scenario& s : scenarios) {
    Snapshot before, after;
    long changes = 0;
    {
      Installation inst;
      WriteDictionary(inst, s.names, s.synonyms);
      ASSERT_EQ(Read(inst, &before), "");
      const std::string log = inst.drive_c().path() + "/changes.txt";
      const RunResult r = inst.Run("spinax.EXE", {}, s.keys, FaultEnv(inst, 0, log, "kill"));
      ASSERT_EQ(r.exit_code, 99) << s.what << r.err;
      ASSERT_EQ(Read(inst, &after), "");
      ASSERT_NE(before, after) << s.what;
      changes = CountLines(log);
      ASSERT_GT(changes, 6) << s.what;
    }
    for (const std::string action : {"kill", "eio", "enospc"}) {
      for (long at = 1; at <= changes; ++at) {
        Installation inst;
        WriteDictionary(inst, s.names, s.synonyms);
        const std::string log = inst.drive_c().path() + "/changes.txt";
        const RunResult faulty = inst.Run("spinax.EXE", {}, s.keys, FaultEnv(inst, at, log, action));
        if (action != "kill") {
          EXPECT_EQ(faulty.exit_code, 99) << s.what << " " << action << " at " << at << faulty.err;
        }
        // The next start finishes or drops a half-made pair.
        const RunResult next = inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
        EXPECT_EQ(next.exit_code, 0) << s.what << " " << action << " at " << at << next.err;
        Snapshot now;
        const std::string sound = Read(inst, &now);
        EXPECT_EQ(sound, "") << s.what << ", " << action << " at change " << at;
        if (sound.empty()) {
          EXPECT_EQ(Between(now, before, after), "") << s.what << ", " << action << " at change " << at;
        }
        for (const char* left : {"SPINDEX/SPINAX.$DC", "SPINDEX/spinax.dc1", "SPINDEX/spinax.ct1"})
          EXPECT_FALSE(inst.drive_c().Exists(left)) << left << " after " << s.what << ", " << action << " at " << at;
        ++tried;
      }
    }
  }
  std::printf("[ dictionary ] %d kill and fault points tried\n", tried);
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
  const char* what;
  std::string keys;    // the whole run; it ends in the record editor (exit 99)
  std::string before;  // the same without the change
  std::vector<Step> steps;
  // After a failed step the later keys change the dictionary on their own
  // (from a state the steps do not pass through).
  bool keys_go_on;
};

TEST(DictionaryFaults, ALineEditedOrAPromotionKilledOrFailedAtEachOfItsChangesLeavesTheStateOfOneOfItsSteps) {
  // Notocactus ottonis (plant 23) is a synonym of Parodia ottonis, as is
  // Malacocarpus ottonis, the line above the plant's own; Echinocactus
  // ottonis has no group.
  const std::vector<const char*> names = {"Echinocactus ottonis", "Malacocarpus ottonis", "Notocactus ottonis",
                                          "Parodia", "Parodia ottonis"};
  const std::vector<std::pair<const char*, const char*>> synonyms = {{"Malacocarpus ottonis", "Parodia ottonis"},
                                                                     {"Notocactus ottonis", "Parodia ottonis"}};
  const std::string open = "Enter\nDown*23\nF2\nF6\nUp\n";
  const Rewrite rewrites[] = {
      // The line's name unlinked, then the name typed in its place added
      // (yes to the question) linked to the group.
      {"a synonym line edited (F2) to a new name",
       open + "F2\nBackspace*20\ntext Parodia aureispina\nEnter\ntext j\nEnter\n", open + "Enter\n",
       {{Step::kUnlink, "Malacocarpus ottonis"}, {Step::kAsAfter, "Parodia aureispina"}}, false},
      // The line's name unlinked, then the name typed in its place linked.
      {"a synonym line edited (F2) to a name the dictionary has",
       open + "F2\nBackspace*20\ntext Echinocactus ottonis\nEnter\nEnter\n", open + "Enter\n",
       {{Step::kUnlink, "Malacocarpus ottonis"}, {Step::kAsAfter, "Echinocactus ottonis"}}, false},
      {"a synonym promoted (F3)", open + "F3\nEnter\n", open + "Enter\n", {{Step::kPromote, "Malacocarpus ottonis"}},
       false},
      // The group's new accepted name is the one a name typed on the free
      // line is linked to.
      {"a synonym promoted (F3), then a name linked to the group",
       open + "F3\nEnd\nF2\ntext Echinocactus ottonis\nEnter\nEnter\n", open + "Enter\n",
       {{Step::kPromote, "Malacocarpus ottonis"}, {Step::kAsAfter, "Echinocactus ottonis"}}, true},
  };
  int tried = 0;
  for (const Rewrite& w : rewrites) {
    // The run without the change and the whole run, without faults.
    Snapshot before, after;
    std::string old_dat, old_inf, new_dat, new_inf;
    ChangeRange op;
    size_t tones = 0;
    {
      Installation inst;
      WriteDictionary(inst, names, synonyms);
      const std::string log = inst.drive_c().path() + "/changes.txt";
      const RunResult r = inst.Run("spinax.EXE", {}, w.before, FaultEnv(inst, 0, log, "kill"));
      ASSERT_EQ(r.exit_code, 99) << w.what << r.err;
      ASSERT_EQ(Read(inst, &before), "");
      old_dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
      old_inf = inst.drive_c().Read("SPINDEX/spinax.INF");
      Installation whole;
      WriteDictionary(whole, names, synonyms);
      const std::string whole_log = whole.drive_c().path() + "/changes.txt";
      const RunResult all = whole.Run("spinax.EXE", {}, w.keys, FaultEnv(whole, 0, whole_log, "kill"));
      ASSERT_EQ(all.exit_code, 99) << w.what << all.err;
      tones = ErrorTones(all);
      ASSERT_EQ(Read(whole, &after), "");
      new_dat = whole.drive_c().Read("SPINDEX/spinax.DAT");
      new_inf = whole.drive_c().Read("SPINDEX/spinax.INF");
      op = OperationChanges(Changes(log, inst.dir()), Changes(whole_log, whole.dir()));
    }
    const std::vector<Snapshot> states = StatesOf(before, after, w.steps);
    ASSERT_EQ(states.back(), after) << w.what << ": the steps do not end where the program does";
    ASSERT_NE(new_dat, old_dat) << w.what;  // the plant takes the data of the group's accepted name
    ASSERT_GT(op.last, op.first + 3) << w.what;
    std::printf("[ dictionary ] %s: file changes %zu to %zu\n", w.what, op.first, op.last);
    std::fflush(stdout);  // not again in each forked run
    for (const std::string action : {"kill", "eio", "enospc"}) {
      for (size_t at = op.first; at <= op.last; ++at) {
        const std::string where = std::string(w.what) + ", " + action + " at change " + std::to_string(at);
        Installation inst;
        WriteDictionary(inst, names, synonyms);
        const std::string log = inst.drive_c().path() + "/changes.txt";
        const RunResult faulty = inst.Run("spinax.EXE", {}, w.keys, FaultEnv(inst, static_cast<long>(at), log, action));
        ++tried;
        if (action == "kill") {
          EXPECT_NE(faulty.exit_code, 99) << where;
        } else {
          EXPECT_EQ(faulty.exit_code, 99) << where << faulty.err;
        }
        const std::string dat = inst.drive_c().Read("SPINDEX/spinax.DAT");
        const std::string inf = inst.drive_c().Read("SPINDEX/spinax.INF");
        // The next start finishes a marked pair and takes the rest as it is.
        const RunResult next = inst.Run("spinax.EXE", {}, "Enter\nEsc\ntext j\n");
        EXPECT_EQ(next.exit_code, 0) << where << next.err;
        Snapshot now;
        const std::string sound = Read(inst, &now);
        EXPECT_EQ(sound, "") << where;
        for (const char* left : {"SPINDEX/SPINAX.$DC", "SPINDEX/spinax.dc1", "SPINDEX/spinax.ct1"})
          EXPECT_FALSE(inst.drive_c().Exists(left)) << left << " after " << where;
        const bool on_the_way = std::find(states.begin(), states.end(), now) != states.end();
        if (sound.empty()) {
          if (action == "kill" || !w.keys_go_on) {
            EXPECT_TRUE(on_the_way) << where << ": the dictionary is in no state of the change's steps";
          } else {
            EXPECT_EQ(Between(now, before, after, false), "") << where;
          }
        }
        // The plant's record and notes are written whole, each in place.
        EXPECT_TRUE(dat == old_dat || dat == new_dat || (w.keys_go_on && action != "kill"))
            << where << ": the collection is neither the old nor the new one";
        EXPECT_TRUE(inf == old_inf || inf == new_inf || (w.keys_go_on && action != "kill"))
            << where << ": the notes are neither the old nor the new ones";
        const auto others = [](const std::string& bytes, size_t size, size_t own) {
          std::vector<std::string> r = Records(bytes, size);
          if (own < r.size()) r.erase(r.begin() + static_cast<long>(own));
          return r;
        };
        // Every other plant keeps its record and its notes.
        const size_t plant = 23, notes = NumberOf(Records(old_dat, store::PlantRecord::kSize)[plant]) - 1u;
        EXPECT_EQ(others(dat, store::PlantRecord::kSize, plant), others(old_dat, store::PlantRecord::kSize, plant))
            << where;
        EXPECT_EQ(others(inf, store::InfoRecord::kSize, notes), others(old_inf, store::InfoRecord::kSize, notes))
            << where;
        // The start kept the collection and the notes and opens the dictionary.
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.DAT"), dat) << where;
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.INF"), inf) << where;
        EXPECT_EQ(inst.drive_c().Read("SPINDEX/spinax.IDX"), PlantsBitmap(dat)) << where;
        EXPECT_TRUE(Opens(inst)) << where;
        if (action != "kill" && (now != after || dat != new_dat || inf != new_inf)) {
          EXPECT_GT(ErrorTones(faulty), tones) << where << ": the failure was not shown";
        }
      }
    }
  }
  std::printf("[ dictionary ] %d kill and fault points of the window's changes tried\n", tried);
}

}  // namespace
}  // namespace spx::testing
