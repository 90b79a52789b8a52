/*
 * Checks a dictionary of plant names kept as two parallel files, prefix-coded names and 8-byte
 * control records, by comparing file bytes, cursor fields and synonym groups with expected values.
 * An Installation gives a test its own temporary C: drive and wraps the usual sequence: a look-up
 * places the cursor, and the insertion, deletion or group listing after it works from that cursor,
 * not from a name. Links between names are ordinals, so adding or removing a name can change the
 * links stored for others. Later tests cover damaged pairs, a pair held in memory, a full name
 * file and an interrupted replacement of the files.
 */
#include "store/dictionary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace spx::store {
namespace {

using testing::Escaped;
using testing::TempDir;
namespace io = platform::io;

// Packs one control record into the 8 bytes it takes on disk, for tests that write a control file
// by hand. The four middle fields are fixed; callers vary map, family and link.
std::string Control(uint8_t map, uint8_t family, uint16_t link) {
  std::string r(8, '\0');
  ControlRecord{map, 'A', 'B', 1, 2, family, link}.Put(reinterpret_cast<uint8_t*>(r.data()));
  return r;
}

// An installation with a dictionary pair on C:.
struct Installation {
  // Declaration order matters here: fs needs dir.path() and dict is built on fs, so the members
  // are constructed in this order and destroyed in the reverse one.
  TempDir dir;
  // C: is mapped to the temporary directory, so dir.Write and dir.Read reach the same files that
  // the dictionary opens after the ChDir below.
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}}};
  Dictionary dict{fs};
  // The files must be in place before Available looks at them. Its result is dropped because the
  // default empty pair counts as no dictionary and can still take a first name.
  explicit Installation(const std::string& names = "", const std::string& control = "") {
    dir.Write(kNameFile, names);
    dir.Write(kControlFile, control);
    EXPECT_EQ(fs.ChDir("C:\\"), io::kOk);
    (void)dict.Available();
    dict.BuildLetterTables();
  }
  // Adds a name ("Genus species" or "Genus") with a family and a link.
  void Add(const std::string& text, uint8_t family = 1, uint16_t link = 0) {
    std::string name, spec;
    SplitDisplayName(text, &name, &spec);
    // More than a check for duplicates: InsertName is given no name, so the key and its place come
    // from the cursor this failed look-up leaves. A failing ASSERT returns from this helper, not
    // from the calling test.
    ASSERT_FALSE(dict.LookupName(name, spec)) << text;
    // Starts as true so that the check below proves InsertName cleared it.
    bool full = true;
    ASSERT_EQ(dict.InsertName(ControlRecord{'N', 'A', 'B', 1, 2, family, link}, &full), io::kOk) << text;
    ASSERT_FALSE(full);
  }
  bool Find(const std::string& text) {
    std::string name, spec;
    SplitDisplayName(text, &name, &spec);
    return dict.LookupName(name, spec);
  }
  void Remove(const std::string& text) {
    // DeleteName takes no argument and removes the name under the cursor, so the look-up has to
    // succeed first.
    ASSERT_TRUE(Find(text)) << text;
    ASSERT_EQ(dict.DeleteName(), io::kOk);
  }
  // Every name in file order, as shown.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    const std::string bytes = dir.Read(kNameFile);
    std::string previous;
    // An entry is a count of characters taken over from the previous key, then the rest of the
    // key. No length is stored: the rest ends at the first byte below 48, which is the next count.
    // That works because counts stop at 47, digits begin at 48 and raised punctuation lies above
    // 128. The casts keep raised bytes from comparing as negative where char is signed.
    for (size_t i = 0; i < bytes.size();) {
      const size_t count = static_cast<uint8_t>(bytes[i++]);
      std::string rest;
      while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) >= 48) rest += bytes[i++];
      // substr clips a count larger than the previous key, so damaged files can be walked too. In
      // the pair that begins with "Zz", the first Z is read as a count of 90 against an empty key.
      previous = previous.substr(0, count) + rest;
      out.push_back(DisplayForm(previous));
    }
    return out;
  }
  // The synonym group of a name as listed, without the empty slots.
  std::vector<std::string> Group(const std::string& text) {
    // The listing starts from the name under the cursor and leaves the ordinal of the group's
    // accepted name in cursor.accepted, which LinkName and PromoteName then work on. Some tests
    // call Group just for that effect.
    EXPECT_TRUE(Find(text)) << text;
    SynonymList list;
    EXPECT_EQ(dict.ListSynonymGroup(&list), io::kOk);
    std::vector<std::string> out;
    for (const std::string& s : list)
      if (!s.empty()) out.push_back(s);
    return out;
  }
  // Looks the name up afresh, so the cursor moves to it. A link is the one-based ordinal of the
  // accepted name; 0 marks a name that is itself accepted.
  uint16_t LinkOf(const std::string& text) {
    EXPECT_TRUE(Find(text)) << text;
    return dict.cursor.control.link;
  }
};

