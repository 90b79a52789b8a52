// Finding plants: the quick-find prompt and its scan, the repeat with
// Space, and the extended search form with its scan over the collection
// file (and the plants' notes when text or family are asked for).
#include "search/search.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/text_utils.h"
#include "base/texts.h"
#include "search/search_screens.h"
#include "search/search_texts.h"
#include "ui/dialog_frame.h"
#include "ui/family_list.h"
#include "ui/form.h"
#include "ui/screen_scope.h"

namespace spx::search {
namespace {

namespace key = base::key;
namespace colour = ui::colour;

// Every search window is the program's message window in the middle of
// the card. The progress bar inside it:
constexpr int kBarX1 = 220, kBarY1 = 230, kBarX2 = 380, kBarY2 = 240, kBarWidth = 160;

using base::Screen;

// Lengths the prompt and the form accept.
constexpr size_t kMaxQuickText = 25;
constexpr size_t kMaxLetters = 20, kMaxBowlDigits = 2, kMaxNumberDigits = 4;
constexpr int kMaxNamePattern = 25, kMaxBowlPattern = 2, kMaxTextPattern = 30;
// The form's lines: genus, species, map, bowl, family, note text.
constexpr int kMapLine = 2;
// The slots the retry with synonyms goes through (the list has one more).
constexpr int kSynonymRetrySlots = 40;

bool Contains(const std::string& text, const std::string& pattern) {
  return text.find(pattern) != std::string::npos;
}

// Whether the finder's pattern occurs in the field once that is upper-cased.
template <size_t N>
bool ContainsUpper(const base::PascalString<N>& field, const base::FoldedFinder& finder) {
  return finder.In(&field.bytes[1], field.length());
}

bool IsDigit(uint8_t k) { return k >= '0' && k <= '9'; }

// The decimal value of a text of digits; 0 when it is empty or holds
// anything else.
int NumberOf(const std::string& s) { return base::DecimalValue(s, 0); }

// Hands the scans the collection file record by record in the
// current-record buffer. The file is read a block of records at a time,
// so a scan over a large collection costs a few reads, not one per plant.
class RecordReader {
 public:
  RecordReader(const SearchContext& c, int& records_read) : c_(c), records_read_(records_read) {}

  // A record that cannot be read is shown as an error and leaves the
  // buffer as it was; the scan goes on.
  void Read(int i) {
    ++records_read_;
    if (i < first_ || i >= first_ + count_) Fill(i);
    if (i < first_ || i >= first_ + count_) {
      c_.ui.ShowError(ui::IoErrorText(platform::io::kDriveNotReady));
      return;
    }
    c_.collection.set_current(store::PlantRecord::Decode(&block_[static_cast<size_t>(i - first_) * kSize]));
  }

 private:
  static constexpr int kBlockRecords = 128;
  static constexpr size_t kSize = store::PlantRecord::kSize;

  void Fill(int i) {
    platform::DosFs& fs = c_.ui.machine().files;
    platform::DosFile& f = c_.collection.file();
    const int wanted = std::min(kBlockRecords, std::max(1, c_.state.RecordCount - i));
    uint32_t done = 0;
    first_ = i;
    count_ = 0;
    if (fs.Seek(f, static_cast<uint32_t>(i)) == platform::io::kOk &&
        fs.Read(f, block_.data(), static_cast<uint32_t>(wanted), &done) == platform::io::kOk)
      count_ = static_cast<int>(done);
  }

  const SearchContext& c_;
  int& records_read_;
  std::array<uint8_t, kBlockRecords * kSize> block_{};
  int first_ = 0, count_ = 0;
};

// The progress bar grows record by record; only its new part is painted,
// which leaves the same picture as painting it whole each time.
class ProgressBar {
 public:
  ProgressBar(ui::Graphics& g, int fill_colour) : g_(g), fill_colour_(fill_colour) {}
  void FillTo(int x) {
    g_.SetFillStyle(1, fill_colour_);
    g_.Bar(std::max(kBarX1, drawn_to_), kBarY1, x, kBarY2);
    drawn_to_ = std::max(drawn_to_, x);
  }
  // A new scan fills the bar from the left again.
  void Restart() { drawn_to_ = kBarX1; }

