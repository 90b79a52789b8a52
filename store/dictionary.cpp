#include "store/dictionary.h"

#include <algorithm>
#include <tuple>

#include "base/pascal_string.h"
#include "base/text_utils.h"

namespace spx::store {
namespace {

namespace io = platform::io;
using platform::IoResult;

constexpr uint8_t kFirstKeyChar = 48;  // bytes below begin an entry
constexpr size_t kMaxCount = 47;

bool Raised(uint8_t c) { return c >= 32 + 128 && c <= 47 + 128; }

// Reads entries of SPINAX.DCT one after another from a position.
struct Decoder {
  const std::vector<uint8_t>& bytes;
  uint32_t pos = 0;
  int32_t ordinal = -1;   // of the entry read last, from 0
  std::string previous;   // the entry read last
  uint32_t entry_offset = 0;

  bool AtEnd() const { return pos >= bytes.size(); }
  // The next entry's key. A damaged file gives a key all the same: a count
  // beyond the previous key takes what there is, a long key is cut.
  const std::string& Next() {
    entry_offset = pos;
    std::string suffix;
    int count = -1;
    while (pos < bytes.size()) {
      const uint8_t b = bytes[pos];
      if (b >= kFirstKeyChar) {
        suffix.push_back(static_cast<char>(b));
      } else if (count < 0) {
        count = b;
      } else {
        break;  // the next entry's count
      }
      ++pos;
    }
    const size_t shared = std::min(previous.size(), static_cast<size_t>(std::max(count, 0)));
    previous = previous.substr(0, shared) + suffix;
    if (previous.size() > kMaxKey) previous.resize(kMaxKey);
    ++ordinal;
    return previous;
  }
};

int Compare(const std::string& a, const std::string& b) { return base::CompareNoCase(a, b); }

// Where a lookup for `key` starts: the first entry with count 0 whose first
// character is not below the key's initial letter minus one, so that the
// key's predecessor is read too; else the last entry with count 0. Initials
// compare folded, so a lower-case name is looked for among its capitals.
void Position(Decoder& d, const std::string& key) {
  const uint8_t initial = key.empty() ? 0 : static_cast<uint8_t>(base::UpcaseChar(key[0]));
  int32_t entries = 0;
  bool any = false;
  uint32_t last_zero = 0;
  int32_t last_zero_entries = 0;
  const std::vector<uint8_t>& b = d.bytes;
  for (uint32_t i = 0; i < b.size(); ++i) {
    if (b[i] >= kFirstKeyChar) continue;
    if (b[i] == 0) {
      const bool stop = i + 1 < b.size() &&
                        static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(b[i + 1]))) + 1 >= initial;
      if (stop) {
        d.pos = i;
        d.ordinal = entries - 1;
        return;
      }
      any = true;
      last_zero = i;
      last_zero_entries = entries;
    }
    ++entries;
  }
  d.pos = any ? last_zero : 0;
  d.ordinal = any ? last_zero_entries - 1 : -1;
}

int32_t CountEntries(const std::vector<uint8_t>& names) {
  int32_t n = 0;
  for (uint8_t b : names)
    if (b < kFirstKeyChar) ++n;
  return n;
}

uint32_t Records(const std::vector<uint8_t>& control) {
  return static_cast<uint32_t>(control.size() / ControlRecord::kSize);
}

uint16_t LinkAt(const std::vector<uint8_t>& control, uint32_t index) {
  return base::GetLe16(&control[index * ControlRecord::kSize + 6]);
}
void SetLinkAt(std::vector<uint8_t>& control, uint32_t index, uint16_t link) {
  base::PutLe16(&control[index * ControlRecord::kSize + 6], link);
}

}  // namespace

void ControlRecord::Put(uint8_t* out) const {
  out[0] = map;
  out[1] = first_row;
  out[2] = last_row;
  out[3] = first_column;
  out[4] = last_column;
  out[5] = family;
  base::PutLe16(out + 6, link);
}

ControlRecord ControlRecord::From(const uint8_t* in) {
  return ControlRecord{in[0], in[1], in[2], in[3], in[4], in[5], base::GetLe16(in + 6)};
}