TEST(DictionaryKeys, PunctuationIsRaisedAndShownAgain) {
  // Raising adds 0x80: the full stop 0x2E becomes 0xAE, the space 0x20 becomes 0xA0 and the hyphen
  // 0x2D becomes 0xAD. Letters, the digit 1 and the separator are 48 or higher and stay as they
  // are.
  const std::string key = NameKey("Gymnocalycium", "sp. nov-1");
  EXPECT_EQ(Escaped(key), "Gymnocalycium_sp\\xAE\\xA0nov\\xAD1");
  EXPECT_EQ(DisplayForm(key), "Gymnocalycium sp. nov-1");
  // A genus alone ends with the separator; a key is at most 51 characters.
  EXPECT_EQ(NameKey("Mammillaria", ""), "Mammillaria_");
  // Uncut, this key would have 25 + 1 + 30 = 56 characters.
  EXPECT_EQ(NameKey(std::string(25, 'A'), std::string(30, 'b')).size(), 51u);
  // A control character becomes a space, never the start of an entry.
  EXPECT_EQ(Escaped(NameKey("Mammillaria", "a\x05" "b")), "Mammillaria_a\\xA0b");
  // An umlaut is no raised character and keeps its code.
  EXPECT_EQ(DisplayForm("M\x81ller_x"), "M\x81ller x");
}

TEST(DictionaryKeys, CodingAgainstThePreviousKey) {
  const struct {
    const char *previous, *key, *coded;
  } cases[] = {
      {"", "Mammillaria_", "\\x00Mammillaria_"},
      {"Mammillaria_", "Mammillaria_bombycina", "\\x0Cbombycina"},
      {"Mammillaria_bombycina", "Mammillaria_bocasana", "\\x0Ecasana"},
      {"Ab", "Abc", "\\x02c"},
      {"Abc", "Ab", "\\x00Ab"},  // two characters or fewer: always whole
      {"Zzz", "Abc", "\\x00Abc"},
  };
  // The first byte is the length of the common beginning. "Mammillaria_" gives 12, or 0x0C;
  // bombycina and bocasana also share "bo", which makes 14, or 0x0E.
  for (const auto& c : cases) EXPECT_EQ(Escaped(CodeEntry(c.previous, c.key)), c.coded) << c.key;
  // The shared part is at most 47 characters.
  const std::string a = std::string(50, 'A') + "x", b = std::string(50, 'A') + "y";
  // Fifty characters agree, but a count of 50 is the code of the digit 2 and would read as part of
  // a name. With the cap the entry keeps three more A's and the y.
  EXPECT_EQ(static_cast<int>(CodeEntry(a, b)[0]), 47);
  EXPECT_EQ(CodeEntry(a, b).substr(1), b.substr(47));
}

