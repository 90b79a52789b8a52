// Editing the collection through the real program's keys, on the sample
// installation: the key bar after a deletion, the map objects' picture
// gone after a sort, inserting and deleting at the ends, the six orders
// against an ordering computed here from the records, and the notes
// window's fields read back from SPINAX.INF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "store/info_record.h"
#include "store/plant_record.h"
#include "tests/support/collection_bytes.h"
#include "base/text_utils.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

using store::InfoRecord;
using store::PlantRecord;

PlantRecord Plant(const std::string& bytes) {
  return PlantRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
}
InfoRecord Info(const std::string& bytes) {
  return InfoRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
}
std::string Dat(const Installation& inst) { return inst.drive_c().Read("SPINDEX/spinax.DAT"); }
std::string Inf(const Installation& inst) { return inst.drive_c().Read("SPINDEX/spinax.INF"); }

size_t Tones(const RunResult& r, unsigned hz, unsigned ms) {
  return static_cast<size_t>(std::count(r.tones.begin(), r.tones.end(), std::pair<unsigned, unsigned>{hz, ms}));
}

// The pixels of a rectangle of the screenshot.
std::vector<uint8_t> Area(const RunResult& r, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> v;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) v.push_back(r.screen.pixels[static_cast<size_t>(y * 640 + x)]);
  return v;
}
std::vector<uint8_t> KeyBar(const RunResult& r) { return Area(r, 569, 0, 639, 479); }

// ---- the key bar after a deletion

TEST(EditingProgram, TheKeyBarIsTheEditorsAgainAfterADeletion) {
  struct Case {
    const char* what;
    std::string before, keys;
  } cases[] = {
      {"the first plant", "Enter\n", "F2\nF3\ntext j\n"},
      {"the last plant", "Enter\nEnd\n", "F2\nF3\ntext j\n"},
      {"answered no", "Enter\n", "F2\nF3\ntext n\n"},
  };
  for (const Case& c : cases) {
    Installation inst;
    const RunResult clean = inst.Run("spinax.EXE", {}, c.before + "F2\n");
    const RunResult after = inst.Run("spinax.EXE", {}, c.before + c.keys);
    ASSERT_EQ(clean.exit_code, 99) << c.what << clean.err;
    ASSERT_EQ(after.exit_code, 99) << c.what << after.err;
    ASSERT_TRUE(clean.has_screen && after.has_screen) << c.what;
    EXPECT_TRUE(KeyBar(after) == KeyBar(clean)) << c.what << ": the key bar is not the editor's";
  }
}

// ---- the map objects' picture and the sort

TEST(EditingProgram, TheSortTakesTheMapObjectsPictureOffTheCard) {
  Installation inst;
  const std::string first_before = Dat(inst).substr(0, PlantRecord::kSize);
  // The fan's picture over the map from the editor's F8, then plant-number order.
  const RunResult with = inst.Run("spinax.EXE", {}, "Enter\nF2\nF8\ntext V\nEnter\n");
  const RunResult plain = inst.Run("spinax.EXE", {}, "Enter\nF2\n");
  ASSERT_EQ(with.exit_code, 99) << with.err;
  const auto map = [](const RunResult& r) { return Area(r, 0, 21, 565, 479); };
  ASSERT_FALSE(map(with) == map(plain));  // the picture is there before the sort
  Installation sorted_inst;
  const RunResult sorted = sorted_inst.Run("spinax.EXE", {}, "Enter\nF2\nF8\ntext V\nEnter\nF4\nF10\n");
  Installation reference;
  const RunResult sorted_plain = reference.Run("spinax.EXE", {}, "Enter\nF2\nF4\nF10\n");
  ASSERT_EQ(sorted.exit_code, 99) << sorted.err;
  ASSERT_EQ(Dat(sorted_inst), Dat(reference));
  // The plant shown after the sort is on the same map: the card was not drawn anew.
  ASSERT_EQ(Plant(Dat(sorted_inst)).KARTE, Plant(first_before).KARTE);
  // The map and all below its top line (where the editor's view wrote the
  // grid's column numbers, which stay until the card is drawn anew).
  EXPECT_TRUE(Area(sorted, 0, 21, 565, 479) == Area(sorted_plain, 0, 21, 565, 479));
}

// ---- inserting and deleting at the ends

// The lowest number the bitmap leaves free.
uint16_t LowestFree(const std::string& idx) {
  for (uint16_t n = 1; n < idx.size() * 8; ++n)
    if ((static_cast<uint8_t>(idx[n / 8]) & (1 << (n % 8))) == 0) return n;
  return 0;
}

