// The dictionary tool: reading data/dictionary/names.txt, what it refuses,
// the pair it writes (byte for byte what the program's own insertions give)
// and the shipped dictionary read back by the program.
#include "tools/dictionary_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "store/dictionary.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_source.h"

namespace spx {
namespace {

namespace io = platform::io;
using testing::Escaped;
using store::ControlRecord;
using tools::DictionaryEntry;
using tools::DictionaryFiles;

// The position in this list gives the family number in a record, counted from 1: Cactaceae is f1,
// Aizoaceae f2 and Euphorbiaceae f3 in the expected entries below. The families.txt written in the
// command line test keeps the same order, since its bytes are compared with a pair built from this
// list.
const std::vector<std::string> kFamilies = {"Cactaceae", "Aizoaceae", "Euphorbiaceae"};

// An entry as one readable line: key, map, rows, columns, family, link.
std::string Render(const DictionaryEntry& e) {
  // The second entry of the first case below renders as "Lithops_aucampiae A B-B 2-2 f2 ->0". A
  // link counts from 1 in dictionary order, and 0 stands for an accepted name.
  const ControlRecord& c = e.control;
  // Map and rows are stored as character codes, so they are cast to char to show as letters.
  // Columns, family and link are numbers and go through to_string; streamed as bytes they would
  // come out as characters.
  return Escaped(e.key) + " " + static_cast<char>(c.map) + " " + static_cast<char>(c.first_row) + "-" +
         static_cast<char>(c.last_row) + " " + std::to_string(c.first_column) + "-" +
         std::to_string(c.last_column) + " f" + std::to_string(c.family) + " ->" + std::to_string(c.link);
}

// Reads and codes a source as the tool does.
bool Build(const std::string& text, std::vector<DictionaryEntry>* entries, DictionaryFiles* files,
           std::string* error) {
  // The && stops at a failed parse, so the second step does not run on a partial entry list, and
  // error holds the message of the step that refused. The file name n.txt is there for the
  // messages, which begin with it.
  return tools::ParseDictionary("n.txt", text, kFamilies, entries, error) &&
         tools::BuildDictionaryFiles("n.txt", *entries, files, error);
}

// Each case feeds a small source through Build and compares the rendered entries, as a list, with
// what is expected. The comparison therefore covers the sort order and the links, which can be
// numbered only once the order is known: in the second case Dolichothele is read first, yet links
// to 3, the place of Mammillaria_ after sorting.
TEST(DictionarySource, ReadsNamesPlacesFamiliesAndLinks) {
  // What a line leaves out is filled in from elsewhere, and the cases pin down from where. In the
  // second case Dolichothele has no place and gets N E1-G12 from Mammillaria, but keeps its own
  // family f1 although Mammillaria is f3. Its species longimamma gets that same genus place, not
  // the F5 of the accepted species it links to.
  const struct {
    const char* what;
    // The source is UTF-8, while expected keys are in code page 437 with punctuation raised by
    // 0x80. So "ü" becomes \x81, "-" (0x2D) becomes \xAD, "." becomes \xAE and a blank \xA0. That
    // is why "sphaericum" sorts before "sp. nov", and "mueller-melchersii" before
    // "mühlenpfordtii".
    std::string text;
    // A genus entry's key ends in an underscore with nothing after it, which puts it directly
    // before its species.
    std::vector<std::string> entries;  // in dictionary order
  } cases[] = {
      {"species take their genus line's place and family unless they have their own",
       "Lithops | Aizoaceae | A A1-C3\n"
       "  lesliei\n"
       "  aucampiae | A B2\n",
       {"Lithops_ A A-C 1-3 f2 ->0", "Lithops_aucampiae A B-B 2-2 f2 ->0", "Lithops_lesliei A A-C 1-3 f2 ->0"}},
      {"a genus synonym takes the place of its accepted genus, written later, and its species that place too",
       "Dolichothele | Cactaceae | = Mammillaria\n"
       "  longimamma | = Mammillaria longimamma\n"
       "Mammillaria | Euphorbiaceae | N E1-G12\n"
       "  longimamma | N F5\n",
       {"Dolichothele_ N E-G 1-12 f1 ->3", "Dolichothele_longimamma N E-G 1-12 f1 ->4",
        "Mammillaria_ N E-G 1-12 f3 ->0", "Mammillaria_longimamma N F-F 5-5 f3 ->0"}},
      {"a genus synonym with its own place keeps it, and passes it on; a species synonym may have its own",
       "Mammillaria | Cactaceae | N E1-G12\n"
       "  guelzowiana | N G3\n"
       "Krainzia | Cactaceae | N K1 | = Mammillaria\n"
       "  guelzowiana | = Mammillaria guelzowiana\n"
       "  longicoma | S R13 | = Mammillaria guelzowiana\n",
       {"Krainzia_ N K-K 1-1 f1 ->4", "Krainzia_guelzowiana N K-K 1-1 f1 ->5",
        "Krainzia_longicoma S R-R 13-13 f1 ->5", "Mammillaria_ N E-G 1-12 f1 ->0",
        "Mammillaria_guelzowiana N G-G 3-3 f1 ->0"}},
      {"links are ordinals after sorting, a group of several synonyms",
       "Rebutia | Cactaceae | S B1-B2\n"
       "  minuscula\n"
       "  violaciflora | = Rebutia minuscula\n"
       "  grandiflora | = Rebutia minuscula\n"
       "Aylostera | Cactaceae | = Rebutia\n",
       {"Aylostera_ S B-B 1-2 f1 ->2", "Rebutia_ S B-B 1-2 f1 ->0", "Rebutia_grandiflora S B-B 1-2 f1 ->4",
        "Rebutia_minuscula S B-B 1-2 f1 ->0", "Rebutia_violaciflora S B-B 1-2 f1 ->4"}},
      {"the order folds case and puts raised punctuation and umlauts after the letters",
       "Gymnocalycium | Cactaceae | S R1-R13\n"
       "  mühlenpfordtii\n"
       "  mueller-melchersii\n"
       "  sp. nov\n"
       "  sphaericum\n"
       "  Baldianum\n"
       "  andreae\n",
       {"Gymnocalycium_ S R-R 1-13 f1 ->0", "Gymnocalycium_andreae S R-R 1-13 f1 ->0",
        "Gymnocalycium_Baldianum S R-R 1-13 f1 ->0", "Gymnocalycium_mueller\\xADmelchersii S R-R 1-13 f1 ->0",
        "Gymnocalycium_m\\x81hlenpfordtii S R-R 1-13 f1 ->0", "Gymnocalycium_sphaericum S R-R 1-13 f1 ->0",
        "Gymnocalycium_sp\\xAE\\xA0nov S R-R 1-13 f1 ->0"}},
      {"comments, blank lines, line ends and blanks behind a line are no names",
       "# Mammillaria\r\n"
       "\r\n"
       "Mammillaria | Cactaceae | N A1   \r\n"
       "  # the silky one\n"
       "   \n"
       "  bombycina | N A2 \n",
       {"Mammillaria_ N A-A 1-1 f1 ->0", "Mammillaria_bombycina N A-A 2-2 f1 ->0"}},
      {"cells as written, the last row and column of each map, no row J",
       "Ariocarpus | Cactaceae | N T27-A1\n"
       "  retusus | S R13\n"
       "  fissuratus | A O14-K1\n"
       "  kotschoubeyanus | N I1-K2\n",
       {"Ariocarpus_ N T-A 27-1 f1 ->0", "Ariocarpus_fissuratus A O-K 14-1 f1 ->0",
        "Ariocarpus_kotschoubeyanus N I-K 1-2 f1 ->0", "Ariocarpus_retusus S R-R 13-13 f1 ->0"}},
      {"a row without marker has column 0 in both cells",
       "Turbinicarpus | Cactaceae | S C0\n"
       "  lophophoroides | A B0-C0\n",
       {"Turbinicarpus_ S C-C 0-0 f1 ->0", "Turbinicarpus_lophophoroides A B-C 0-0 f1 ->0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DictionaryEntry> entries;
    DictionaryFiles files;
    std::string error;
    // A fatal check: without a successful build the comparisons below would only report follow-on
    // differences.
    ASSERT_TRUE(Build(c.text, &entries, &files, &error)) << error;
    std::vector<std::string> rendered;
    for (const DictionaryEntry& e : entries) rendered.push_back(Render(e));
    EXPECT_EQ(rendered, c.entries);
    // The control file is a plain run of fixed-size records, one for each entry, with no header.
    // The ordinal in a link can therefore serve as a record index.
    EXPECT_EQ(files.control.size(), entries.size() * ControlRecord::kSize);
  }
}

// A source whose name file is exactly `bytes` long (26 + 52 at least); the
// name that ends the file in dictionary order stands on line 2.
std::string SourceOfSize(size_t bytes) {
  // previous is the key coded last. The length of a coded entry depends on the key before it, so
  // the keys have to be added in dictionary order for size to match the file that gets built.
  std::string lines, previous;
  size_t size = 0;
  // Adds one source line together with the key it will produce, and counts the coded length with
  // the store's own CodeEntry rather than with an estimate.
  const auto add = [&](const std::string& line, const std::string& key) {
    lines += line + "\n";
    size += store::CodeEntry(previous, key).size();
    previous = key;
  };
  // Filling stops once 52 bytes or fewer remain, the most the closing pair under Z can take: a
  // genus of 24 letters (26 bytes) and a species of 25 (26 bytes). Each add comes after a check
  // that more than 52 are left, and one entry takes far less, so the unsigned subtraction does not
  // wrap. Z is kept out of the loop for the closing genus.
  for (char initial = 'A'; initial <= 'Y' && bytes - size > 52; ++initial) {
    const std::string genus = std::string(1, initial) + "aaa";
    add(genus + " | Cactaceae | N A1", genus + "_");
    for (char a = 'a'; a <= 'z' && bytes - size > 52; ++a) {
      for (char b = 'a'; b <= 'z' && bytes - size > 52; ++b) {
        // Two running letters and 23 fillers make 25, the longest species name accepted, and keep
        // the names distinct and ascending within a genus.
        const std::string species = std::string{a, b} + std::string(23, 'x');
        add("  " + species, genus + "_" + species);
      }
    }
  }
  // A genus of g letters after them codes as g + 2 bytes, one species of s
  // letters under it as s + 1.
  const size_t rest = bytes - size;
  // Solves (g + 2) + (s + 1) = rest for lengths within the limits. With rest = 40, s is 25 and g
  // is 12: 14 + 26 = 40. With rest = 28, s drops to 23 and g is 2: 4 + 24 = 28. Subtracting 5
  // keeps g at 2 or more, and rest of at most 52 keeps it at 24 or less.
  const size_t s = std::min<size_t>(25, rest - 5), g = rest - 3 - s;
  return "Z" + std::string(g - 1, 'z') + " | Cactaceae | N A1\n  " + std::string(s, 'y') + "\n" + lines;
}

// Each refused source must give the file name, the line at fault and a telling piece of the
// message, and leave no files behind. Accepted sources stand beside the refused ones to mark the
// exact border: a species of 25 letters passes and one of 26 does not, and a name file one byte
// below kNameFileLimit passes while one of exactly that size is refused.
TEST(DictionarySource, RefusesWhatTheFilesCannotHold) {
  // The longest genus allowed. With the underscore and 25 species letters the key has 24 + 1 + 25
  // = 50 characters and passes. With 27 letters it has 52, and although the species is also too
  // long by itself, the message expected is the one about the key.
  const std::string genus24 = "A" + std::string(23, 'a');
  const std::string m = "Mammillaria | Cactaceae | N A1\n";
  const struct {
    // Where a hex escape is followed by a letter that is also a hex digit, the literal is split,
    // as in "\xA1" "cina": unsplit, the compiler would read the c as part of the escape.
    std::string text;
    int line;  // 0: accepted
    // A piece of the message to be found anywhere in it, so most cases need not spell out the full
    // wording.
    std::string error;
  } cases[] = {
      // lengths
      {genus24 + " | Cactaceae | N A1\n  " + std::string(25, 'b') + "\n", 0, ""},
      {genus24 + " | Cactaceae | N A1\n  " + std::string(27, 'b') + "\n", 2,
       "name \"" + genus24 + " " + std::string(27, 'b') + "\" makes a key of 52 characters, more than 51"},
      {"Ab" + std::string(23, 'a') + " | Cactaceae | N A1\n", 1, "is longer than 24 characters"},
      {m + "  " + std::string(26, 'b') + "\n", 2, "species \"" + std::string(26, 'b') + "\" is longer than 25"},
      {m + "  " + std::string(25, 'b') + "\n", 0, ""},
      {m + "  b\xC3\xBC" + std::string(23, 'b') + "\n", 0, ""},  // "ü" is one character
      // genus and species characters
      {"mammillaria | Cactaceae | N A1\n", 1, "genus \"mammillaria\" is not capitalised"},
      {"MAmmillaria | Cactaceae | N A1\n", 1, "genus \"MAmmillaria\" is not capitalised"},
      {"Mammillaria2 | Cactaceae | N A1\n", 1, "genus \"Mammillaria2\" is not capitalised"},
      {"M\xC3\xBChlenbeckia | Cactaceae | N A1\n", 1, "is not capitalised"},
      {m + "  bomby,cina\n", 2, "species \"bomby,cina\" holds \",\""},
      {m + "  bomby;cina\n", 2, "species \"bomby;cina\" holds \";\""},
      {m + "  bomby_cina\n", 2, "holds \"_\", which a key cannot carry"},
      {m + "  bomb\xC3\xA1" "cina\n", 2, "holds \"\xC3\xA1\", which a key cannot carry"},  // á is a raised blank
      {m + "  bombycina \xC2\xBB\n", 2, "holds \"\xC2\xBB\", which a key cannot carry"},  // » is a raised '/'
      {m + "  sp. nov-1\n", 0, ""},
      // links
      {m + "  nivosa | = Mammillaria bocasana\n", 2,
       "\"Mammillaria nivosa\" links to \"Mammillaria bocasana\", which is not in the dictionary"},
      {"Dolichothele | Cactaceae | = Mamilaria\n" + m, 1, "links to \"Mamilaria\", which is not in the dictionary"},
      {"Dolichothele | Cactaceae | = Mammillaria bocasana\n" + m + "  bocasana\n", 1,
       "a genus links to a genus alone"},
      {m + "  bocasana\n  nivosa | = Mammillaria\n", 3, "a species links to a species"},
      {m + "  bocasana | = Mammillaria bocasana\n", 2, "links to \"Mammillaria bocasana\", a synonym (line 2)"},
      {m + "  bocasana\n  multilanata | = Mammillaria bocasana\n  lanata | = Mammillaria multilanata\n", 4,
       "links to \"Mammillaria multilanata\", a synonym (line 3), not an accepted name"},
      {"Dolichothele | Cactaceae | = Krainzia\nKrainzia | Cactaceae | = Mammillaria\n" + m, 1,
       "links to \"Krainzia\", a synonym (line 2)"},
      {m + "  bocasana\n  nivosa | = mammillaria BOCASANA\n", 0, ""},  // found as the dictionary looks up
      // names twice
      {m + "  bocasana\n  bocasana | N A2\n", 3, "name \"Mammillaria bocasana\" is listed twice (first at line 2)"},
      {m + "  bocasana\n  BOCASANA\n", 3, "is listed twice (first at line 2)"},
      {m + "  bocasana\nRebutia | Cactaceae | S A1\n" + m, 4,
       "name \"Mammillaria\" is listed twice (first at line 1)"},
      {m + "  b\xC3\xBCrgeri\n  b\xC3\x9CRGERI\n", 3, "is listed twice (first at line 2)"},
      {m + "  a\n  b\n  c\n  b\n  a\n", 5, "name \"Mammillaria b\" is listed twice (first at line 3)"},
      // families
      {"Mammillaria | Cactacea | N A1\n", 1, "unknown family \"Cactacea\""},
      {"Mammillaria | cactaceae | N A1\n", 1, "unknown family \"cactaceae\""},
      // places
      {"Mammillaria | Cactaceae | X A1\n", 1, "map \"X\" is not N, S or A"},
      {"Mammillaria | Cactaceae | n A1\n", 1, "map \"n\" is not N, S or A"},
      {"Mammillaria | Cactaceae | N J3\n", 1, "cell \"J3\" uses row J, which the maps skip (I, then K)"},
      {"Mammillaria | Cactaceae | N A28\n", 1, "cell \"A28\" is outside the map: map N has rows A..T and columns 1..27"},
      {"Mammillaria | Cactaceae | N U1\n", 1, "cell \"U1\" is outside the map"},
      {m + "  bocasana | S S1\n", 2, "cell \"S1\" is outside the map: map S has rows A..R and columns 1..13"},
      {m + "  bocasana | S A14\n", 2, "cell \"A14\" is outside the map"},
      {m + "  bocasana | A A1-P1\n", 2, "cell \"P1\" is outside the map: map A has rows A..O and columns 1..14"},
      {m + "  bocasana | A A15\n", 2, "cell \"A15\" is outside the map"},
      {"Mammillaria | Cactaceae | N A0-B2\n", 1, "a place without marker has column 0 in both cells"},
      {m + "  bocasana | S B3-C0\n", 2, "a place without marker has column 0 in both cells"},
      {"Mammillaria | Cactaceae | N 3A\n", 1, "cell \"3A\" is not a row letter and a column"},
      {"Mammillaria | Cactaceae | N a1\n", 1, "cell \"a1\" is not a row letter and a column"},
      {"Mammillaria | Cactaceae | N A1-\n", 1, "cell \"\" is not a row letter and a column"},
      {"Mammillaria | Cactaceae | N A1-B2-C3\n", 1, "cell \"B2-C3\" is not a row letter and a column"},
      {"Mammillaria | Cactaceae | N *\n", 1, "cell \"*\" is not a row letter and a column"},
      {"Mammillaria | Cactaceae | N\n", 1, "place \"N\" is not a map and cells"},
      {"Mammillaria | Cactaceae | N  A1\n", 1, "place \"N  A1\" is not a map and cells"},
      {"Mammillaria | Cactaceae | N A1 B2\n", 1, "place \"N A1 B2\" is not a map and cells"},
      // lines
      {"  bocasana\n" + m, 1, "a species line before the first genus line"},
      {"# Mammillaria\n\n  bocasana\n", 3, "a species line before the first genus line"},
      {m + " bocasana\n", 2, "a species line is indented by two spaces, a genus line not at all"},
      {m + "   bocasana\n", 2, "a species line is indented by two spaces"},
      {m + "\tbocasana\n", 2, "a tab"},
      {"Mammillaria|Cactaceae|N A1\n", 1, "fields are separated by \" | \""},
      {"Mammillaria | Cactaceae |  N A1\n", 1, "fields are separated by \" | \""},
      {"Mammillaria | | N A1\n", 1, "fields are separated by \" | \""},
      {m + "  bocasana |\n", 2, "fields are separated by \" | \""},
      {"Mammillaria | Cactaceae\n", 1, "a genus line is \"Genus | Family | place\""},
      {"Mammillaria\n", 1, "a genus line is \"Genus | Family | place\""},
      {"Mammillaria | Cactaceae | N A1 | = Dolichothele | N A2\n", 1, "too many fields"},
      {m + "  bocasana | N A1 | = Mammillaria hahniana | N A2\n  hahniana\n", 2, "too many fields"},
      {"Coryphantha | Cactaceae | N A1\n" + std::string("Mammillaria | Cactaceae | = Coryphantha | N A1\n"), 2,
       "the link comes last, after the place"},
      {"Mammillaria | Cactaceae | N A1 | S A1\n", 1, "only a link \"= ...\" may follow the place"},
      {m + "  bocasana | N A1 | N A2\n", 2, "only a link \"= ...\" may follow the place"},
      {m + "  hahniana\n  bocasana | =Mammillaria hahniana\n", 3, "a link is written \"= Genus species\""},
      {m + "  hahniana\n  bocasana | =\n", 3, "a link is written \"= Genus species\""},
      {m + "  bocasana # the powder puff\n", 2, "a comment has a line of its own"},
      {m + "  bocasana \xE2\x82\xAC\n", 2, "a character outside code page 437"},
      {m + "  bocasana \xFF\n", 2, "a character outside code page 437"},
      {"", 1, "the dictionary has no names"},
      {"# nothing yet\n\n", 2, "the dictionary has no names"},
      // the size of the name file
      {SourceOfSize(store::kNameFileLimit - 1), 0, ""},
      {SourceOfSize(store::kNameFileLimit), 2, "the name file reaches 65469 bytes with \"Z"},
  };
  for (const auto& c : cases) {
    // The sources that fill the name file run to tens of thousands of characters, so a long text
    // is cut to its first 60 in the failure trace.
    SCOPED_TRACE(c.text.size() < 300 ? c.text : c.text.substr(0, 60) + "...");
    std::vector<DictionaryEntry> entries;
    DictionaryFiles files;
    std::string error;
    const bool built = Build(c.text, &entries, &files, &error);
    if (c.line == 0) {
      EXPECT_TRUE(built) << error;
      continue;
    }
    EXPECT_FALSE(built);
    const std::string where = "n.txt:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(error.substr(0, where.size()), where) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // This holds whether the refusal came from parsing or from building: the caller is not left
    // with half a pair that could be written out.
    EXPECT_TRUE(files.names.empty() && files.control.empty());
  }
}

// ~~~ the program's own insertions ~~~

// About thirty names with every kind of line, and the same by hand: each
// name with the record it gets and its accepted name.
const char kFixture[] =
    "# genera in no order, synonyms before and after their names\n"
    "Mammillaria | Cactaceae | N E1-G12\n"
    "  bombycina | N E1-E2\n"
    "  hahniana\n"
    "  longimamma | N F5\n"
    "  sphaerica | N F6\n"
    "  guelzowiana | N G3\n"
    "  sp. nov-1 | A O14\n"
    "Astrophytum | Cactaceae | N A1-B4\n"
    "  ornatum | = Astrophytum myriostigma\n"
    "  asterias\n"
    "  capricorne | N C1\n"
    "  myriostigma | S E2-F3\n"
    "Echinocereus | Cactaceae | S A1-A13\n"
    "  rigidissimus | S A2 | = Echinocereus pectinatus\n"
    "  pectinatus\n"
    "Echinocactus | Cactaceae | N D1-D9\n"
    "  grusonii | N D2\n"
    "Dolichothele | Cactaceae | = Mammillaria\n"
    "  longimamma | = Mammillaria longimamma\n"
    "  sphaerica | = Mammillaria sphaerica\n"
    "Krainzia | Cactaceae | N K1 | = Mammillaria\n"
    "  guelzowiana | = Mammillaria guelzowiana\n"
    "Lithops | Aizoaceae | A A1-C3\n"
    "  lesliei\n"
    "  aucampiae | A B2\n"
    "Gymnocalycium | Cactaceae | S R1-R13\n"
    "  baldianum\n"
    "  VoS 112 | S R12\n"
    "  mühlenpfordtii | S R13\n";

// One name of kFixture worked out by hand: the record with inherited place and family already
// filled in, so nothing here relies on the parser being tested.
struct HandEntry {
  const char* name;  // as displayed, CP437
  // The link stays 0 because its value is an ordinal, which depends on the names present at the
  // time. The test fills it in or links afterwards.
  ControlRecord data;  // without the link
  // Also decides which way the test sorts the entry: an empty string puts it with the accepted
  // names, any other text with the synonyms.
  const char* accepted;  // "" for an accepted name
};

// Takes both rows first and then both columns, unlike the cells of a source: "N E1-G12" is At('N',
// 'E', 'G', 1, 12). The casts are needed because brace initialisation refuses to narrow char and
// int arguments to uint8_t.
ControlRecord At(char map, char r1, char r2, int c1, int c2, int family = 1) {
  return ControlRecord{static_cast<uint8_t>(map), static_cast<uint8_t>(r1), static_cast<uint8_t>(r2),
                       static_cast<uint8_t>(c1), static_cast<uint8_t>(c2), static_cast<uint8_t>(family), 0};
}

// Inherited places are written out: Krainzia guelzowiana has K1 from its genus line, not the G3 of
// the Mammillaria species it links to. Names are in code page 437, hence \x81 where kFixture has
// "ü". An entry added to kFixture needs its counterpart here, as the test compares the two counts.
const std::vector<HandEntry> kByHand = {
    {"Mammillaria", At('N', 'E', 'G', 1, 12), ""},
    {"Mammillaria bombycina", At('N', 'E', 'E', 1, 2), ""},
    {"Mammillaria hahniana", At('N', 'E', 'G', 1, 12), ""},
    {"Mammillaria longimamma", At('N', 'F', 'F', 5, 5), ""},
    {"Mammillaria sphaerica", At('N', 'F', 'F', 6, 6), ""},
    {"Mammillaria guelzowiana", At('N', 'G', 'G', 3, 3), ""},
    {"Mammillaria sp. nov-1", At('A', 'O', 'O', 14, 14), ""},
    {"Astrophytum", At('N', 'A', 'B', 1, 4), ""},
    {"Astrophytum ornatum", At('N', 'A', 'B', 1, 4), "Astrophytum myriostigma"},
    {"Astrophytum asterias", At('N', 'A', 'B', 1, 4), ""},
    {"Astrophytum capricorne", At('N', 'C', 'C', 1, 1), ""},
    {"Astrophytum myriostigma", At('S', 'E', 'F', 2, 3), ""},
    {"Echinocereus", At('S', 'A', 'A', 1, 13), ""},
    {"Echinocereus rigidissimus", At('S', 'A', 'A', 2, 2), "Echinocereus pectinatus"},
    {"Echinocereus pectinatus", At('S', 'A', 'A', 1, 13), ""},
    {"Echinocactus", At('N', 'D', 'D', 1, 9), ""},
    {"Echinocactus grusonii", At('N', 'D', 'D', 2, 2), ""},
    {"Dolichothele", At('N', 'E', 'G', 1, 12), "Mammillaria"},
    {"Dolichothele longimamma", At('N', 'E', 'G', 1, 12), "Mammillaria longimamma"},
    {"Dolichothele sphaerica", At('N', 'E', 'G', 1, 12), "Mammillaria sphaerica"},
    {"Krainzia", At('N', 'K', 'K', 1, 1), "Mammillaria"},
    {"Krainzia guelzowiana", At('N', 'K', 'K', 1, 1), "Mammillaria guelzowiana"},
    {"Lithops", At('A', 'A', 'C', 1, 3, 2), ""},
    {"Lithops lesliei", At('A', 'A', 'C', 1, 3, 2), ""},
    {"Lithops aucampiae", At('A', 'B', 'B', 2, 2, 2), ""},
    {"Gymnocalycium", At('S', 'R', 'R', 1, 13), ""},
    {"Gymnocalycium baldianum", At('S', 'R', 'R', 1, 13), ""},
    {"Gymnocalycium VoS 112", At('S', 'R', 'R', 12, 12), ""},  // a field number: folded, V after b
    {"Gymnocalycium m\x81hlenpfordtii", At('S', 'R', 'R', 13, 13), ""},
};

// An empty dictionary pair on C:, filled name by name through store::Dictionary.
struct ByHand {
  // The order of these three members matters: fs maps drive C: to the path of dir, and dict works
  // through fs. Members are constructed in this order and destroyed in reverse, so the directory
  // outlives both of its users.
  testing::TempDir dir;
  platform::DosFs fs{platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}}};
  store::Dictionary dict{fs};

  // dict is already constructed when this body runs, so the two empty files appear after it but
  // before its first lookup. The current directory is then set to the root of C:, where they lie.
  // EXPECT is used because GoogleTest's ASSERT macros cannot be used in a constructor.
  ByHand() {
    dir.Write(store::kNameFile, "");
    dir.Write(store::kControlFile, "");
    EXPECT_EQ(fs.ChDir("C:\\"), io::kOk);
  }
  // More than a query: the lookup moves dict.cursor, and Ordinal, Insert and Link all build on the
  // state it leaves. Another lookup in between would change what they act on.
  bool Find(const std::string& text) {
    std::string genus, species;
    store::SplitDisplayName(text, &genus, &species);
    return dict.LookupName(genus, species);
  }
  // The ordinal from 1 the name has in the file now.
  uint16_t Ordinal(const std::string& text) {
    // The cursor counts from 0 and links from 1, since 0 means no link. EXPECT stands here because
    // ASSERT needs a function that returns void.
    EXPECT_TRUE(Find(text)) << text;
    return static_cast<uint16_t>(dict.cursor.ordinal + 1);
  }
  void Insert(const std::string& text, ControlRecord data) {
    // This check also prepares the insertion. InsertName is given a record but no name, so the
    // name and its position come from the failed lookup just before it.
    ASSERT_FALSE(Find(text)) << text;
    // Starts as true so that the check below passes only if InsertName clears it. A failed ASSERT
    // leaves this method alone; the calling test goes on with its next name.
    bool full = true;
    ASSERT_EQ(dict.InsertName(data, &full), io::kOk) << text;
    ASSERT_FALSE(full) << text;
  }
  // As the dictionary window links: the accepted name's group listed, then
  // the synonym linked to it.
  void Link(const std::string& synonym, const std::string& accepted) {
    // The order of the three calls carries the meaning. The lookup puts the cursor on the accepted
    // name, ListSynonymGroup works from there, and LinkName is told the synonym but not its
    // target, which it has to take from that earlier state.
    ASSERT_TRUE(Find(accepted)) << accepted;
    store::SynonymList list;
    ASSERT_EQ(dict.ListSynonymGroup(&list), io::kOk);
    // Starts as false, so LinkName itself has to report that it found the synonym.
    bool found = false;
    ASSERT_EQ(dict.LinkName(synonym, false, &found), io::kOk) << synonym;
    ASSERT_TRUE(found) << synonym;
  }
};

// Builds the pair once with the tool, then six times by inserting the same names in shuffled order
// through store::Dictionary, and compares both files byte for byte. As the ordinals move with
// every name inserted in front, equal bytes also mean that links stored earlier were renumbered
// along the way.
TEST(DictionarySource, GivesTheBytesTheProgramWritesNameByName) {
  std::vector<DictionaryEntry> entries;
  DictionaryFiles tool;
  std::string error;
  ASSERT_TRUE(Build(kFixture, &entries, &tool, &error)) << error;
  // The fixture and the hand-written list are kept in step by hand. A difference in count is
  // caught here, before it shows up as a long difference in bytes.
  ASSERT_EQ(entries.size(), kByHand.size());

  // The first way gives a synonym its link as it is inserted, so its accepted name must already be
  // there. The second enters every name with link 0 and joins the groups afterwards, which
  // exercises LinkName instead.
  enum class Way { kAcceptedFirstThenSynonymsWithTheirLink, kAllUnlinkedThenLinked };
  const struct {
    Way way;
    // Fixed seeds make a failing order repeatable with the same standard library. Another library
    // may shuffle differently from the same seed, because the standard does not fix how
    // std::shuffle uses the generator.
    unsigned seed;
  } cases[] = {
      {Way::kAcceptedFirstThenSynonymsWithTheirLink, 1}, {Way::kAcceptedFirstThenSynonymsWithTheirLink, 2},
      {Way::kAcceptedFirstThenSynonymsWithTheirLink, 3}, {Way::kAllUnlinkedThenLinked, 4},
      {Way::kAllUnlinkedThenLinked, 5},                  {Way::kAllUnlinkedThenLinked, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 random(c.seed);
    // The initialiser belongs to all alone; accepted and synonyms start empty and are filled by
    // the next line.
    std::vector<HandEntry> accepted, synonyms, all = kByHand;
    // Looks at the first character of the accepted name: for "" it is the terminating zero, which
    // selects the accepted list.
    for (const HandEntry& e : kByHand) (*e.accepted ? synonyms : accepted).push_back(e);
    // A new directory and an empty pair for each case, so no names carry over from the previous
    // order.
    ByHand hand;
    if (c.way == Way::kAcceptedFirstThenSynonymsWithTheirLink) {
      std::shuffle(accepted.begin(), accepted.end(), random);
      std::shuffle(synonyms.begin(), synonyms.end(), random);
      for (const HandEntry& e : accepted) hand.Insert(e.name, e.data);
      for (const HandEntry& e : synonyms) {
        ControlRecord data = e.data;
        // The ordinal is taken before the synonym itself goes in. Dolichothele sorts before
        // Mammillaria and so pushes it up by one; the link stored with the new record has to
        // follow that move for the control files to agree.
        data.link = hand.Ordinal(e.accepted);
        hand.Insert(e.name, data);
      }
    } else {
      // The two shuffles are independent, so the order in which synonyms are linked has nothing to
      // do with the order in which they were entered.
      std::shuffle(all.begin(), all.end(), random);
      std::shuffle(synonyms.begin(), synonyms.end(), random);
      for (const HandEntry& e : all) hand.Insert(e.name, e.data);
      for (const HandEntry& e : synonyms) hand.Link(e.name, e.accepted);
    }
    // Names are compared in escaped form to keep a difference legible. Both files are read while
    // hand.dict still exists, so the test relies on the insertions having reached the disk without
    // a closing step.
    EXPECT_EQ(Escaped(hand.dir.Read(store::kNameFile)), Escaped(std::string(tool.names.begin(), tool.names.end())));
    EXPECT_EQ(hand.dir.Read(store::kControlFile), std::string(tool.control.begin(), tool.control.end()));
  }
}

// ~~~ the pair as the program reads it ~~~

// The written pair is available, every name is found with its record, and
// every group lists its accepted name and synonyms in file order.
void ExpectTheProgramReads(const std::vector<DictionaryEntry>& entries, const DictionaryFiles& files) {
  testing::TempDir dir;
  std::string error;
  // The fresh directory holds no SPINDEX, so the writer has to create it; otherwise the ChDir
  // below would fail.
  ASSERT_TRUE(tools::WriteDictionaryFiles(files, dir.path() + "/SPINDEX", &error)) << error;
  platform::DosFs fs(platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}});
  ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
  store::Dictionary dict(fs);
  ASSERT_TRUE(dict.Available());
  ASSERT_EQ(dict.entry_count(), static_cast<int>(entries.size()));
  // Called once the pair is known to be available and before the first lookup. ByHand does not
  // make this call before its own lookups.
  dict.BuildLetterTables();
  // Entries are in dictionary order, so index i must be the cursor's ordinal after the lookup. The
  // record is compared whole, including its link.
  for (size_t i = 0; i < entries.size(); ++i) {
    const DictionaryEntry& e = entries[i];
    ASSERT_TRUE(dict.LookupName(e.genus, e.species)) << Escaped(e.key);
    EXPECT_EQ(dict.cursor.ordinal, static_cast<int32_t>(i)) << Escaped(e.key);
    EXPECT_EQ(dict.cursor.control, e.control) << Escaped(e.key);
    // Groups are checked from the side of the accepted name; a synonym has been verified enough by
    // its record.
    if (e.control.link != 0) continue;
    // The expected group starts with the accepted name and continues with the entries linking to
    // it. In the fixture Astrophytum myriostigma has index 3, so Astrophytum ornatum with link 4
    // joins it. The accepted name takes one of the kSynonymSlots, and synonyms beyond the last
    // slot are not expected.
    std::vector<std::string> group{store::DisplayForm(e.key)};
    for (const DictionaryEntry& s : entries) {
      if (size_t{s.control.link} == i + 1 && group.size() < static_cast<size_t>(store::kSynonymSlots)) {
        group.push_back(store::DisplayForm(s.key));
      }
    }
    // An accepted name without synonyms forms no group to compare.
    if (group.size() == 1) continue;
    store::SynonymList list;
    // Takes no name: it works from the cursor that the lookup at the top of this round has set.
    ASSERT_EQ(dict.ListSynonymGroup(&list), io::kOk);
    std::vector<std::string> listed;
    for (const std::string& slot : list) {
      // The list has a fixed number of slots and unused ones are empty strings, so they are
      // dropped before the comparison.
      if (!slot.empty()) listed.push_back(slot);
    }
    EXPECT_EQ(listed, group);
  }
}

// Uses the fixture because it has groups for genera as well as species, synonyms on both sides of
// their accepted names, and a name with an umlaut.
TEST(DictionarySource, TheProgramReadsTheWrittenPair) {
  std::vector<DictionaryEntry> entries;
  DictionaryFiles files;
  std::string error;
  ASSERT_TRUE(Build(kFixture, &entries, &files, &error)) << error;
  ExpectTheProgramReads(entries, files);
}

// ~~~ the tool's command line ~~~

TEST(DictionarySource, TheToolWritesThePairOrNothing) {
  testing::TempDir dir;
  dir.Write("families.txt", "Cactaceae\nAizoaceae\nEuphorbiaceae\n");
  dir.Write("bad-families.txt", "Cactaceae\nCactaceae\n");
  dir.Write("names.txt", kFixture);
  dir.Write("bad-names.txt", "Mammillaria | Cactaceae | N A1\n  nivosa | = Mammillaria bocasana\n");
  // The reference pair comes straight from the library functions, so the first case shows that the
  // command line adds and loses nothing on the way to the files.
  std::vector<DictionaryEntry> entries;
  DictionaryFiles expected;
  std::string error;
  ASSERT_TRUE(Build(kFixture, &entries, &expected, &error)) << error;

  const std::string out = dir / "out/dictionary";
  // The counts can be checked against kByHand: 8 genera, of which Dolichothele and Krainzia are
  // synonyms, and 21 species names with 5 synonyms. The 7 synonyms share 6 accepted names, since
  // Mammillaria has two, hence 6 groups.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string said;  // on the output (code 0) or the error output
    bool written;
  } cases[] = {
      {{dir / "families.txt", dir / "names.txt", out}, 0, "", true},
      {{"--counts", dir / "families.txt", dir / "names.txt"}, 0,
       "8 genera (2 synonyms), 21 species names (5 synonyms), 6 groups", false},
      {{dir / "families.txt", dir / "bad-names.txt", out}, 1,
       "make_dictionary: " + (dir / "bad-names.txt") + ":2: \"Mammillaria nivosa\" links to", false},
      {{dir / "bad-families.txt", dir / "names.txt", out}, 1,
       "make_dictionary: " + (dir / "bad-families.txt") + ":2: family \"Cactaceae\" is listed twice", false},
      {{dir / "families.txt", dir / "missing.txt", out}, 1, "make_dictionary: cannot read " + (dir / "missing.txt"),
       false},
      {{dir / "families.txt", dir / "names.txt"}, 1, "make_dictionary: usage: make_dictionary", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Removes what an earlier case wrote, so that files found below come from this run. It also
    // means that the tool has to create both directory levels of out.
    std::filesystem::remove_all(dir / "out");
    std::ostringstream said, complained;
    EXPECT_EQ(tools::MakeDictionary(c.args, said, complained), c.code);
    // Success is reported on the output and failure on the error output, so the exit code picks
    // the stream. An empty expected text matches anything.
    EXPECT_NE((c.code == 0 ? said : complained).str().find(c.said), std::string::npos)
        << said.str() << complained.str();
    if (c.code == 0) {
      EXPECT_EQ(complained.str(), "");
    }
    EXPECT_EQ(std::filesystem::exists(out + "/" + store::kNameFile), c.written);
    EXPECT_EQ(std::filesystem::exists(out + "/" + store::kControlFile), c.written);
    if (c.written) {
      // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
      // ends.
      std::ifstream n(out + "/" + store::kNameFile, std::ios::binary), k(out + "/" + store::kControlFile, std::ios::binary);
      std::ostringstream nb, kb;
      nb << n.rdbuf();
      kb << k.rdbuf();
      EXPECT_EQ(nb.str(), std::string(expected.names.begin(), expected.names.end()));
      EXPECT_EQ(kb.str(), std::string(expected.control.begin(), expected.control.end()));
    }
  }
}

// ~~~ the shipped dictionary ~~~

std::string ReadSource(const std::string& relative) {
  // A file that cannot be opened yields an empty string. For names.txt that leads to the parser's
  // message that the dictionary has no names, so the failure still surfaces in the test.
  std::ifstream in(std::string(SPINAX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same reading test as for the fixture, on the real source and with the real family list.
// After that the files in the distribution directory are compared with a pair built now, which
// fails if names.txt was changed without making them again.
TEST(DictionarySourceShipped, TheProgramReadsTheShippedPair) {
  const std::string source = std::string(SPINAX_SOURCE_DIR) + "/data/dictionary/names.txt";
  // Without the source the test counts as skipped rather than failed.
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no data/dictionary/names.txt yet";
  std::vector<std::string> families;
  std::string error;
  ASSERT_TRUE(tools::ParseFamilies("families.txt", ReadSource("data/families.txt"), &families, &error)) << error;
  std::vector<DictionaryEntry> entries;
  DictionaryFiles files;
  ASSERT_TRUE(tools::ParseDictionary("names.txt", ReadSource("data/dictionary/names.txt"), families, &entries,
                                     &error))
      << error;
  ASSERT_TRUE(tools::BuildDictionaryFiles("names.txt", entries, &files, &error)) << error;
  ExpectTheProgramReads(entries, files);

  // The distribution carries these very bytes.
  const std::filesystem::path dist = SPINAX_DIST_DIR;
  // The control records are distributed as spinax.9 and the names as spinax.10; pairing them the
  // other way round would compare the wrong bytes.
  for (const auto& [name, bytes] : {std::pair{"spinax.9", &files.control}, std::pair{"spinax.10", &files.names}}) {
    // A distribution file that does not exist is passed over, so the test also runs before the
    // distribution has been made.
    if (!std::filesystem::exists(dist / name)) continue;
    std::ifstream in(dist / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), std::string(bytes->begin(), bytes->end())) << name;
  }
}

// Rows counted from 0, J skipped as on the card; -1 for no row.
int RowOf(uint8_t letter) {
  // Expects a capital letter. A blank, as in a plant without a place, gives -1 too.
  if (letter < 'A' || letter > 'Z' || letter == 'J') return -1;
  return letter > 'J' ? letter - 'A' - 1 : letter - 'A';
}

// Every sample plant's name is in the shipped dictionary, looked up as F6
// looks it up ("spec. ..." by the genus alone), and the dictionary puts it
// on the map of its sample plants, in a place where one of them stands (a
// genus: one of the genus's plants; a plant without a place: on its map).
TEST(DictionarySourceShipped, EverySamplePlantIsThereWithAPlaceOfItsPlants) {
  std::vector<std::string> families;
  std::vector<tools::SamplePlant> plants;
  std::vector<DictionaryEntry> entries;
  DictionaryFiles files;
  std::string error;
  ASSERT_TRUE(tools::ParseFamilies("families.txt", ReadSource("data/families.txt"), &families, &error)) << error;
  ASSERT_TRUE(tools::ParseCollection("collection.txt", ReadSource("data/sample/collection.txt"), families, &plants,
                                     &error))
      << error;
  ASSERT_TRUE(tools::ParseDictionary("names.txt", ReadSource("data/dictionary/names.txt"), families, &entries,
                                     &error))
      << error;
  ASSERT_TRUE(tools::BuildDictionaryFiles("names.txt", entries, &files, &error)) << error;
  testing::TempDir dir;
  ASSERT_TRUE(tools::WriteDictionaryFiles(files, dir.path() + "/SPINDEX", &error)) << error;
  platform::DosFs fs(platform::DosFs::Env{{"HOME", "/nonexistent-home"}, {"SPINAX_DRIVE_C", dir.path()}});
  ASSERT_EQ(fs.ChDir("C:\\SPINDEX"), io::kOk);
  store::Dictionary dict(fs);
  ASSERT_TRUE(dict.Available());
  dict.BuildLetterTables();

  // Gives the pair to look up. rfind with position 0 tests for a prefix, so a plant whose SPEC
  // starts with "spec." yields its genus and an empty species, which finds the genus entry.
  const auto looked_up = [](const store::PlantRecord& p) {
    const std::string spec = p.SPEC.str();
    return std::pair{p.NAME.str(), spec.rfind("spec.", 0) == 0 ? std::string() : spec};
  };
  // Without plants the loop below would check nothing and still pass.
  ASSERT_FALSE(plants.empty());
  for (const tools::SamplePlant& s : plants) {
    const auto [name, spec] = looked_up(s.plant);
    const std::string shown = name + " " + s.plant.SPEC.str();
    ASSERT_TRUE(dict.LookupName(name, spec)) << shown << " (line " << s.line << ")";
    // A copy of the record the lookup has just placed in the cursor, compared below with the
    // plants that share this name.
    const ControlRecord c = dict.cursor.control;
    // on_map: a matching plant is on the dictionary's map. placed: one of those also has usable
    // cells. stands: one of the placed plants overlaps the dictionary's place. One overlap is
    // enough, so plants of the same name may stand elsewhere too.
    bool on_map = false, stands = false, placed = false;
    for (const tools::SamplePlant& o : plants) {
      // A genus looked up alone is placed where the genus's plants stand.
      if (spec.empty() ? o.plant.NAME.str() != name : looked_up(o.plant) != std::pair{name, spec}) continue;
      const store::PlantRecord& p = o.plant;
      if (p.KARTE != c.map) continue;
      on_map = true;
      const int r1 = RowOf(p.ORT1), r2 = RowOf(p.ORT2);
      // atoi gives 0 for a blank or non-numeric column, and the next check takes 0 as having no
      // place.
      const int k1 = std::atoi(p.ORT3.str().c_str()), k2 = std::atoi(p.ORT4.str().c_str());
      if (r1 < 0 || r2 < 0 || k1 == 0 || k2 == 0) continue;  // a plant without a place on the map
      placed = true;
      // Two ranges overlap when each one's smaller end is no greater than the other's larger end,
      // tested for rows and for columns. A plant at B2-D5 and a place written F4-D9 have rows 1..3
      // against 3..5 and columns 2..5 against 4..9, so they share D4 and D5. A dictionary place
      // with column 0 overlaps no plant whose columns are 1 or more.
      const int d1 = RowOf(c.first_row), d2 = RowOf(c.last_row);
      const int e1 = c.first_column, e2 = c.last_column;
      // The two rectangles share a cell (either may be given in either order).
      if (std::min(r1, r2) <= std::max(d1, d2) && std::min(d1, d2) <= std::max(r1, r2) &&
          std::min(k1, k2) <= std::max(e1, e2) && std::min(e1, e2) <= std::max(k1, k2))
        stands = true;
    }
    EXPECT_TRUE(on_map) << shown << ": the dictionary's map " << static_cast<char>(c.map);
    // If none of the plants on this map has usable cells, agreement on the map is all that can be
    // asked.
    if (placed) {
      EXPECT_TRUE(stands) << shown << ": the dictionary's place " << static_cast<char>(c.map) << " "
                          << static_cast<char>(c.first_row) << int{c.first_column} << "-"
                          << static_cast<char>(c.last_row) << int{c.last_column};
    }
  }
}

}  // namespace
}  // namespace spx