std::string NameKey(const std::string& name, const std::string& spec) {
  std::string key = name + "_" + spec;
  if (key.size() > kMaxKey) key.resize(kMaxKey);
  for (char& c : key) {
    const auto u = static_cast<uint8_t>(c);
    // A control character would read as the start of the next entry: it is
    // kept as a (raised) space.
    if (u < 32) c = static_cast<char>(32 + 128);
    if (u >= 32 && u <= 47) c = static_cast<char>(u + 128);
  }
  return key;
}

std::string DisplayForm(const std::string& key) {
  // Only the raised punctuation comes back down: an umlaut keeps its code.
  std::string text = key;
  for (char& c : text) {
    const auto u = static_cast<uint8_t>(c);
    if (Raised(u)) c = static_cast<char>(u - 128);
    if (c == '_') c = ' ';
  }
  return text;
}

void SplitDisplayName(const std::string& text, std::string* name, std::string* spec) {
  const size_t space = text.find(' ');
  *name = text.substr(0, space).substr(0, 25);
  *spec = space == std::string::npos ? std::string() : text.substr(space + 1).substr(0, 25);
}

std::string CodeEntry(const std::string& previous, const std::string& key) {
  size_t count = 0;
  if (key.size() > 2 && !previous.empty()) {
    const size_t limit = std::min({previous.size(), key.size(), kMaxCount});
    while (count < limit && previous[count] == key[count]) ++count;
  }
  std::string coded(1, static_cast<char>(count));
  coded += key.substr(count);
  return coded;
}

ControlRecord Dictionary::DataOf(const PlantRecord& r, uint8_t family, uint16_t link) {
  return ControlRecord{r.KARTE,
                       r.ORT1,
                       r.ORT2,
                       static_cast<uint8_t>(base::DecimalValue(r.ORT3.str(), 0)),
                       static_cast<uint8_t>(base::DecimalValue(r.ORT4.str(), 0)),
                       family,
                       link};
}

// ---- Held in memory ----

// The pair as a run of look-ups sees it, SPINAX.DCT decoded once: every
// entry as the decoder reads it from the start of the file. An entry that
// begins with count 0 decodes the same from there as from the start, so a
// look-up that starts at one (every start Position finds in a sound file)
// walks these instead of decoding again.
struct Dictionary::Held {
  struct Entry {
    std::string key;
    uint32_t offset = 0, after = 0;
  };
  bool names_read = false, control_read = false;
  std::vector<uint8_t> names, control;
  std::vector<Entry> entries;
  std::vector<int32_t> entry_at;  // by byte offset: the entry that begins there, else -1
  std::vector<uint32_t> run_end;  // from each entry, the last one of the ascending run it is in
  std::array<bool, 256> positioned{};
  std::array<std::pair<uint32_t, int32_t>, 256> position{};  // Position's result per initial

  void Decode() {
    entry_at.assign(names.size(), -1);
    Decoder d{names, 0, -1, {}, 0};
    while (!d.AtEnd()) {
      const std::string& key = d.Next();
      entry_at[d.entry_offset] = static_cast<int32_t>(entries.size());
      entries.push_back({key, d.entry_offset, d.pos});
    }
    run_end.resize(entries.size());
    for (size_t i = entries.size(); i-- > 0;) {
      const bool ascending =
          i + 1 < entries.size() && Compare(entries[i].key, entries[i + 1].key) != base::kGreater;
      run_end[i] = ascending ? run_end[i + 1] : static_cast<uint32_t>(i);
    }
  }

  // The look-up's walk from the entry `first`: the first entry from there
  // that the key does not sort after, else the last one.
  size_t Walk(const std::string& key, size_t first) const {
    const auto after_it = [&](const Entry& e) { return Compare(key, e.key) == base::kGreater; };
    for (size_t i = first; i < entries.size(); i = run_end[i] + 1) {
      const auto begin = entries.begin() + static_cast<std::ptrdiff_t>(i);
      const auto end = entries.begin() + static_cast<std::ptrdiff_t>(run_end[i]) + 1;
      const auto it = std::partition_point(begin, end, after_it);
      if (it != end) return static_cast<size_t>(it - entries.begin());
    }
    return entries.size() - 1;
  }
};