TEST(EditingProgram, F2InsertsACopyBeforeTheFirstPlantWithTheLowestFreeNumberAndItsFamily) {
  struct Case {
    const char* what;
    bool empty_genus;
  } cases[] = {{"a named plant", false}, {"a plant without a genus", true}};
  for (const Case& c : cases) {
    Installation inst;
    std::string dat = Dat(inst);
    if (c.empty_genus) {
      dat[0] = 0;  // NAME's length; its characters stay behind it
      inst.drive_c().Write("SPINDEX/spinax.DAT", dat);
    }
    const std::string inf = Inf(inst);
    const uint16_t free_number = LowestFree(inst.drive_c().Read("SPINDEX/spinax.IDX"));
    ASSERT_NE(free_number, 0);
    const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\nF2\n");  // ends in the editor
    ASSERT_EQ(r.exit_code, 99) << c.what << r.err;
    const std::string after = Dat(inst);
    ASSERT_EQ(after.size(), dat.size() + PlantRecord::kSize) << c.what;
    // The others moved up one place, unchanged.
    EXPECT_EQ(after.substr(PlantRecord::kSize), dat) << c.what;
    const PlantRecord old_first = Plant(dat), fresh = Plant(after);
    PlantRecord want = old_first;
    want.NAME.bytes[1] = '?';
    want.SPEC.bytes[1] = '?';
    want.IDENT = free_number;
    EXPECT_EQ(fresh.Bytes(), want.Bytes()) << c.what;
    EXPECT_EQ(fresh.NAME.str(), c.empty_genus ? "" : "?" + old_first.NAME.str().substr(1)) << c.what;
    // The notes of the new number carry the family of the plant copied.
    const InfoRecord copied = Info(InfoOf(inf, old_first.InfoNumber()));
    const InfoRecord fresh_info = Info(InfoOf(Inf(inst), free_number));
    EXPECT_EQ(fresh_info.fields.FamilyNumber, copied.fields.FamilyNumber) << c.what;
    EXPECT_EQ(base::Trim(fresh_info.fields.INFO1.str()), "") << c.what;
    // Counted incomplete: leaving the editor removes it again.
    Installation again;
    if (c.empty_genus) again.drive_c().Write("SPINDEX/spinax.DAT", dat);
    const RunResult left = again.Run("spinax.EXE", {}, "Enter\nF2\nF2\nEsc\nEsc\ntext j\n");
    EXPECT_EQ(left.exit_code, 0) << c.what << left.err;
    EXPECT_EQ(Dat(again), dat) << c.what;
  }
}

TEST(EditingProgram, DeletingTheLastPlantStepsBackToTheNewLastWithTheClampTone) {
  Installation inst;
  const std::string dat = Dat(inst);
  const size_t n = dat.size() / PlantRecord::kSize;
  // Yes to the question, then a letter typed on the plant shown and saved.
  const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nEnd\nF2\nF3\ntext j\nEnd\ntext Q\nEnter\nEsc\ntext j\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Tones(r, 1000, 100), 1u);  // the clamp
  const std::string after = Dat(inst);
  ASSERT_EQ(after.size(), (n - 1) * PlantRecord::kSize);
  EXPECT_EQ(after.substr(0, (n - 2) * PlantRecord::kSize), dat.substr(0, (n - 2) * PlantRecord::kSize));
  // The plant edited was the new last one.
  const PlantRecord last = Plant(after.substr((n - 2) * PlantRecord::kSize));
  EXPECT_EQ(last.NAME.str(), Plant(dat.substr((n - 2) * PlantRecord::kSize)).NAME.str() + "Q");
}

// ---- the six orders

// Upper case as the names are compared: ASCII letters and the umlauts.
std::string Folded(std::string s) {
  for (char& ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 'a' && c <= 'z') ch = static_cast<char>(c - 32);
    else if (c == 0x84) ch = static_cast<char>(0x8E);
    else if (c == 0x94) ch = static_cast<char>(0x99);
    else if (c == 0x81) ch = static_cast<char>(0x9A);
  }
  return s;
}
std::string PadTo(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}
std::string Number4(uint16_t n) {
  const std::string s = std::to_string(n);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
}
std::string TwoDigits(const std::string& s) { return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s; }

// SPINAX.FAM: 20-byte records, family k in record k - 1.
std::string FamilyName(const std::string& fam, uint8_t k) {
  if (k == 0 || size_t{k} * 20 > fam.size()) return "";
  const size_t at = (k - 1u) * 20u;
  return fam.substr(at + 1, std::min<size_t>(static_cast<uint8_t>(fam[at]), 19));
}

std::string SortKey(const PlantRecord& p, int kind, const std::string& family) {
  const std::string names = PadTo(p.NAME.str() + p.SPEC.str(), 50);
  switch (kind) {
    case 0: return Folded(names + Number4(p.IDENT));
    case 1: return Folded(PadTo(p.SPEC.str() + p.NAME.str(), 50) + Number4(p.IDENT));
    case 2:
      return Folded(std::string(1, static_cast<char>(p.KARTE)) + std::string(1, static_cast<char>(p.ORT1)) +
                    TwoDigits(p.ORT3.str()) + p.NAME.str() + p.SPEC.str());
    case 3: return Folded(TwoDigits(p.SCHALE.str()) + names + Number4(p.IDENT));
    case 4: return Folded(PadTo(family, 19) + names + Number4(p.IDENT));
    default: return "";
  }
}