TEST(Dictionary, InsertionsInAnyOrderGiveTheBytesWorkedOutByHand) {
  Installation inst;
  for (const char* n : {"Mammillaria bombycina", "Astrophytum", "Mammillaria", "Astrophytum capricorne",
                        "Mammillaria sp. nov", "Astrophytum asterias"})
    inst.Add(n, 1);
  // The order is that of the names, not of the insertions. Each letter's first name has count 0
  // and needs no earlier key, so decoding can begin at the offset FirstOffset gives.
  EXPECT_EQ(Escaped(inst.dir.Read(kNameFile)),
            "\\x00Astrophytum_"
            "\\x0Casterias"
            "\\x0Ccapricorne"
            "\\x00Mammillaria_"
            "\\x0Cbombycina"
            "\\x0Csp\\xAE\\xA0nov");
  EXPECT_EQ(inst.dir.Read(kControlFile).size(), 6u * 8u);
  EXPECT_EQ(inst.dict.entry_count(), 6);
  EXPECT_TRUE(inst.dict.available());
  // These ordinals count from 1, which leaves 0 free to mean that no name starts with the letter,
  // as for B below.
  EXPECT_EQ(inst.dict.FirstOrdinal('A'), 1u);
  EXPECT_EQ(inst.dict.FirstOrdinal('M'), 4u);
  // The offset counts from 0: three entries, each a count byte plus 12, 8 and 10 characters, put
  // Mammillaria at byte 33.
  EXPECT_EQ(inst.dict.FirstOffset('M'), 1u + 12u + 1u + 8u + 1u + 10u);
  EXPECT_EQ(inst.dict.FirstOrdinal('B'), 0u);
  // The control record carries map, place, family and link in 8 bytes.
  EXPECT_EQ(Escaped(inst.dir.Read(kControlFile).substr(0, 8)), "NAB\\x01\\x02\\x01\\x00\\x00");
}

TEST(Dictionary, InsertingBeforeALettersFirstNameRecodesThatName) {
  Installation inst;
  inst.Add("Astrophytum");
  inst.Add("Mammillaria");
  inst.Add("Mammillaria elongata");
  // Maihuenia lands in front of Mammillaria, which until now was stored whole. It shares "Ma" with
  // its new predecessor and becomes count 2 plus the rest. The elongata entry keeps its 12,
  // because the key before it is still the same.
  inst.Add("Maihuenia");
  EXPECT_EQ(Escaped(inst.dir.Read(kNameFile)),
            "\\x00Astrophytum_\\x00Maihuenia_\\x02mmillaria_\\x0Celongata");
  EXPECT_EQ(inst.dict.FirstOrdinal('M'), 2u);
  EXPECT_EQ(inst.Names(), (std::vector<std::string>{"Astrophytum ", "Maihuenia ", "Mammillaria ",
                                                    "Mammillaria elongata"}));
  EXPECT_TRUE(inst.Find("Mammillaria elongata"));
  EXPECT_FALSE(inst.Find("Mammillaria zeilmanniana"));
  // zeilmanniana sorts after elongata, the last entry, so the search ran off the end of the file.
  EXPECT_TRUE(inst.dict.cursor.beyond_end);
}

TEST(Dictionary, DeletingKeepsBothFilesInStep) {
  const struct {
    const char* gone;
    const char* bytes;
  } cases[] = {
      // The last name: nothing empty is left at the end.
      {"Mammillaria elongata", "\\x00Astrophytum_\\x00Mammillaria_\\x0Cbocasana"},
      // A letter's first name: the next one starts the letter whole.
      {"Mammillaria", "\\x00Astrophytum_\\x00Mammillaria_bocasana\\x0Celongata"},
      {"Astrophytum", "\\x00Mammillaria_\\x0Cbocasana\\x0Celongata"},
  };
  for (const auto& c : cases) {
    Installation inst;
    for (const char* n : {"Astrophytum", "Mammillaria", "Mammillaria bocasana", "Mammillaria elongata"})
      inst.Add(n);
    // Removing Mammillaria takes away the 12 characters that bocasana borrowed, so bocasana has to
    // be rewritten whole. elongata still follows bocasana and keeps its bytes.
    inst.Remove(c.gone);
    EXPECT_EQ(Escaped(inst.dir.Read(kNameFile)), c.bytes) << c.gone;
    EXPECT_EQ(inst.dict.entry_count(), 3) << c.gone;
    EXPECT_EQ(inst.dir.Read(kControlFile).size(), 24u) << c.gone;
    EXPECT_FALSE(inst.Find(c.gone));
  }
  // The very last name of all leaves an empty pair: no dictionary.
  Installation inst;
  inst.Add("Astrophytum");
  inst.Remove("Astrophytum");
  EXPECT_EQ(inst.dir.Read(kNameFile), "");
  EXPECT_FALSE(inst.dict.available());
}

