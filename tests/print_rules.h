// The print formats' bytes built by the tests from the formats' rules, for
// a list of plants described here: what the in-process tests of the print
// routine and the whole-program ones through the file destination compare
// the printer's bytes with. Today is 15 June 1996; the margin three spaces.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"
#include "store/plant_record.h"
#include "tests/support/bytes.h"

namespace spx::print {

using base::PadLeft;
using base::PadRight;
using spx::testing::Escaped;

// --------------------------------------------------------------- the list

struct Plant {
  uint16_t number;
  const char* genus;
  const char* species;
  uint8_t bed;
  uint8_t row1, row2;
  const char* col1;
  const char* col2;
  const char* where;  // the location as printed
  const char* bowl;
  bool marked = true;
  uint8_t cd = 0, picture = 0, family = 0;
  const char* note = "";
  std::vector<std::pair<int, int>> bloom = {};  // year, month
};

// The plant's record in the collection.
inline store::PlantRecord Record(const Plant& p) {
  store::PlantRecord r;
  r.NAME = p.genus;
  r.SPEC = p.species;
  r.KARTE = p.bed;
  r.ORT1 = p.row1;
  r.ORT2 = p.row2;
  r.ORT3 = p.col1;
  r.ORT4 = p.col2;
  r.SCHALE = p.bowl;
  r.IDENT = p.number;
  return r;
}

// Three marked plants and one that is not: a picture on CD 1 and on CD 2,
// one without, a name longer than the plant list's 44 columns, each bed,
// each form of the location.
inline const std::vector<Plant> kThree = {
    {12, "Astrophytum", "asterias", 'N', 'B', 'B', "3", "3", "B 3", "7", true, 1, 4, 1, "gelbe Blueten",
     {{1995, 5}, {1995, 6}, {1996, 7}}},
    {7, "Ferocactus", "latispinus", 'N', 'A', 'A', "1", "1", "A 1", "2", false},
    {5, "Echinofossulocactus", "lamellosus var. fasciatus", 'S', 'C', 'D', "1", "4", "C-D 1-4", "12", true, 0, 0,
     2, "aus Samen"},
    {140, "Mammillaria", "bocasana", 'A', 'E', 'E', "2", "5", "E 2-5", "3", true, 2, 1, 0, "", {{1996, 3}}},
};

inline const std::string kMargin = "   ";
inline const char* const kFamilies[] = {"Cactaceae", "Aizoaceae"};

// ------------------------------------------- the bytes, from the rules

// The default codes: an Epson-compatible printer.
inline const std::string kReset = "\x1b@", kNlqOn = "\x1bx\x01", kPica = "\x1bP", kElite = "\x1bM";
inline const std::string kBoldOn = "\x1b" "E", kBoldOff = "\x1b" "F", kCondensedOn = "\x0f", kCondensedOff = "\x12";
inline const std::string kPageLength = "\x1b" "C";
inline const std::string kListSetup = kReset + kNlqOn + kPageLength + ";" + kCondensedOff + kElite;
inline const std::string kLabelSetup = kReset + kNlqOn + kPica + kCondensedOn;
inline const std::string kSheetSetup = kReset + kNlqOn + kPageLength + "<" + kCondensedOff + kElite;
inline const std::string kRule = kMargin + std::string(77, '-') + "\r\n";

inline std::string Spaces(size_t n) { return std::string(n, ' '); }

// The bed centred in six columns, and in words.
inline std::string Bed6(uint8_t bed) {
  return bed == 'N' ? " Nord " : bed == 'S' ? " S\x81" "d  " : bed == 'A' ? "Anbau " : Spaces(6);
}
inline std::string BedWords(uint8_t bed) {
  return bed == 'N' ? "Nordbeet" : bed == 'S' ? "S\x81" "dbeet" : bed == 'A' ? "Anbau" : "";
}
inline std::string NameIn(const Plant& p, size_t width) {
  std::string name = std::string(p.genus) + " " + p.species;
  name.resize(width, ' ');
  return name;
}
inline std::string Picture(const Plant& p) {
  return std::to_string(p.cd) + "/" + PadLeft(std::to_string(p.picture), 3, '0');
}

// The head of a plant list (or a Photo-CD index) page, the title centred
// by the caller.
inline std::string Head(const std::string& centred_title, int page, int pages, bool photo = false) {
  const std::string name = " Nr.  Name        " + Spaces(32);
  const std::string heads = photo ? "Bild  " + name + " Beet   Platz   Sch." : name + "Bild  " + " Beet   Platz   Sch.";
  return kBoldOn + kMargin + "Datum: 15.6.1996" + centred_title + "Seite " + std::to_string(page) + " von " +
         std::to_string(pages) + "\r\n\r\n" + kMargin + heads + "\r\n" + kMargin + std::string(77, '-') +
         "\r\n\r\n" + kBoldOff;
}
inline const std::string kKakteen = Spaces(14) + "Kakteen" + Spaces(14);

inline std::string ListLine(const Plant& p) {
  const std::string cd = p.cd != 0 ? " " + Picture(p) + " " : Spaces(7);
  const std::string body =
      PadLeft(std::to_string(p.number), 4) + "  " + NameIn(p, 44) + cd + Bed6(p.bed) + " " + p.where;
  return kMargin + PadRight(body, 73) + " " + p.bowl + "\r\n";
}

inline std::string IndexLine(int picture, const Plant& p) {
  const std::string body = PadLeft(std::to_string(picture), 4) + "  " + PadLeft(std::to_string(p.number), 4) +
                           "  " + NameIn(p, 46) + Bed6(p.bed) + " " + p.where;
  return kMargin + PadRight(body, 73) + p.bowl + "\r\n";
}

inline std::string LabelRow(const Plant& a, const Plant* b) {
  const auto row = [](const std::string& left, const std::string& right) {
    return PadRight(left, 29) + right + "\r\n";
  };
  return "\r\n" + row(std::to_string(a.number), b ? std::to_string(b->number) : "") +
         row(a.genus, b ? b->genus : "") + row(a.species, b ? b->species : "");
}
inline const std::string kTestPattern = "\r\n" + std::string("0000") + Spaces(25) + "0000\r\n" +
                                 std::string(25, 'x') + Spaces(4) + std::string(25, 'x') + "\r\n" +
                                 std::string(25, 'x') + Spaces(4) + std::string(25, 'x') + "\r\n";

inline std::string Sheet(const Plant& p, std::optional<std::pair<int, int>> years) {
  const std::string family = p.family != 0 ? kFamilies[p.family - 1] : "";
  const bool has_info = p.cd != 0 || p.picture != 0 || p.family != 0 || !std::string(p.note).empty();
  const std::string note2 = has_info ? "Notiz 2" : "", note4 = has_info ? "Herkunft" : "";
  std::string s = kMargin + PadRight("  " + std::string(p.genus) + " " + p.species, 56) + "Bild:  " +
                  (p.cd != 0 ? Picture(p) : Spaces(5)) + PadLeft(std::to_string(p.number), 7) + "\r\n";
  s += kMargin + PadRight("  Standort:  " + BedWords(p.bed), 28) + p.note + "\r\n";
  s += kMargin + PadRight(Spaces(13) + p.where, 28) + note2 + "\r\n";
  s += kMargin + PadRight("  Familie: ", 13) + PadRight(family, 15) + "\r\n";
  s += kMargin + PadRight("  Schale: " + std::string(p.bowl), 28) + note4 + "\r\n";
  if (years) {
    s += kMargin + "  Bl\x81hkalender:  Jahr  Jan Feb M\x84r Apr Mai Jun Jul Aug Sep Okt Nov Dez\r\n";
    for (int y = years->first; y <= years->second; ++y) {
      s += kMargin + Spaces(16) + std::to_string(y) + " ";
      for (int month = 1; month <= 12; ++month) {
        bool flowered = false;
        for (const auto& b : p.bloom) flowered = flowered || (b.first == y && b.second == month);
        s += flowered ? "  x " : Spaces(4);
      }
      s += "\r\n";
    }
  }
  return s + kRule;
}

inline void ExpectBytes(const std::string& got, const std::string& want) {
  EXPECT_EQ(Escaped(got), Escaped(want));
}

}  // namespace spx::print