TEST(EditingProgram, EachOrderAgreesWithAnOrderingOfTheRecordsComputedHere) {
  struct Case {
    const char* what;
    int kind;
    std::string keys;  // from the editor on; species first so that genus order sorts again
  } cases[] = {
      {"genus", 0, "F4\nRight\nEnter\nF4\nLeft\nEnter\n"},
      {"species", 1, "F4\nRight\nEnter\n"},
      {"location", 2, "F4\nRight*2\nEnter\n"},
      {"pot", 3, "F4\nRight*3\nEnter\n"},
      {"family", 4, "F4\nRight*4\nEnter\n"},
      {"plant number", 5, "F4\nF10\n"},
  };
  bool same_names_seen = false;
  for (const Case& c : cases) {
    Installation inst;
    const std::string dat = Dat(inst), inf = Inf(inst);
    const std::string fam = inst.drive_c().Read("SPINDEX/spinax.FAM");
    const RunResult r = inst.Run("spinax.EXE", {}, "Enter\nF2\n" + c.keys + "Esc\nEsc\ntext j\n");
    ASSERT_EQ(r.exit_code, 0) << c.what << r.err;
    const std::vector<std::string> before = Records(dat, PlantRecord::kSize);
    const std::vector<std::string> after = Records(Dat(inst), PlantRecord::kSize);
    ASSERT_EQ(after.size(), before.size()) << c.what;
    std::vector<std::string> keys;
    for (const std::string& b : after) {
      const PlantRecord p = Plant(b);
      const std::string info = InfoOf(inf, p.InfoNumber());
      keys.push_back(SortKey(p, c.kind, info.empty() ? "" : FamilyName(fam, Info(info).fields.FamilyNumber)));
    }
    // Every plant is there once, byte for byte.
    std::vector<std::string> a = before, b = after;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << c.what;
    if (c.kind == 5) {
      std::vector<int16_t> numbers;
      for (const std::string& p : after) numbers.push_back(static_cast<int16_t>(Plant(p).IDENT));
      EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << c.what;
    } else if (c.kind == 2) {
      // Equal places may stand either way round.
      EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << c.what;
    } else {
      // The plant number ends the key: one order only, the one computed here.
      std::vector<std::string> want;
      std::vector<size_t> order(before.size());
      std::iota(order.begin(), order.end(), 0);
      std::vector<std::string> before_keys;
      for (const std::string& p0 : before) {
        const PlantRecord p = Plant(p0);
        const std::string info = InfoOf(inf, p.InfoNumber());
        before_keys.push_back(
            SortKey(p, c.kind, info.empty() ? "" : FamilyName(fam, Info(info).fields.FamilyNumber)));
      }
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t x, size_t y) { return before_keys[x] < before_keys[y]; });
      for (size_t i : order) want.push_back(before[i]);
      EXPECT_TRUE(want == after) << c.what;
      for (size_t i = 1; i < after.size(); ++i) {
        const PlantRecord p = Plant(after[i - 1]), q = Plant(after[i]);
        if (Folded(p.NAME.str()) == Folded(q.NAME.str()) && Folded(p.SPEC.str()) == Folded(q.SPEC.str())) {
          same_names_seen = true;
          if (c.kind == 0 || c.kind == 1) {
            EXPECT_LT(p.IDENT, q.IDENT) << c.what << ": the same names by plant number";
          }
        }
      }
    }
    const std::string ind = inst.drive_c().Read("SPINDEX/SPINAX.IND");
    ASSERT_EQ(ind.size(), 203u) << c.what;
    EXPECT_EQ(ind[0], 1) << c.what;  // sorted
    EXPECT_EQ(ind[1], c.kind) << c.what;
  }
  EXPECT_TRUE(same_names_seen);  // the sample holds plants of the same names
}

// ---- the notes window, through the editor's F7

TEST(EditingProgram, TheNotesWindowsFieldsReachSpinaxInf) {
  Installation inst;
  const std::string dat = Dat(inst);
  const uint16_t n = Plant(dat).InfoNumber();
  const InfoRecord before = Info(InfoOf(Inf(inst), n));
  // A note line, today's flowering (F2, Enter), CD 3 and picture 42 (F3),
  // the family below the one there (F4, Down, Enter), then leave.
  const std::string keys =
      "Enter\nF2\nF7\nCtrl+Y\ntext Hallo\nF2\nEnter\nEsc\nF3\ntext 3\nEnter\nDel\ntext 42\nEnter\n"
      "F4\nDown\nEnter\nEsc\nEsc\nEsc\ntext j\n";
  const RunResult r = inst.Run("spinax.EXE", {}, keys, {{"SPINAX_TODAY", "1996-06-15 10:00:00"}});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const InfoRecord after = Info(InfoOf(Inf(inst), n));
  EXPECT_EQ(base::Trim(after.fields.INFO1.str()), "Hallo");
  EXPECT_EQ(after.fields.INFO2.str(), before.fields.INFO2.str());
  EXPECT_NE(after.fields.BloomBit(1996, 6), before.fields.BloomBit(1996, 6));
  EXPECT_EQ(after.fields.CD_NR, 3);
  EXPECT_EQ(after.fields.BILD_NR, 42);
  EXPECT_EQ(after.fields.FamilyNumber, before.fields.FamilyNumber + 1);
}

}  // namespace
}  // namespace spx::testing