IoResult Dictionary::Load(std::vector<uint8_t>* names, std::vector<uint8_t>* control) {
  if (held_) {
    if (names) {
      Held* held = nullptr;
      if (const IoResult r = HeldNames(&held); !r.ok()) return r;
      *names = held->names;
    }
    if (control) {
      const std::vector<uint8_t>* held = nullptr;
      if (const IoResult r = HeldControl(&held); !r.ok()) return r;
      *control = *held;
    }
    return io::kOk;
  }
  if (names)
    if (const IoResult r = fs_.ReadWholeFile(kNameFile, names); !r.ok()) return r;
  if (control)
    if (const IoResult r = fs_.ReadWholeFile(kControlFile, control); !r.ok()) return r;
  return io::kOk;
}

void Dictionary::Hold() { held_ = std::make_shared<Held>(); }

void Dictionary::LetGo() { held_.reset(); }

void Dictionary::Changed() {
  if (held_) held_ = std::make_shared<Held>();
}

IoResult Dictionary::HeldNames(Held** held) {
  *held = held_.get();
  if (held_ == nullptr || held_->names_read) return io::kOk;
  if (const IoResult r = fs_.ReadWholeFile(kNameFile, &held_->names); !r.ok()) return r;
  held_->names_read = true;
  held_->Decode();
  return io::kOk;
}

IoResult Dictionary::HeldControl(const std::vector<uint8_t>** control) {
  *control = held_ ? &held_->control : nullptr;
  if (held_ == nullptr || held_->control_read) return io::kOk;
  if (const IoResult r = fs_.ReadWholeFile(kControlFile, &held_->control); !r.ok()) return r;
  held_->control_read = true;
  return io::kOk;
}

bool Dictionary::Available() {
  available_ = false;
  entry_count_ = 0;
  // A pair replaced by a run that was killed is finished first; copies
  // without their mark are the remains of a change that was never made.
  platform::DosFs::MarkFound mark = platform::DosFs::MarkFound::kNone;
  // An unfinished pair stays marked for the next start.
  (void)fs_.FinishReplaceSet(kDictionaryMark,
                             {{kNameFileCopy, kNameFile}, {kControlFileCopy, kControlFile}}, &mark);
  if (mark == platform::DosFs::MarkFound::kRefused) mark_refused_ = true;
  if (!fs_.Exists(kDictionaryMark)) {
    for (const char* copy : {kNameFileCopy, kControlFileCopy})
      if (fs_.Exists(copy)) (void)fs_.Erase(copy);  // a leftover; nothing depends on it
  }
  std::vector<uint8_t> names, control;
  if (!Load(&names, &control).ok()) return false;
  if (names.empty() || control.empty() || control.size() % ControlRecord::kSize != 0) return false;
  // A pair out of step would give names each other's places and links.
  if (static_cast<uint32_t>(CountEntries(names)) != Records(control)) return false;
  entry_count_ = static_cast<int>(Records(control));
  available_ = true;
  return true;
}

void Dictionary::BuildLetterTables() {
  first_ordinal_.fill(0);
  first_offset_.fill(0);
  std::vector<uint8_t> names;
  if (!Load(&names, nullptr).ok()) return;
  uint32_t ordinal = 0;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (names[i] >= kFirstKeyChar) continue;
    ++ordinal;
    if (names[i] == 0 && i + 1 < names.size() && names[i + 1] >= 'A' && names[i + 1] <= 'Z') {
      const size_t letter = static_cast<size_t>(names[i + 1] - 'A' + 1);
      if (first_ordinal_[letter] == 0) {
        first_ordinal_[letter] = ordinal;
        first_offset_[letter] = i;
      }
    }
  }
}

uint32_t Dictionary::FirstOrdinal(char letter) const {
  return letter >= 'A' && letter <= 'Z' ? first_ordinal_[static_cast<size_t>(letter - 'A' + 1)] : 0;
}
uint32_t Dictionary::FirstOffset(char letter) const {
  return letter >= 'A' && letter <= 'Z' ? first_offset_[static_cast<size_t>(letter - 'A' + 1)] : 0;
}