 private:
  ui::Graphics& g_;
  int fill_colour_;
  int drawn_to_ = kBarX1;
};

// A red notice over the search window: the alarm, a moment to read it.
void NotFoundNotice(ui::Ui& ui, int x, int y, const std::string& text) {
  ui::DialogFrame window(ui, {.window = ui::kMessageWindow});
  if (!window.opened()) return;
  ui.g().SetColor(colour::kLightRed);
  ui.g().OutTextXY(x, y, text);
  ui.g().SetColor(colour::kBlack);
  ui.Tone(400, 500);
  ui.machine().Delay(800);
  window.Close();
}

// What quick find compares, and how a record is tested against it.
struct QuickQuery {
  uint8_t mode = quick_mode::kGenus;
  std::string text;  // normalised
  int number = 0;    // mode 3: the plant number searched

  QuickQuery(uint8_t m, const std::string& raw) : mode(m), text(raw) {
    if (mode == quick_mode::kBowl && text.size() == 2 && text[0] == '0') text.erase(0, 1);
    if (mode == quick_mode::kNumber) {
      const size_t first_digit = text.find_first_not_of('0');
      text.erase(0, first_digit == std::string::npos ? text.size() : first_digit);
      number = NumberOf(text);
    }
  }

  std::string Value(const store::PlantRecord& r) const {
    switch (mode) {
      case quick_mode::kGenus:
        return r.NAME.str();
      case quick_mode::kSpecies:
        return r.SPEC.str();
      case quick_mode::kBowl:
        return r.SCHALE.str();
      default:
        return std::to_string(r.IDENT);
    }
  }

  bool Matches(const store::PlantRecord& r) const {
    const std::string v = Value(r);
    // Names by their beginning, exactly as typed; numbers as a whole.
    if (mode == quick_mode::kGenus || mode == quick_mode::kSpecies)
      return v.compare(0, text.size(), text) == 0;
    return v == text;
  }

  // The collection is in the order this mode searches by.
  bool SortedForMe(const store::JumpIndex& j) const {
    if (j.valid == 0) return false;
    switch (mode) {
      case quick_mode::kGenus:
        return j.sort_kind == store::sort_kind::kGenus;
      case quick_mode::kSpecies:
        return j.sort_kind == store::sort_kind::kSpecies;
      case quick_mode::kBowl:
        return j.sort_kind == store::sort_kind::kBowl;
      default:
        return j.sort_kind == store::sort_kind::kNumber;
    }
  }