TEST(Dictionary, LinksDesignateTheSameNamesAfterInsertionsAndDeletions) {
  Installation inst;
  inst.Add("Parodia");
  inst.Add("Parodia ottonis");
  // Parodia is 1 and Parodia ottonis 2. Inserting Notocactus ottonis before them makes the
  // accepted name 3, the link given to Malacocarpus, whose own insertion then moves it to 4. A
  // link passed to Add is therefore the ordinal before that insertion, and stored links must shift
  // with it.
  const uint16_t accepted = 2;
  inst.Add("Notocactus ottonis", 1, accepted);
  inst.Add("Malacocarpus ottonis", 1, accepted + 1);  // Parodia ottonis moved down by Notocactus
  EXPECT_EQ(inst.Group("Notocactus ottonis"),
            (std::vector<std::string>{"Parodia ottonis", "Malacocarpus ottonis", "Notocactus ottonis"}));
  // Names before, between and after the group; then some go again.
  for (const char* n : {"Astrophytum", "Notocactus", "Rebutia", "Mammillaria"}) inst.Add(n);
  EXPECT_EQ(inst.Group("Malacocarpus ottonis"),
            (std::vector<std::string>{"Parodia ottonis", "Malacocarpus ottonis", "Notocactus ottonis"}));
  for (const char* n : {"Astrophytum", "Notocactus", "Mammillaria"}) inst.Remove(n);
  EXPECT_EQ(inst.Group("Parodia ottonis"),
            (std::vector<std::string>{"Parodia ottonis", "Malacocarpus ottonis", "Notocactus ottonis"}));
  // Deleting the accepted name leaves no synonym pointing at a stranger.
  inst.Remove("Parodia ottonis");
  // Once the accepted name is gone its ordinal belongs to another name or to none, so the synonyms
  // fall back to link 0 and each stands alone.
  EXPECT_EQ(inst.LinkOf("Notocactus ottonis"), 0);
  EXPECT_EQ(inst.Group("Notocactus ottonis"), (std::vector<std::string>{"Notocactus ottonis"}));
}

TEST(Dictionary, AGroupListsItsAcceptedNameAndAtMostFortySynonyms) {
  Installation inst;
  // Sorts before every "Syn" name, so it stays at ordinal 1 and the link 1 given below remains
  // right through all 45 insertions.
  inst.Add("Aaa accepted");
  for (int i = 0; i < 45; ++i) {
    char name[32];
    // Two padded digits make text order the same as number order, which the checks on positions 1
    // and 40 rely on.
    std::snprintf(name, sizeof name, "Syn s%02d", i);
    inst.Add(name, 1, 1);
  }
  // s44 lies beyond the forty synonyms listed, yet finds its group: the listing goes from the
  // accepted name through the file, not outward from the name asked for.
  const std::vector<std::string> group = inst.Group("Syn s44");
  ASSERT_EQ(group.size(), 41u);
  EXPECT_EQ(group[0], "Aaa accepted");
  EXPECT_EQ(group[1], "Syn s00");
  EXPECT_EQ(group[40], "Syn s39");
  EXPECT_EQ(inst.dict.cursor.accepted, 1);
}