bool Dictionary::LookupName(const std::string& name, const std::string& spec) {
  found_ = false;
  DictionaryCursor& c = cursor;
  c.ordinal = -1;
  c.key = NameKey(name, spec);
  c.current.clear();
  c.before_current.clear();
  c.beyond_end = false;
  c.control = {};
  std::vector<uint8_t> read;
  Held* held = nullptr;
  if (const IoResult r = held_ ? HeldNames(&held) : Load(&read, nullptr); !r.ok()) {
    error_code = r.code();
    return false;
  }
  const std::vector<uint8_t>& names = held ? held->names : read;
  Decoder d{names, 0, -1, {}, 0};
  const auto initial = static_cast<uint8_t>(c.key.empty() ? 0 : base::UpcaseChar(c.key[0]));
  if (held && held->positioned[initial]) {
    std::tie(d.pos, d.ordinal) = held->position[initial];
  } else {
    Position(d, c.key);
    if (held) {
      held->position[initial] = {d.pos, d.ordinal};
      held->positioned[initial] = true;
    }
  }
  c.offset = d.pos;
  const int32_t first = held && !d.AtEnd() ? held->entry_at[d.pos] : -1;
  if (first >= 0 && Compare(c.key, c.current) == base::kGreater) {
    const size_t at = held->Walk(c.key, static_cast<size_t>(first));
    const Held::Entry& e = held->entries[at];
    c.current = e.key;
    if (at > static_cast<size_t>(first)) c.before_current = held->entries[at - 1].key;
    c.offset = e.offset;
    c.offset_after = e.after;
    c.ordinal = d.ordinal + static_cast<int32_t>(at - static_cast<size_t>(first)) + 1;
  } else {
    while (!d.AtEnd() && Compare(c.key, c.current) == base::kGreater) {
      c.before_current = c.current;
      c.current = d.Next();
      c.offset = d.entry_offset;
    }
    c.offset_after = d.pos;
    c.ordinal = d.ordinal;
  }
  const int order = Compare(c.key, c.current);
  if (order == base::kGreater) {
    c.beyond_end = true;
    return false;
  }
  if (order != base::kEqual) return false;
  std::vector<uint8_t> control_read;
  const std::vector<uint8_t>* held_control = nullptr;
  if (const IoResult r = held_ ? HeldControl(&held_control) : Load(nullptr, &control_read); !r.ok()) {
    error_code = r.code();
    return false;
  }
  const std::vector<uint8_t>& control = held_control ? *held_control : control_read;
  if (c.ordinal < 0 || static_cast<uint32_t>(c.ordinal) >= Records(control)) {
    error_code = io::kReadError;
    return false;
  }
  c.control = ControlRecord::From(&control[static_cast<size_t>(c.ordinal) * ControlRecord::kSize]);
  found_ = true;
  return true;
}

IoResult Dictionary::Replace(const std::vector<uint8_t>& names, const std::vector<uint8_t>& control) {
  const IoResult r = fs_.ReplaceSet(kDictionaryMark, {{kNameFile, kNameFileCopy, names},
                                                      {kControlFile, kControlFileCopy, control}});
  if (!r.ok()) error_code = r.code();
  Changed();
  BuildLetterTables();
  (void)Available();  // the entry count and the flag follow the files, whatever happened
  return r;
}

IoResult Dictionary::RewriteControl(const std::vector<uint8_t>& control) {
  const IoResult r = fs_.WriteWholeFile(kControlFile, control);
  if (!r.ok()) error_code = r.code();
  Changed();
  return r;
}