  // In a sorted collection, a record past everything that could match.
  bool PassedBy(const store::PlantRecord& r) const {
    switch (mode) {
      case quick_mode::kGenus:
      case quick_mode::kSpecies:
        return base::CompareNoCase(Value(r).substr(0, text.size()), text) == base::kGreater;
      case quick_mode::kNumber:
        return r.IDENT > number;
      default:
        return false;
    }
  }
};

// Where the start table lets a search from the top begin: the position, or
// kNoRecord when no record can have the key. A key the table has no entry
// for leaves the start at 0.
constexpr int kNoRecord = -1;
int StartFromTable(const QuickQuery& q, const store::JumpIndex& j, uint16_t highest_info_bound) {
  int k = -1;
  switch (q.mode) {
    case quick_mode::kGenus:
      k = static_cast<uint8_t>(q.text[0]) - 'A';
      break;
    case quick_mode::kSpecies:
      k = static_cast<uint8_t>(q.text[0]) - 'a';
      break;
    case quick_mode::kBowl:
      k = NumberOf(q.text);
      break;
    default:
      if (q.number > highest_info_bound) return kNoRecord;
      if (j.band_width != 0) k = q.number / j.band_width;
      break;
  }
  if (k < 0 || k >= static_cast<int>(j.first.size())) return 0;
  return j.first[static_cast<size_t>(k)] == store::JumpIndex::kNone
             ? kNoRecord
             : j.first[static_cast<size_t>(k)];
}

// The text shown for a map code in the form.
std::string MapText(const base::TextTable& t, const std::string& map) {
  if (map == "N") return t.Text(base::text::kNorth) + t.Text(base::text::kBedSuffix);
  if (map == "S") return t.Text(base::text::kSouth) + t.Text(base::text::kBedSuffix);
  if (map == "A") return t.Text(base::text::kAnnex);
  return "";
}

// The line of the form a click at y selects, or -1.
int FormLineAt(int y) { return y >= 216 && y <= 299 ? (y - 215) / 15 : -1; }

// One key at the quick-find prompt: a digit or letter where the prompt
// takes it, the line's editing keys, Enter and Esc. True when the prompt
// is done.
bool QuickPromptKey(ui::Ui& ui, QuickPrompt prompt, uint8_t k, std::string& text, size_t& cursor) {
  if (IsDigit(k)) {
    const size_t limit = prompt == QuickPrompt::kBowl     ? kMaxBowlDigits
                         : prompt == QuickPrompt::kNumber ? kMaxNumberDigits
                                                          : 0;
    if (text.size() < limit) {
      text.insert(cursor++, 1, static_cast<char>(k));
    } else {
      ui.ErrorBeep();
    }
    return false;
  }
  if (k >= 65 && k <= 122) {
    if (prompt == QuickPrompt::kName && text.size() < kMaxLetters) {
      text.insert(cursor++, 1, static_cast<char>(k));
    } else {
      ui.ErrorBeep();
    }
    return false;
  }
  if (ui::EditLineKey(ui, text, cursor, k)) return false;
  switch (k) {
    case key::kF1:
      ui.ShowInfoScreen();
      return false;
    case key::kHome:
      cursor = 0;
      return false;
    case key::kEnd:
      cursor = text.size();
      return false;
    case key::kEnter:
      // Plant number 0 belongs to no plant: ask again.
      if (prompt == QuickPrompt::kNumber && NumberOf(text) == 0) {
        ui.ErrorBeep();
        return false;
      }
      return true;
    case key::kEsc:
      return true;
    default:
      ui.ErrorBeep();
      return false;
  }
}

// A click on the search form: the key bar's key, Enter for the title bar;
// a click on a line puts the cursor there and is answered (nothing).
std::optional<uint8_t> SearchFormClick(ui::Ui& ui, ui::Form& form, const ui::KeyEvent& e) {
  const int x = e.x, y = e.y;
  uint8_t k = e.key;
  if (x < 160 || x > 490) {
    k = ui.MouseKeyBar(k);
  } else if (y >= 196 && y <= 204) {
    k = key::kEnter;  // the title bar
  } else if (const int l = FormLineAt(y); l >= 0) {
    form.Select(l, x <= 231 ? 1 : (x - 231) / 8 + 1);
    return std::nullopt;
  }
  if (k == key::kClick) {
    ui.ErrorBeep();
    return std::nullopt;
  }
  return k;
}

}  // namespace

std::vector<uint8_t> Search::BrowseKeys() {
  std::vector<uint8_t> keys = {'#', key::kSpace, key::kF6};
  for (int k = '0'; k <= '9'; ++k) keys.push_back(static_cast<uint8_t>(k));
  for (int k = 'A'; k <= 'z'; ++k) keys.push_back(static_cast<uint8_t>(k));
  return keys;
}

ui::AfterFeature Search::OnBrowseKey(uint8_t k) {
  if (k == key::kF6) {
    ExtendedSearchForm();
  } else if (k == key::kSpace) {
    if (QuickFindMode == quick_mode::kNumber) {
      c_.ui.ErrorBeep();
    } else {
      QuickFindRun(QuickFindFrom::kAfterShown);
    }
  } else {
    QuickFindPrompt(k);
  }
  return ui::AfterFeature::kShowRecord;
}

// ---------------------------------------------------------------- quick find

void Search::QuickFindPrompt(uint8_t first_key) {
  const QuickPrompt prompt = first_key == '#' ? QuickPrompt::kNumber
                             : IsDigit(first_key) ? QuickPrompt::kBowl
                                                  : QuickPrompt::kName;
  const std::optional<std::string> text = ReadQuickFindText(prompt, first_key);
  if (!text) return;
  QuickFindText = text->substr(0, kMaxQuickText);
  if (!text->empty() && (*text)[0] >= 'A' && (*text)[0] <= 'Z') QuickFindMode = quick_mode::kGenus;
  if (!text->empty() && (*text)[0] >= 'a' && (*text)[0] <= 'z') QuickFindMode = quick_mode::kSpecies;
  if (prompt == QuickPrompt::kBowl) QuickFindMode = quick_mode::kBowl;
  if (prompt == QuickPrompt::kNumber) QuickFindMode = quick_mode::kNumber;
  c_.state.CurrentIndex = 0;
  QuickFindRun(QuickFindFrom::kFirstPlant);
}

std::optional<std::string> Search::ReadQuickFindText(QuickPrompt prompt, uint8_t first_key) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const base::TextTable& t = ui.texts();
  // A number is typed from nothing; a bowl or a name starts with its key.
  std::string text = prompt == QuickPrompt::kNumber ? "" : std::string(1, static_cast<char>(first_key));
  size_t cursor = text.size();
  uint8_t k = 0;
  {
    ui::DialogFrame window(ui, {.window = ui::kMessageWindow});
    if (!window.opened()) return std::nullopt;
    // The browse screen is what the prompt always goes back to.
    const ui::ScreenScope scope(ui,
                                prompt == QuickPrompt::kBowl     ? screen::kDigitPrompt
                                : prompt == QuickPrompt::kNumber ? screen::kNumberPrompt
                                                                 : screen::kLetterPrompt,
                                Screen::kBrowse);
    g.SetColor(colour::kBlack);
    if (prompt == QuickPrompt::kBowl) g.OutTextXY(224, 210, t.Text(text::kFindPot));
    if (prompt == QuickPrompt::kNumber) g.OutTextXY(228, 210, t.Text(text::kFindNumber));
    if (prompt == QuickPrompt::kName) g.OutTextXY(260, 210, t.Text(text::kFindName));
    bool done = false;
    while (!done) {
      g.SetFillStyle(1, colour::kWhite);
      g.Bar(213, 227, 387, 240);
      g.SetColor(colour::kBlack);
      g.OutTextXY(216, 230, text);
      ui.DrawCursor(216 + 8 * static_cast<int>(cursor), 230, colour::kBlack, colour::kWhite, true);
      k = ui.WaitKey(true).key;
      if (k == key::kClick) k = ui.MouseKeyBar(k);
      done = QuickPromptKey(ui, prompt, k, text, cursor);
    }
    ui.DrawCursor(216 + 8 * static_cast<int>(cursor), 230, colour::kBlack, colour::kWhite, false);
    window.Close();
  }
  if (k == key::kEsc) {
    ui.TakeKey();
    return std::nullopt;
  }
  return text;
}