TEST(Dictionary, LinkUnlinkAndPromote) {
  Installation inst;
  for (const char* n : {"Echinopsis eyriesii", "Echinopsis pasacana", "Lobivia jajoiana", "Trichocereus pasacana",
                        "Helianthocereus pasacanus"})
    inst.Add(n);
  // Group of Echinopsis pasacana (ordinal 2).
  inst.Group("Echinopsis pasacana");
  // LinkName names the joining synonym but not its target, which is the group listed just before.
  // In file order the names are eyriesii 1, Echinopsis pasacana 2, Helianthocereus 3, Lobivia 4
  // and Trichocereus 5; the link values below follow from that.
  bool found = false;
  ASSERT_EQ(inst.dict.LinkName("Trichocereus pasacana", false, &found), io::kOk);
  EXPECT_TRUE(found);
  inst.Group("Echinopsis pasacana");
  ASSERT_EQ(inst.dict.LinkName("Helianthocereus pasacanus", false, &found), io::kOk);
  EXPECT_EQ(inst.Group("Echinopsis pasacana"),
            (std::vector<std::string>{"Echinopsis pasacana", "Helianthocereus pasacanus", "Trichocereus pasacana"}));
  // A name that is not there is reported, nothing changes.
  ASSERT_EQ(inst.dict.LinkName("Soehrensia pasacana", false, &found), io::kOk);
  EXPECT_FALSE(found);
  // Promotion: the synonym becomes the accepted name, the old one its synonym.
  inst.Group("Echinopsis pasacana");
  ASSERT_EQ(inst.dict.PromoteName("Trichocereus pasacana", &found), io::kOk);
  EXPECT_TRUE(found);
  EXPECT_EQ(inst.LinkOf("Trichocereus pasacana"), 0);
  // Promotion redirects the old accepted name and its other synonyms to 5 alike, so links stay one
  // step deep.
  EXPECT_EQ(inst.LinkOf("Echinopsis pasacana"), 5);
  EXPECT_EQ(inst.LinkOf("Helianthocereus pasacanus"), 5);
  EXPECT_EQ(inst.Group("Echinopsis pasacana"),
            (std::vector<std::string>{"Trichocereus pasacana", "Echinopsis pasacana", "Helianthocereus pasacanus"}));
  EXPECT_EQ(inst.LinkOf("Echinopsis eyriesii"), 0);  // outside the group: untouched
  // Unlinking takes a synonym out of the group.
  ASSERT_EQ(inst.dict.LinkName("Helianthocereus pasacanus", true, &found), io::kOk);
  EXPECT_EQ(inst.Group("Trichocereus pasacana"),
            (std::vector<std::string>{"Trichocereus pasacana", "Echinopsis pasacana"}));
  // An accepted name joining a group brings its synonyms; linking a name to
  // itself leaves it accepted.
  inst.Group("Lobivia jajoiana");
  ASSERT_EQ(inst.dict.LinkName("Lobivia jajoiana", false, &found), io::kOk);
  EXPECT_EQ(inst.LinkOf("Lobivia jajoiana"), 0);
  inst.Group("Lobivia jajoiana");
  // Trichocereus brings along Echinopsis pasacana, whose link changes from 5 to 4. Left at 5, it
  // would point at a name that is itself now a synonym.
  ASSERT_EQ(inst.dict.LinkName("Trichocereus pasacana", false, &found), io::kOk);
  EXPECT_EQ(inst.LinkOf("Echinopsis pasacana"), 4);
  EXPECT_EQ(inst.Group("Lobivia jajoiana"),
            (std::vector<std::string>{"Lobivia jajoiana", "Echinopsis pasacana", "Trichocereus pasacana"}));
  // Promoting without a group leaves every other accepted name alone.
  inst.dict.cursor.accepted = 0;
  // An accepted ordinal of 0 means no group, but 0 is also the link of every accepted name.
  // Matching links against it would sweep unrelated accepted names into the promoted one's group.
  ASSERT_EQ(inst.dict.PromoteName("Helianthocereus pasacanus", &found), io::kOk);
  EXPECT_EQ(inst.LinkOf("Echinopsis eyriesii"), 0);
  EXPECT_EQ(inst.LinkOf("Lobivia jajoiana"), 0);
}