IoResult Dictionary::InsertName(const ControlRecord& data, bool* full) {
  *full = false;
  std::vector<uint8_t> names, control;
  if (const IoResult r = Load(&names, &control); !r.ok()) {
    error_code = r.code();
    return r;
  }
  if (names.size() >= kNameFileLimit) {
    *full = true;
    return io::kOk;
  }
  DictionaryCursor& c = cursor;
  const auto append = [](std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); };
  std::vector<uint8_t> new_names;
  uint32_t at;  // the new entry's ordinal from 0
  if (c.beyond_end || c.ordinal < 0) {
    new_names = names;
    append(new_names, CodeEntry(c.current, c.key));
    at = static_cast<uint32_t>(c.ordinal + 1);
  } else {
    const uint32_t offset = std::min<uint32_t>(c.offset, static_cast<uint32_t>(names.size()));
    const uint32_t after = std::min<uint32_t>(c.offset_after, static_cast<uint32_t>(names.size()));
    new_names.assign(names.begin(), names.begin() + offset);
    append(new_names, CodeEntry(c.before_current, c.key));
    append(new_names, CodeEntry(c.key, c.current));
    new_names.insert(new_names.end(), names.begin() + after, names.end());
    at = static_cast<uint32_t>(c.ordinal);
  }
  const uint32_t before = std::min(at, Records(control));
  std::vector<uint8_t> record(ControlRecord::kSize);
  data.Put(record.data());
  control.insert(control.begin() + before * ControlRecord::kSize, record.begin(), record.end());
  // Every link to an entry at or after the new one follows it down by one.
  for (uint32_t i = 0; i < Records(control); ++i) {
    const uint16_t link = LinkAt(control, i);
    if (link != 0 && link > at) SetLinkAt(control, i, static_cast<uint16_t>(link + 1));
  }
  const IoResult r = Replace(new_names, control);
  if (!r.ok()) return r;
  c.ordinal = static_cast<int32_t>(at);
  c.control = ControlRecord::From(&control[before * ControlRecord::kSize]);
  if (c.accepted > at) ++c.accepted;
  found_ = true;
  return io::kOk;
}

IoResult Dictionary::DeleteName() {
  std::vector<uint8_t> names, control;
  if (const IoResult r = Load(&names, &control); !r.ok()) {
    error_code = r.code();
    return r;
  }
  DictionaryCursor& c = cursor;
  if (!found_ || c.ordinal < 0 || static_cast<uint32_t>(c.ordinal) >= Records(control) ||
      c.offset_after > names.size()) {
    error_code = io::kReadError;
    return io::kReadError;
  }
  std::vector<uint8_t> new_names(names.begin(), names.begin() + c.offset);
  Decoder d{names, c.offset_after, c.ordinal, c.current, 0};
  if (!d.AtEnd()) {
    // The entry after the deleted one is coded again against the one before.
    const std::string following = d.Next();
    const std::string coded = CodeEntry(c.before_current, following);
    new_names.insert(new_names.end(), coded.begin(), coded.end());
    new_names.insert(new_names.end(), names.begin() + d.pos, names.end());
  }
  const auto gone = static_cast<uint32_t>(c.ordinal);
  control.erase(control.begin() + gone * ControlRecord::kSize,
                control.begin() + (gone + 1) * ControlRecord::kSize);
  for (uint32_t i = 0; i < Records(control); ++i) {
    const uint16_t link = LinkAt(control, i);
    // A synonym of the deleted name becomes a name of its own rather than
    // a synonym of whichever name moved into its place.
    if (link == gone + 1) SetLinkAt(control, i, 0);
    else if (link > gone + 1) SetLinkAt(control, i, static_cast<uint16_t>(link - 1));
  }
  const IoResult r = Replace(new_names, control);
  if (!r.ok()) return r;
  if (c.accepted == gone + 1) c.accepted = 0;
  else if (c.accepted > gone + 1) --c.accepted;
  found_ = false;
  return io::kOk;
}

IoResult Dictionary::FindForChange(const std::string& text, bool* found, std::vector<uint8_t>* control) {
  std::string name, spec;
  SplitDisplayName(text, &name, &spec);
  const int earlier = error_code;
  error_code = 0;
  *found = LookupName(name, spec);
  const IoResult r = error_code;
  if (r.ok()) error_code = earlier;
  if (!*found || !r.ok()) return r;
  if (const IoResult l = Load(nullptr, control); !l.ok()) {
    error_code = l.code();
    *found = false;
    return l;
  }
  return io::kOk;
}