void Search::QuickFindRun(QuickFindFrom from) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  ui::Graphics& g = ui.g();
  const base::TextTable& t = ui.texts();
  records_read = 0;
  if (QuickFindText.empty()) {
    ui.ErrorBeep();
    return;
  }
  ui::DialogFrame window(ui, {.window = ui::kMessageWindow});
  if (!window.opened()) return;
  g.SetColor(colour::kBlack);
  if (QuickFindMode == quick_mode::kBowl) {
    g.OutTextXY(210, 210, base::Center(t.Text(text::kSearchingPot) + QuickFindText, 24));
  } else {
    g.OutTextXY(205, 210, base::Center(t.Text(text::kSearching) + QuickFindText.substr(0, 9) + "...", 24));
  }
  g.SetFillStyle(1, colour::kBlack);
  g.Bar(kBarX1, kBarY1, kBarX2, kBarY2);

  const QuickQuery q(QuickFindMode, QuickFindText);
  store::PlantRecord& current = c_.collection.edit_current();
  int start = from == QuickFindFrom::kAfterShown && q.Matches(current) ? st.CurrentIndex + 1 : 0;
  const bool sorted = q.SortedForMe(c_.jump_index);
  if (start == 0 && sorted) start = StartFromTable(q, c_.jump_index, c_.info.HighestInfoBound());

  bool found = false;
  if (start != kNoRecord) {
    RecordReader reader(c_, records_read);
    ProgressBar bar(g, colour::kWhite);
    for (int i = start; i < st.RecordCount; ++i) {
      reader.Read(i);
      if (sorted && q.PassedBy(current)) break;
      bar.FillTo(kBarX1 + (i + 1) * kBarWidth / st.RecordCount);
      if (q.Matches(current)) {
        st.CurrentIndex = static_cast<int16_t>(i);
        found = true;
        break;
      }
    }
  }
  if (!found) {
    switch (QuickFindMode) {
      case quick_mode::kBowl:
        NotFoundNotice(ui, 212, 220, t.Text(text::kNoSuchPot));
        break;
      case quick_mode::kNumber:
        NotFoundNotice(ui, 216, 220, t.Text(text::kNumberNotFound));
        break;
      default:
        NotFoundNotice(ui, 220, 220, t.Text(text::kNameNotFound));
        break;
    }
    st.CurrentIndex = 0;
  }
  window.Close();
}