TEST(Dictionary, LookupComparesWithoutCaseAndFindsAGenusAlone) {
  Installation inst;
  for (const char* n : {"Mammillaria", "Mammillaria bocasana", "Rebutia", "Rebutia heliosa"}) inst.Add(n);
  EXPECT_TRUE(inst.dict.LookupName("MAMMILLARIA", "BOCASANA"));
  EXPECT_TRUE(inst.dict.LookupName("Rebutia", ""));
  // cursor.ordinal counts from 0: Rebutia is the third name and gives 2, while links and
  // FirstOrdinal would call it 3.
  EXPECT_EQ(inst.dict.cursor.ordinal, 2);
  EXPECT_FALSE(inst.dict.LookupName("Mammillaria", "spec."));
  // A name typed in lower case is placed among its capitals.
  inst.Add("rebutia fiebrigii");
  // Order ignores case, but prefix sharing does not. Had r and R been treated as shared, the new
  // entry would decode with a capital.
  EXPECT_EQ(inst.Names(), (std::vector<std::string>{"Mammillaria ", "Mammillaria bocasana", "Rebutia ",
                                                    "rebutia fiebrigii", "Rebutia heliosa"}));
}

TEST(Dictionary, WhatMakesTheDictionaryUnavailable) {
  // The explicit lengths are needed because each literal begins with a zero count byte, at which a
  // plain C string would end.
  const std::string names = std::string("\0Aa_", 4) + std::string("\0Bb_", 4);
  const std::string two = Control('N', 1, 0) + Control('S', 1, 0);
  // A pair is usable when the control file holds exactly one 8-byte record per name. The 13-byte
  // case is one record and five bytes; the next has three records for two names.
  const struct {
    const char* what;
    std::string names, control;
    bool present, available;
  } cases[] = {
      {"a sound pair", names, two, true, true},
      {"an empty name file", "", two, true, false},
      {"an empty control file", names, "", true, false},
      {"a control file cut inside a record", names, two.substr(0, 13), true, false},
      {"a control file with a record too many", names, two + Control('A', 1, 0), true, false},
      {"no files", "", "", false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}}};
    ASSERT_EQ(fs.ChDir("C:\\"), io::kOk);
    // Skipping the writes tests missing files, as distinct from files that exist but are empty.
    if (c.present) {
      dir.Write(kNameFile, c.names);
      dir.Write(kControlFile, c.control);
    }
    Dictionary d(fs);
    EXPECT_EQ(d.Available(), c.available) << c.what;
    EXPECT_EQ(d.entry_count(), c.available ? 2 : 0) << c.what;
    d.BuildLetterTables();
    // Whatever the files, a lookup answers.
    (void)d.LookupName("Bb", "");
  }
}

// What a look-up leaves for the operations after it.
std::string CursorText(const Dictionary& d, bool found) {
  // Puts the cursor, the found flag and the error code into one string, so a single comparison
  // covers them all and a mismatch shows which part differs.
  const DictionaryCursor& c = d.cursor;
  std::string control(8, '\0');
  c.control.Put(reinterpret_cast<uint8_t*>(control.data()));
  return std::to_string(found) + " " + Escaped(c.key) + " | " + Escaped(c.current) + " | " +
         Escaped(c.before_current) + " | " + std::to_string(c.ordinal) + " " + std::to_string(c.offset) + " " +
         std::to_string(c.offset_after) + " " + std::to_string(c.beyond_end) + " " + Escaped(control) + " " +
         std::to_string(d.error_code);
}