IoResult Dictionary::LinkName(const std::string& text, bool unlink, bool* found) {
  const uint16_t target = unlink ? 0 : cursor.accepted;
  std::vector<uint8_t> control;
  if (const IoResult r = FindForChange(text, found, &control); !r.ok() || !*found) return r;
  const auto index = static_cast<uint32_t>(cursor.ordinal);
  const uint16_t own = static_cast<uint16_t>(index + 1);
  if (cursor.control.link == 0 && !unlink) {
    // An accepted name joining another group brings its synonyms along.
    for (uint32_t i = 0; i < Records(control); ++i)
      if (LinkAt(control, i) == own) SetLinkAt(control, i, i + 1 == target ? 0 : target);
  }
  // A name is never its own synonym.
  const uint16_t link = target == own ? 0 : target;
  SetLinkAt(control, index, link);
  // The cursor follows the file only once the file has changed.
  const IoResult r = RewriteControl(control);
  if (r.ok()) cursor.control.link = link;
  return r;
}

IoResult Dictionary::PromoteName(const std::string& text, bool* found) {
  const uint16_t old_accepted = cursor.accepted;
  std::vector<uint8_t> control;
  if (const IoResult r = FindForChange(text, found, &control); !r.ok() || !*found) return r;
  const auto promoted = static_cast<uint16_t>(cursor.ordinal + 1);
  for (uint32_t i = 0; i < Records(control); ++i) {
    const auto ordinal = static_cast<uint16_t>(i + 1);
    const uint16_t link = LinkAt(control, i);
    if (ordinal == promoted) {
      SetLinkAt(control, i, 0);
    } else if (old_accepted != 0 && (link == old_accepted || ordinal == old_accepted)) {
      // Without a group (0) there is nothing to move: every accepted name has link 0.
      SetLinkAt(control, i, promoted);
    }
  }
  // Only a promotion that reached the file moves the group: names linked
  // later in the window must name the accepted name the file has.
  const IoResult r = RewriteControl(control);
  if (!r.ok()) return r;
  cursor.control.link = 0;
  cursor.accepted = promoted;
  return r;
}

IoResult Dictionary::ListSynonymGroup(SynonymList* list) {
  for (std::string& slot : *list) slot.clear();
  std::vector<uint8_t> names, control;
  if (const IoResult r = Load(&names, &control); !r.ok()) {
    error_code = r.code();
    return r;
  }
  const DictionaryCursor& c = cursor;
  const auto accepted = static_cast<uint16_t>(c.control.link != 0 ? c.control.link : c.ordinal + 1);
  cursor.accepted = accepted;
  std::vector<uint16_t> wanted{accepted};
  for (uint32_t i = 0; i < Records(control) && wanted.size() < kSynonymSlots; ++i)
    if (LinkAt(control, i) == accepted) wanted.push_back(static_cast<uint16_t>(i + 1));
  // Each name is found by its ordinal from the first entry of its letter;
  // the next one of the same letter is decoded on from there.
  Decoder d{names, 0, -1, {}, 0};
  int letter_now = -1;
  for (size_t slot = 0; slot < wanted.size(); ++slot) {
    const int32_t want = wanted[slot];  // from 1
    int letter = 0;
    for (int l = 26; l >= 1; --l) {
      const uint32_t first = first_ordinal_[static_cast<size_t>(l)];
      if (first != 0 && first <= static_cast<uint32_t>(want)) {
        letter = l;
        break;
      }
    }
    if (slot == 0 || letter != letter_now || d.ordinal + 1 >= want) {
      d.pos = letter == 0 ? 0 : first_offset_[static_cast<size_t>(letter)];
      d.ordinal = letter == 0 ? -1 : static_cast<int32_t>(first_ordinal_[static_cast<size_t>(letter)]) - 2;
      d.previous.clear();
      letter_now = letter;
    }
    std::string key;
    while (d.ordinal + 1 < want && !d.AtEnd()) key = d.Next();
    (*list)[slot] = d.ordinal + 1 == want ? DisplayForm(key) : std::string();
  }
  return io::kOk;
}

}  // namespace spx::store