// ----------------------------------------------------------- extended search

const base::FoldedFinder& Search::FinderFor(const std::string& pattern, base::FoldedFinder& finder) const {
  if (finder.pattern() != pattern) finder = base::FoldedFinder(pattern);
  return finder;
}

bool Search::MatchesCriteria() const {
  const store::PlantRecord& r = c_.collection.edit_current();
  const SearchCriteria& s = criteria;
  if (!s.genus.empty() && !ContainsUpper(r.NAME, FinderFor(s.genus, genus_finder_))) return false;
  if (!s.species.empty() && !ContainsUpper(r.SPEC, FinderFor(s.species, species_finder_))) return false;
  if (!s.bowl.empty() && !Contains(r.SCHALE.str(), s.bowl)) return false;
  if (!s.map.empty() && s.map[0] != static_cast<char>(r.KARTE)) return false;
  if (s.text_or_family) {
    const store::InfoFields& info = c_.info.info();
    if (!s.text.empty()) {
      const base::FoldedFinder& text = FinderFor(s.text, text_finder_);
      const bool in_notes = ContainsUpper(info.INFO1, text) || ContainsUpper(info.INFO2, text) ||
                            ContainsUpper(info.INFO3, text) || ContainsUpper(info.INFO4, text);
      if (!in_notes) return false;
    }
    if (s.family != 0 && s.family != info.FamilyNumber) return false;
  }
  return true;
}