// Read in binary so that count bytes and raised characters arrive unchanged. A file that cannot be
// opened yields an empty string.
std::string ShippedFile(const char* name) {
  std::ifstream in(std::string(SPINAX_DIST_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Dictionary, AHeldPairLooksUpAsTheFilesDo) {
  // The counts are octal escapes because a hex escape would swallow the b after it: "\3b" is a 3
  // and a b, which decodes to "Aa_b".
  const std::string sound = std::string("\0Aa_", 4) + std::string("\3b", 2) + std::string("\0Bb_", 4) +
                            std::string("\0Cc_x", 5);
  // Every record has a different family, so a look-up that reads the wrong record shows up in the
  // cursor text.
  const std::string control = Control('N', 1, 0) + Control('S', 2, 1) + Control('A', 3, 0) + Control('N', 4, 0);
  const struct {
    const char* what;
    std::string names, control;
  } pairs[] = {
      {"the shipped dictionary", ShippedFile("spinax.10"), ShippedFile("spinax.9")},
      {"a small sound pair", sound, control},
      {"names out of order", std::string("\0Cc_", 4) + std::string("\0Aa_", 4) + std::string("\0Bb_", 4) +
                                 std::string("\2x", 2), control},
      {"a file that begins inside a key", "Zz" + sound, control},
      {"a control file too short", sound, Control('N', 1, 0)},
      {"an empty name file", "", control},
  };
  for (const auto& pair : pairs) {
    Installation inst(pair.names, pair.control);
    // Every name of the file, and beside each one names just before and
    // after it, in other cases, cut short and past the ends.
    std::vector<std::pair<std::string, std::string>> names = {
        {"", ""}, {"A", ""}, {"aa", ""}, {"Zzzz", "zz"}, {"0", "x"}, {"\x8e", ""}, {"Bb", "x y"}};
    for (const std::string& display : inst.Names()) {
      std::string name, spec;
      SplitDisplayName(display, &name, &spec);
      // Three forms of the name times four of the species give 12 look-ups per entry, and the
      // lower-case one below makes 13.
      for (const std::string& n : {name, name + "a", name.substr(0, name.size() / 2)})
        for (const std::string& s : {spec, spec + "a", spec.substr(0, spec.size() / 2), std::string("SPEC")})
          names.emplace_back(n, s);
      std::string lower = name;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      names.emplace_back(lower, spec);
    }
    // The answers from the files are collected before Hold and serve as the expected values, right
    // or wrong, even for damaged pairs: the held pair must give the same results, not better ones.
    std::vector<std::string> from_files;
    for (const auto& [n, s] : names) {
      // Cleared so that the text shows the code of this look-up and not one left by an earlier
      // one.
      inst.dict.error_code = 0;
      const bool found = inst.dict.LookupName(n, s);
      from_files.push_back(CursorText(inst.dict, found));
    }
    inst.dict.Hold();
    for (size_t i = 0; i < names.size(); ++i) {
      inst.dict.error_code = 0;
      const bool found = inst.dict.LookupName(names[i].first, names[i].second);
      EXPECT_EQ(CursorText(inst.dict, found), from_files[i]) << pair.what << ": " << Escaped(names[i].first) << " "
                                                               << Escaped(names[i].second);
    }
    inst.dict.LetGo();
  }
}

TEST(Dictionary, AHeldPairIsReadOnceAndAgainAfterAChange) {
  Installation inst;
  for (const char* n : {"Mammillaria", "Mammillaria bocasana", "Rebutia"}) inst.Add(n);
  inst.dict.Hold();
  // Comes before the files are emptied, so the test holds whether Hold or the first look-up loads
  // the pair.
  EXPECT_TRUE(inst.Find("Mammillaria bocasana"));
  // The files are gone, the held pair still answers.
  const std::string names = inst.dir.Read(kNameFile), control = inst.dir.Read(kControlFile);
  inst.dir.Write(kNameFile, "");
  inst.dir.Write(kControlFile, "");
  EXPECT_TRUE(inst.Find("Rebutia"));
  EXPECT_EQ(inst.dict.cursor.ordinal, 2);
  // A change of the pair is seen by the look-ups after it.
  inst.dir.Write(kNameFile, names);
  inst.dir.Write(kControlFile, control);
  // Family 7 differs from the default 1, so finding it below shows that the held control records
  // were renewed along with the names.
  inst.Add("Rebutia heliosa", 7);
  EXPECT_TRUE(inst.Find("Rebutia heliosa"));
  EXPECT_EQ(inst.dict.cursor.control.family, 7);
  inst.dict.LetGo();
  inst.dir.Write(kNameFile, "");
  // After LetGo a look-up goes to the disk again and meets the emptied name file.
  EXPECT_FALSE(inst.Find("Rebutia"));
}

TEST(Dictionary, AFullNameFileTakesNoMoreNames) {
  // One entry whose key fills the file up to the limit.
  std::string names;
  std::string control;
  // Coding against an empty key stores each name whole: 1 count byte plus 8 characters, 9 bytes an
  // entry. The loop therefore stops at the limit or at most 8 bytes past it. Padded rising numbers
  // keep the names in order, and one record for each keeps the pair available.
  for (uint32_t i = 0; names.size() < kNameFileLimit; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "A%06u_", i);
    names += CodeEntry("", key);
    control += Control('N', 1, 0);
  }
  Installation inst(names, control);
  EXPECT_TRUE(inst.dict.available());
  EXPECT_FALSE(inst.dict.LookupName("Zzz", ""));
  // Starts as false so that InsertName has to set it. A full file is reported through this flag
  // while the status stays kOk, so callers must test both.
  bool full = false;
  ASSERT_EQ(inst.dict.InsertName(ControlRecord{}, &full), io::kOk);
  EXPECT_TRUE(full);
  EXPECT_EQ(inst.dir.Read(kNameFile), names);
}

TEST(Dictionary, APairMarkedAsCompleteIsFinishedAtTheNextStart) {
  Installation inst;
  inst.Add("Astrophytum");
  const std::string old_names = inst.dir.Read(kNameFile), old_control = inst.dir.Read(kControlFile);
  // A run killed after the mark: both new files staged, one already moved.
  const std::string new_names = old_names + CodeEntry("Astrophytum_", "Mammillaria_");
  const std::string new_control = old_control + Control('S', 2, 0);
  // The name file is already the new one while the control file still has its single old record.
  // Two names against one record would make the pair unavailable if the move were not completed.
  inst.dir.Write(kNameFile, new_names);
  inst.dir.Write(kControlFileCopy, new_control);
  std::vector<uint8_t> mark;
  // The mark lists each move as source path then target path, both ended by a zero byte. Swapping
  // them would reverse the move.
  for (const std::string& s : {inst.dir / kControlFileCopy, inst.dir / kControlFile}) {
    mark.insert(mark.end(), s.begin(), s.end());
    mark.push_back(0);
  }
  ASSERT_EQ(inst.fs.WriteWholeFile(kDictionaryMark, mark), io::kOk);
  // Available does more than report: it carries out the moves listed in the mark, removes the mark
  // and then judges the finished pair.
  EXPECT_TRUE(inst.dict.Available());
  EXPECT_EQ(inst.dir.Read(kControlFile), new_control);
  EXPECT_FALSE(inst.dir.Exists(kDictionaryMark));
  EXPECT_FALSE(inst.dir.Exists(kControlFileCopy));
  EXPECT_EQ(inst.dict.entry_count(), 2);
  // Staged copies without a mark are a change never made: they go.
  inst.dir.Write(kNameFileCopy, "junk");
  // The mark alone decides whether staged copies count. Without it the copy is dropped and the
  // name file keeps its content.
  EXPECT_TRUE(inst.dict.Available());
  EXPECT_FALSE(inst.dir.Exists(kNameFileCopy));
  EXPECT_EQ(inst.dir.Read(kNameFile), new_names);
}

}  // namespace
}  // namespace spx::store
