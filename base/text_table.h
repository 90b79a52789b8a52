// The screen texts of SPINAX and ROSTER: one 9691-byte record read whole
// from SPINAX.HLP, so that the program speaks another language when that
// file is exchanged, and after it the texts of the features the record has
// no room for. A text is named by its array and index, e.g. S41[8].
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace spx::base {

// Offsets and counts of the arrays in the record.
namespace text_layout {
constexpr size_t kSize = 9691;
struct Array {
  const char* name;
  size_t offset;
  int element_length;  // n of string[n]
  int count;
};
// Strings of the flat arrays.
constexpr Array kS7{"S7", 4918, 7, 13};
constexpr Array kS21{"S21", 5022, 21, 9};
constexpr Array kS20a{"S20a", 5220, 20, 7};
constexpr Array kS41{"S41", 5395, 41, 18};
constexpr Array kS23{"S23", 6151, 23, 31};
constexpr Array kS32a{"S32a", 6895, 32, 17};
constexpr Array kS24{"S24", 7456, 24, 25};
constexpr Array kS20b{"S20b", 8081, 20, 7};
constexpr Array kS32b{"S32b", 8228, 32, 35};
constexpr Array kS27{"S27", 9383, 27, 11};
// Blocks of strings: key-bar label sets (11 x 10 x string[8]), context help
// (41 x 5 x string[18]), status headings (4 x string[6]).
constexpr size_t kHead32 = 0, kDateFormatLetter = 32;
constexpr size_t kBlock90 = 33, kBlock95 = 1023, kBlock28 = 5367;
constexpr int kKeyBarSets = 11, kKeyBarLabels = 10, kKeyBarLabelLength = 8;
constexpr int kHelpEntries = 41, kHelpLines = 5, kHelpLineLength = 18;
constexpr int kHeadings = 4, kHeadingLength = 6;
// After the record: texts the record has no room for (string[40]), then
// the context help of the screens after the record's 41 (5 x string[18]).
// A table that ends with the record (an older SPINAX.HLP) shows them empty.
constexpr size_t kExtension = kSize;
constexpr Array kS40{"S40", kExtension, 40, 12};
constexpr size_t kBlock95More = kExtension + 12 * 41;
constexpr int kMoreHelpEntries = 1;
constexpr int kAllHelpEntries = kHelpEntries + kMoreHelpEntries;
constexpr size_t kExtendedSize =
    kBlock95More + static_cast<size_t>(kMoreHelpEntries) * kHelpLines * (kHelpLineLength + 1);
}  // namespace text_layout

// One text of a flat array: the array and the index in it.
struct TextId {
  const text_layout::Array* array;
  int index;
};

class TextTable {
 public:
  // An empty table (all strings empty, no yes-letters).
  TextTable();

  // Reads SPINAX.HLP (or another name); an error for any I/O error or a
  // file shorter than the record. A longer file is accepted, its first
  // bytes used: the extension's texts when it holds all of them, else
  // those stay empty.
  platform::IoResult Load(platform::DosFs& files, const std::string& name = "SPINAX.HLP");
  // From bytes in memory (at least kSize of them; the extension likewise).
  bool LoadBytes(const std::vector<uint8_t>& bytes);

  // A text by its name (base/texts.h).
  std::string Text(TextId id) const { return At(*id.array, id.index); }

  std::string S7(int k) const;
  std::string S21(int k) const;
  std::string S20a(int k) const;
  std::string S41(int k) const;
  std::string S23(int k) const;
  std::string S32a(int k) const;
  std::string S24(int k) const;
  std::string S20b(int k) const;
  std::string S32b(int k) const;
  std::string S27(int k) const;
  std::string S40(int k) const;

  // Label k (0..9) of key-bar label set `set` (0..10): 0..7 under F1..F8,
  // 8 under ESC.
  std::string KeyBarLabel(int set, int k) const;
  // Line i (0..4) of the context help of screen mode m (0..41).
  std::string ContextHelp(int m, int i) const;
  // Heading i (0..3) of the status line.
  std::string StatusHeading(int i) const;
  // The 32-byte set of characters that answer yes.
  std::array<uint8_t, 32> YesSet() const;
  uint8_t DateFormatLetter() const { return bytes_[text_layout::kDateFormatLetter]; }

  const std::array<uint8_t, text_layout::kExtendedSize>& bytes() const { return bytes_; }

 private:
  // A string[n] at an offset; an index outside its array stops the
  // program, as a range error would.
  std::string At(const text_layout::Array& a, int k) const;
  std::string StringAt(size_t offset, int length) const;
  std::array<uint8_t, text_layout::kExtendedSize> bytes_{};
};

// Membership of a character in a 32-byte character set.
inline bool InSet(const std::array<uint8_t, 32>& set, uint8_t c) {
  return (set[c / 8] >> (c % 8)) & 1;
}

}  // namespace spx::base