namespace {

// The plant's notes and family into the shared info buffer. A plant whose
// notes cannot be read has none, so the notes of another cannot match.
void ReadNotes(store::InfoScan& notes, store::InfoFiles& info, const store::PlantRecord& r) {
  if (!notes.Read(r.InfoNumber()).ok()) info.edit_info() = store::InfoFields{};
}

// One pass over the collection from after the current record (when that
// one already matches) or from the top, stopping at the first match.
bool ForwardScan(const SearchContext& c, Search& s, ProgressBar& bar) {
  base::State& st = c.state;
  store::PlantRecord& current = c.collection.edit_current();
  store::InfoScan notes(c.info);
  if (s.criteria.text_or_family) ReadNotes(notes, c.info, current);
  const int start = s.MatchesCriteria() ? st.CurrentIndex + 1 : 0;
  RecordReader reader(c, s.records_read);
  bar.Restart();
  for (int i = start; i < st.RecordCount; ++i) {
    bar.FillTo(kBarX1 + i * kBarWidth / st.RecordCount);
    reader.Read(i);
    if (s.criteria.text_or_family) ReadNotes(notes, c.info, current);
    if (s.MatchesCriteria()) {
      st.CurrentIndex = static_cast<int16_t>(i);
      return true;
    }
  }
  return false;
}

// ---- The retry with the synonyms of the searched name (F2) ----
// The dictionary lists the name's synonym group; each name of it in turn
// becomes the genus and species pattern and the collection is scanned
// again from the top, until one is found. The current-record buffer, which
// carries the name to the dictionary, is given back afterwards; the last
// patterns tried stay in the criteria.
bool RetryWithSynonyms(const SearchContext& c, Search& s, ProgressBar& bar,
                       const std::function<bool(Search::SynonymList&)>& consult) {
  store::PlantRecord& current = c.collection.edit_current();
  const store::PlantRecord saved = current;
  current.NAME = s.criteria.genus;
  current.SPEC = s.criteria.species;
  Search::SynonymList list;
  bool found = false;
  if (consult(list)) {
    for (int slot = 0; slot < kSynonymRetrySlots && !found; ++slot) {
      const std::string& name = list[static_cast<size_t>(slot)];
      if (name.empty()) break;
      const size_t space = name.find(' ');
      const std::string genus = space == std::string::npos ? name : name.substr(0, space);
      const std::string species = space == std::string::npos ? "" : name.substr(space + 1);
      s.criteria.genus = base::UpperGerman(genus).substr(0, kMaxNamePattern);
      s.criteria.species = base::UpperGerman(species).substr(0, kMaxNamePattern);
      // An empty name cannot match a pattern: the scan starts at the top.
      current.NAME = "";
      current.SPEC = "";
      found = ForwardScan(c, s, bar);
    }
  }
  current = saved;
  return found;
}

}  // namespace

void Search::ExtendedSearchRun(NotFound not_found) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  ui::Graphics& g = ui.g();
  records_read = 0;
  criteria.text_or_family = !criteria.text.empty() || criteria.family != 0;
  ui::DialogFrame window(ui, {.window = ui::kMessageWindow});
  if (!window.opened()) return;
  g.SetColor(colour::kBlack);
  g.OutTextXY(245, 210, ui.texts().Text(text::kExtendedSearch));
  g.SetFillStyle(1, colour::kWhite);
  g.Bar(kBarX1, kBarY1, kBarX2, kBarY2);
  ProgressBar bar(g, colour::kBlack);
  bool found = ForwardScan(c_, *this, bar);
  if (!found && not_found == NotFound::kTrySynonyms && consult_synonyms)
    found = RetryWithSynonyms(c_, *this, bar, consult_synonyms);
  if (!found) {
    NotFoundNotice(ui, 240, 220, ui.texts().Text(base::text::kNotFound));
    st.CurrentIndex = 0;
  }
  window.Close();
}

namespace {

// What the search form takes as typed text, once upper-cased.
bool IsFormCharacter(uint8_t k) {
  return (k >= 32 && k <= 90) || k == base::kCp437_AE || k == base::kCp437_OE || k == base::kCp437_UE ||
         k == base::kCp437_sz;
}

bool IsDigitKey(uint8_t k) { return IsDigit(k); }

// The search form's window (159,185-491,310) and its six lines.
ui::FormLayout SearchFormLayout(const base::TextTable& t) {
  return {.x1 = 159,
          .y1 = 185,
          .x2 = 491,
          .title = t.Text(text::kExtendedSearch),
          .title_colour = colour::kBlue,
          .insert_mark_x = 439,
          .insert_mark_y = 195,
          .label_x = 169,
          .value_x = 231,
          .first_line_y = 215,
          .band_x1 = 229,
          .band_x2 = 481,
          .band_above = 4,
          .band_below = 12,
          .area_bottom = 302,
          .cursor_x = 223};
}

}  // namespace

