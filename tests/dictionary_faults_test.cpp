// Names added to and removed from the species dictionary by the real
// program, killed and failed with an I/O error or a full disk at every file
// change of the run: afterwards, once the program has started on the files
// again, the name file and the control file are in step, hold every name
// of before or after with its own data, and every link names an accepted
// name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "store/dictionary.h"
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
  uint8_t family = 1;
  for (const char* text : names) {
    std::string name, spec;
    store::SplitDisplayName(text, &name, &spec);
    ASSERT_FALSE(d.LookupName(name, spec)) << text;
    bool full = false;
    ASSERT_EQ(d.InsertName(store::ControlRecord{'S', 'B', 'C', 2, 3, family++, 0}, &full), io::kOk) << text;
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

// Every name of the state is one of before or after, with that one's data;
// every name both have is there.
std::string Between(const Snapshot& now, const Snapshot& before, const Snapshot& after) {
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
    if (!link_before && !link_after && !held.accepted.empty()) return "the name " + name + " is linked elsewhere";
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

}  // namespace
}  // namespace spx::testing