void Search::ExtendedSearchForm() {
  ui::Ui& ui = c_.ui;
  // The form draws its own title.
  ui::DialogFrame window(ui, {.window = {159, 185, 491, 310}});
  if (!window.opened()) return;
  uint8_t how = 0;
  {
    // The scan runs with the form's key bar; the browse screen comes after.
    const ui::ScreenScope scope(ui, screen::kSearchForm, Screen::kBrowse);
    how = FillSearchForm(window);
    if (how != key::kEsc)
      ExtendedSearchRun(how == key::kF2 && dictionary_available.Or(false) ? NotFound::kTrySynonyms : NotFound::kStop);
  }
  if (how == key::kEsc) ui.TakeKey();
}

uint8_t Search::FillSearchForm(ui::DialogFrame& window) {
  ui::Ui& ui = c_.ui;
  const base::TextTable& t = ui.texts();
  SearchCriteria& s = criteria;
  // The map and family lines are chosen, not typed.
  ui::Form form({{&s.genus, kMaxNamePattern},
                 {&s.species, kMaxNamePattern},
                 {},
                 {&s.bowl, kMaxBowlPattern, IsDigitKey},
                 {},
                 {&s.text, kMaxTextPattern}},
                IsFormCharacter, c_.state);
  const ui::FormLayout layout = SearchFormLayout(t);
  std::vector<std::string> labels;
  for (base::TextId label : {base::text::kLabelGenus, base::text::kLabelSpecies, base::text::kLabelBed,
                             base::text::kLabelPot, base::text::kLabelFamily, text::kLabelNotes})
    labels.push_back(t.Text(label));
  const auto values = [&] {
    return std::vector<std::string>{s.genus, s.species, MapText(t, s.map), s.bowl,
                                    c_.families.FamilyName(s.family), s.text};
  };
  form.Select(0, 1);

  uint8_t k = 0;
  bool leave = false;
  while (!leave) {
    ui::DrawForm(ui, layout, form, labels, values());
    const ui::KeyEvent e = ui.WaitKey(true);
    k = e.key;
    if (e.click()) {
      const std::optional<uint8_t> clicked = SearchFormClick(ui, form, e);
      if (!clicked) continue;
      k = *clicked;
    }

    k = static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(k)));
    const ui::FormStep step = form.Key(k);
    for (int i = 0; i < step.beeps; ++i) ui.ErrorBeep();
    switch (step.outcome) {
      case ui::FormOutcome::kHandled: break;
      case ui::FormOutcome::kChoose: ChooseSearchLine(form.line(), k); break;
      case ui::FormOutcome::kOther:
        switch (k) {
          case key::kF1: ui.ShowInfoScreen(); break;
          case key::kEnter:
          case key::kF2:
          case key::kEsc: leave = true; break;
          default: ui.ErrorBeep(); break;
        }
        break;
    }
  }
  ui.DrawCursor(layout.cursor_x + 8 * form.column(), layout.first_line_y + 15 * form.line(),
                colour::kBlack, colour::kWhite, false);
  window.Close();
  return k;
}

void Search::ChooseSearchLine(int line, uint8_t k) {
  ui::Ui& ui = c_.ui;
  SearchCriteria& s = criteria;
  if (line == kMapLine) {
    // Another map replaces the code; nothing takes it away again.
    if (k == 'A' || k == 'N' || k == 'S') {
      s.map = std::string(1, static_cast<char>(k));
    } else {
      ui.ErrorBeep();
    }
  } else if (!ui::ChooseFamily(ui, c_.families, s.family)) {
    s.family = 0;
  }
}

}  // namespace spx::search
