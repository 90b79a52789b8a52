#include "exchange/data_exchange.h"

#include <algorithm>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "exchange/exchange_screens.h"
#include "exchange/exchange_texts.h"
#include "store/dbase_table.h"
#include "store/info_record.h"
#include "ui/collection_windows.h"
#include "ui/dialog_frame.h"
#include "ui/list_view.h"

namespace spx::exchange {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using base::Screen;
using platform::IoResult;
namespace io = platform::io;

constexpr ui::Rect kWindow{150, 150, 500, 320};
constexpr size_t kMaxDirectory = 16;
constexpr size_t kMaxName = 8;

bool IsFileNameChar(uint8_t k) {
  return k == '!' || k == '$' || k == '&' || k == '-' || (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') ||
         (k >= 'a' && k <= 'z');
}

uint8_t Upper(uint8_t k) { return static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(k))); }

}  // namespace

DataExchange::DataExchange(ExchangeContext context)
    : c_(context) {}

uint8_t DataExchange::exchange_format() const {
  if (format_) return *format_;
  return c_.config.ExportFormat == 1 ? format::kWorks : format::kDbase;  // it indexes the names
}

ui::AfterFeature DataExchange::OnBrowseKey(uint8_t) {
  (void)OpenDataExchange(ExchangeUse::kCollection);  // only an unusable collection's start asks how it ended
  return ui::AfterFeature::kRedrawMap;
}

std::string DataExchange::Extension() const {
  return c_.config.ExportExtensions[exchange_format() == format::kWorks ? 1 : 0].str();
}

std::string DataExchange::DefaultFileName() const {
  const size_t names = list_mode ? 2 : (exchange_format() == format::kWorks ? 1 : 0);
  return c_.config.ExportNames[names].str() + Extension();
}

void DataExchange::DrawTitle(bool active) {
  c_.ui.DrawTitle(kWindow.x1, kWindow.y1, kWindow.x2, c_.ui.texts().Text(text::kDataExchange), active, colour::kBlue);
}

void DataExchange::DrawFormat() {
  ui::Graphics& g = c_.ui.g();
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(334, 297, 378, 309);
  g.SetColor(colour::kBlack);
  g.OutTextXY(336, 300, exchange_format() == format::kWorks ? "WORKS" : "dBase");
}

void DataExchange::DrawOptionBox(int i, bool pressed) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  ui.DrawBevel(170, 175 + 40 * i, 200, 205 + 40 * i, pressed);
  g.SetColor(colour::kYellow);
  static const char* const kLetters[] = {"R", "A", "W"};
  g.OutTextXY(182, 187 + 40 * i, kLetters[i]);
  g.SetColor(pressed ? colour::kLightGreen : colour::kBlack);
  const base::TextTable& t = ui.texts();
  g.OutTextXY(212, 180 + 40 * i, t.Text(base::TextId{&base::text_layout::kS32a, 2 * i}));
  g.OutTextXY(212, 195 + 40 * i, t.Text(base::TextId{&base::text_layout::kS32a, 2 * i + 1}));
  g.SetColor(colour::kBlack);
}

ui::DialogEnd DataExchange::OpenDataExchange(ExchangeUse use) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  list_mode = use == ExchangeUse::kListExport;
  const int16_t saved_count = st.RecordCount;
  if (list_mode) st.RecordCount = static_cast<int16_t>(c_.list.count());
  file_name = DefaultFileName();
  st.ScreenMode = screen::kDataExchange;
  ui.ShowKeyBar(true);
  // The browse screen goes back to the plant it showed, or to the first
  // one when the collection file was written anew (an import).
  const uint32_t rewrites = c_.collection.rewrites();
  ui::DialogEnd ended = ui::DialogEnd::NotOpened();
  {
    const ui::DialogFrame window(
        ui, {.window = kWindow, .title = ui.texts().Text(text::kDataExchange), .title_colour = colour::kBlue});
    if (window.opened()) {
      for (int i = 0; i < 3; ++i) DrawOptionBox(i, false);
      DrawFormat();
      if (st.Damaged && !list_mode) {
        // At start-up, in place of an unusable collection: a new one is
        // imported, or the collector leaves with Esc.
        ended = import ? import(*this, ImportMode::kReplace) : ui::DialogEnd::By(key::kEsc);
      } else if (list_mode) {
        Export();
        ended = ui::DialogEnd::By(key::kEnter);
      } else {
        ended = WindowKeys();
      }
    }
  }
  ui.FlushKeyboard();
  BackToBrowse(saved_count, rewrites);
  return ended;
}

ui::DialogEnd DataExchange::WindowKeys() {
  ui::Ui& ui = c_.ui;
  ui::DialogEnd ended = ui::DialogEnd::NotOpened();
  for (bool done = false; !done;) {
    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click()) {
      // The three option boxes, then the key bar.
      const int x = e.x, y = e.y;
      if (x >= 161 && x <= 489 && y >= 170 && y <= 205) k = 'R';
      else if (x >= 161 && x <= 489 && y >= 210 && y <= 245) k = 'A';
      else if (x >= 161 && x <= 489 && y >= 250 && y <= 285) k = 'W';
      else k = ui.MouseKeyBar(k);
      if (k == key::kClick) continue;
    }
    ended = ui::DialogEnd::By(k);
    done = WindowKey(k < 128 ? Upper(k) : k);
  }
  return ended;
}

bool DataExchange::WindowKey(uint8_t up) {
  ui::Ui& ui = c_.ui;
  switch (up) {
    case key::kEsc: return true;
    case 'A':
    case 'R':
    case 'I':
      if (!import) {
        Refuse();
        return false;
      }
      (void)import(*this, up == 'A' ? ImportMode::kAppend : ImportMode::kReplace);
      return true;  // the window closes after it either way
    case 'W':
    case 'E':
      Export();
      return true;
    case key::kF1:
      DrawTitle(false);
      ui.ShowInfoScreen();
      DrawTitle(true);
      return false;
    case key::kF2:
      DrawTitle(false);
      DirectoryInput();
      DrawTitle(true);
      return false;
    case key::kF3:
      DrawTitle(false);
      FilePicker();
      DrawTitle(true);
      return false;
    case key::kF4:
      DrawTitle(false);
      FormatSwitch();
      DrawTitle(true);
      return false;
    default: Refuse(); return false;
  }
}

void DataExchange::BackToBrowse(int16_t saved_count, uint32_t rewrites) {
  base::State& st = c_.state;
  if (list_mode) {
    st.RecordCount = saved_count;
  } else if (c_.collection.is_open()) {
    uint32_t records = 0;
    if (c_.ui.machine().files.FileSize(c_.collection.file(), &records).ok())
      st.RecordCount = static_cast<int16_t>(records);
  }
  if (list_mode || c_.collection.rewrites() != rewrites) st.CurrentIndex = 0;
  st.ScreenMode = Screen::kBrowse;
}

// ---- Status messages ----

void DataExchange::ShowStatusMessage(int type) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  base::State& st = c_.state;
  const bool question = type == status::kOverwrite;
  {
    ui::DialogFrame window(ui, {.window = {300, question ? 295 : 310, 500, 360},
                                .title = question ? ui.texts().Text(base::text::kNoteTitle) : "",
                                .title_colour = colour::kLightRed});
    if (!window.opened()) {
      proceed = false;
    } else {
      g.SetColor(question ? colour::kBlack : colour::kLightRed);
      g.OutTextXY(320, 320, ui.texts().Text(base::TextId{&base::text_layout::kS21, type}));
      g.OutTextXY(350, 340, file_name);
      g.SetColor(colour::kBlack);
      ui.Tone(1000, 100);
      if (question) {
        st.ScreenMode = screen::kOverwriteQuestion;
        DrawTitle(false);
        if (!base::InSet(st.YesSet, window.WaitYesNo(300, 360))) {
          proceed = false;
          file_name = DefaultFileName();
        }
        DrawTitle(true);
      } else {
        if (type == status::kDbaseNotUsable || type >= status::kBadNameOrBed)
          (void)c_.collection.Open(store::PlantRecord::kSize);  // the import's caller reports its own errors
        ui.machine().Delay(2500);
        file_name = DefaultFileName();
      }
    }
  }
  ui.TakeKey();
  st.ScreenMode = screen::kDataExchange;
  ui.ShowKeyBar(true);
}

// ---- The inputs ----

// The name being typed, with the extension shown after it.
struct DataExchange::NameEdit {
  std::string name;
  std::string ext;    // the format switch changes it
  size_t cursor = 0;  // 0-based: position 1
  bool fresh = true;  // the first character replaces the whole name
};

ui::DialogEnd DataExchange::FileNameInput() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const ui::DialogFrame window(ui, {.window = {300, 310, 500, 360}});
  if (!window.opened()) return ui::DialogEnd::NotOpened();
  NameEdit edit{.name = file_name, .ext = Extension()};
  if (edit.name.size() >= 4) edit.name.resize(edit.name.size() - 4);
  edit.name = edit.name.substr(0, kMaxName);
  uint8_t k = 0;
  for (;;) {
    g.SetFillStyle(1, colour::kWhite);
    g.Bar(353, 337, 453, 350);
    g.SetColor(colour::kBlack);
    g.OutTextXY(340, 320, ui.texts().Text(text::kFileName));
    g.OutTextXY(355, 340, edit.name + edit.ext);
    ui.DrawCursor(8 * static_cast<int>(edit.cursor + 1) + 347, 340, colour::kBlack, colour::kWhite, true);
    ui.machine().Delay(100);
    const ui::KeyEvent e = ui.WaitKey(true);
    k = e.key;
    if (e.click()) {
      // A click in the input takes the name.
      if (e.x >= 301 && e.x <= 499 && e.y >= 311 && e.y <= 359) {
        k = key::kEnter;
      } else {
        k = ui.MouseKeyBar(k);
        if (k == key::kClick) continue;
      }
    }
    if (FileNameKey(k, &edit)) break;
  }
  ui.DrawCursor(0, 0, colour::kBlack, colour::kWhite, false);
  file_name = edit.name + Extension();
  g.SetFillStyle(1, colour::kWhite);
  g.Bar(353, 337, 453, 350);
  g.OutTextXY(355, 340, file_name);
  return ui::DialogEnd::By(k);
}

bool DataExchange::FileNameKey(uint8_t k, NameEdit* edit) {
  std::string& name = edit->name;
  size_t& cursor = edit->cursor;
  if (k < 128 && IsFileNameChar(k)) {
    if (edit->fresh) {
      name.clear();
      cursor = 0;
    }
    edit->fresh = false;
    if (cursor < kMaxName && name.size() < kMaxName) {
      name.insert(cursor++, 1, static_cast<char>(Upper(k)));
    } else {
      Refuse();
    }
    return false;
  }
  edit->fresh = false;
  switch (k) {
    case key::kBackspace:
      if (cursor == 0) Refuse();
      else name.erase(--cursor, 1);
      return false;
    case key::kDel:
      if (cursor >= name.size()) Refuse();
      else name.erase(cursor, 1);
      return false;
    case key::kLeft:
      if (cursor == 0) Refuse();
      else --cursor;
      return false;
    case key::kRight:
      if (cursor >= name.size()) Refuse();
      else ++cursor;
      return false;
    case key::kHome: cursor = 0; return false;
    case key::kEnd: cursor = name.size(); return false;
    case key::kEnter:
      if (!name.empty()) return true;
      Refuse();
      return false;
    case key::kEsc: return true;
    case key::kF1: c_.ui.ShowInfoScreen(); return false;
    case key::kF2: DirectoryInput(); return false;
    case key::kF3:
      FilePicker();
      name = file_name.substr(0, file_name.size() >= 4 ? file_name.size() - 4 : 0);
      cursor = std::min(cursor, name.size());
      edit->fresh = true;  // a name given anew, as at the start
      return false;
    case key::kF4:
      FormatSwitch();
      name = DefaultFileName().substr(0, DefaultFileName().size() - Extension().size());
      edit->ext = Extension();
      cursor = std::min(cursor, name.size());
      edit->fresh = true;
      return false;
    default: Refuse(); return false;
  }
}

void DataExchange::DirectoryInput() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const ui::DialogFrame window(ui, {.window = {150, 310, 300, 360},
                                    .title = ui.texts().Text(text::kDirectory),
                                    .screen = screen::kDirectoryInput});
  if (!window.opened()) return;
  std::string copy = directory;
  for (;;) {
    g.SetFillStyle(1, colour::kWhite);
    g.Bar(160, 337, 292, 350);
    g.SetColor(colour::kBlack);
    g.OutTextXY(160, 340, copy);
    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click()) {
      if (e.x >= 301 && e.x <= 499 && e.y >= 311 && e.y <= 359) k = key::kEnter;
      else k = ui.MouseKeyBar(k);
      if (k == key::kClick) continue;
    }
    if (k == key::kEnter) {
      directory = copy;
      break;
    }
    if (k == key::kEsc) break;
    if (k == key::kF1) {
      ui.ShowInfoScreen();
    } else if (k == key::kBackspace || k == key::kLeft) {
      if (copy.empty()) Refuse();
      else copy.pop_back();
    } else if (k < 128 && (IsFileNameChar(k) || k == '\\' || k == ':') && copy.size() < kMaxDirectory) {
      copy.push_back(static_cast<char>(Upper(k)));
    } else {
      Refuse();
    }
  }
}

void DataExchange::FilePicker() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const ui::ScreenScope shown(ui, screen::kFilePicker);
  const std::string pattern = directory + "*" + Extension();
  std::vector<std::string> names;
  platform::SearchRec rec;
  for (IoResult r = ui.machine().files.FindFirst(pattern, platform::attr::kArchive, &rec); r.ok() && names.size() < 30;
       r = ui.machine().files.FindNext(&rec)) {
    const std::string name = rec.name.substr(0, rec.name.find('.'));
    names.push_back(base::PadRight(name, 8));
  }
  if (names.empty()) return;
  std::sort(names.begin(), names.end());
  // The window grows from the middle with the names, every one shown.
  const int count = static_cast<int>(names.size());
  const int top = 214 - 6 * count, bottom = 248 + 6 * count;
  ui::DialogFrame window(ui, {.window = {40, top, 150, bottom}, .title = pattern.substr(0, 13)});
  if (!window.opened()) return;
  ui::ListView view(g,
                    {.rows = count,
                     .ground = {44, top + 28, 146, bottom - 4},
                     .pitch = 12,
                     .band_x1 = 44,
                     .band_x2 = 146,
                     .band_y0 = top + 18,
                     .band_height = 10,
                     .text_x = 49,
                     .text_y0 = top + 20,
                     .click = {41, top + 30, 149, bottom},
                     .click_y0 = top + 18,
                     .click_pitch = 12},
                    ui::ListKeys::kWrapping, count);
  const std::string ext = Extension();
  for (;;) {
    view.FillGround();
    view.DrawRows([&](const ui::ListRow& row) {
      view.FillBand(row.row, row.highlighted ? colour::kBlack : colour::kMagenta);
      g.SetColor(row.highlighted ? colour::kMagenta : colour::kBlack);
      g.OutTextXY(row.text_x, row.text_y, names[static_cast<size_t>(row.entry)] + ext);
    });
    g.SetColor(colour::kBlack);
    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click()) {
      const ui::ListClick click = view.Click(e.x, e.y);
      if (click == ui::ListClick::kOnHighlight) k = key::kEnter;
      else if (click == ui::ListClick::kMissed) k = ui.MouseKeyBar(k);
      if (k == key::kClick) continue;
    }
    if (view.Key(k).taken) continue;
    if (k == key::kEnter) {
      file_name = base::Trim(names[static_cast<size_t>(view.entry())]) + ext;
      break;
    }
    if (k == key::kEsc) break;
    if (k == key::kF1) {
      ui.ShowInfoScreen();
    } else {
      Refuse();
    }
  }
}

void DataExchange::FormatSwitch() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const ui::ScreenScope shown(ui, screen::kFormatSwitch);
  {
    // Without the window the format changes unasked.
    const ui::DialogFrame window(ui, {.window = {230, 210, 410, 260},
                                      .title = ui.texts().Text(text::kFileFormat),
                                      .without_memory = ui::WithoutMemory::kSilent});
    if (!window.opened()) {
      format_ = exchange_format() == format::kWorks ? format::kDbase : format::kWorks;
    } else {
      uint8_t chosen = exchange_format();
      for (;;) {
        ui.DrawBevel(240, 236, 310, 252, chosen == format::kWorks);
        ui.DrawBevel(330, 236, 400, 252, chosen == format::kDbase);
        g.SetColor(chosen == format::kWorks ? colour::kLightGreen : colour::kBlack);
        g.OutTextXY(255, 240, "Works");
        g.SetColor(chosen == format::kDbase ? colour::kLightGreen : colour::kBlack);
        g.OutTextXY(345, 240, "dBase");
        g.SetColor(colour::kBlack);
        const ui::KeyEvent e = ui.WaitKey(true);
        uint8_t k = e.key;
        if (e.click()) {
          if (e.y >= 231 && e.y <= 259 && e.x >= 240 && e.x <= 400) {
            const uint8_t box = e.x <= 310 ? format::kWorks : format::kDbase;
            if (box == chosen) k = key::kEnter;
            else chosen = box;
          } else {
            k = ui.MouseKeyBar(k);
          }
          if (k == key::kClick) continue;
        }
        if (k == key::kLeft || k == key::kRight) {
          chosen = chosen == format::kWorks ? format::kDbase : format::kWorks;
        } else if (k == key::kEnter) {
          format_ = chosen;
          break;
        } else if (k == key::kEsc) {
          break;
        } else if (k == key::kF1) {
          ui.ShowInfoScreen();
        } else if (k != key::kClick) {
          Refuse();
        }
      }
    }
  }
  DrawFormat();
  file_name = DefaultFileName();
}

// ---- The export ----

std::string DataExchange::WorksLine(const store::PlantRecord& r, store::InfoScan& notes) {
  std::string family;
  if (notes.Read(r.InfoNumber()).ok()) family = c_.families.FamilyName(c_.info.info().FamilyNumber);
  const std::string tab = "\t";
  return r.NAME.str() + tab + r.SPEC.str() + tab + static_cast<char>(r.KARTE) + tab + static_cast<char>(r.ORT1) +
         tab + static_cast<char>(r.ORT2) + tab + r.ORT3.str() + tab + r.ORT4.str() + tab + r.SCHALE.str() + tab +
         std::to_string(r.InfoNumber()) + tab + family + "\r\n";
}

void DataExchange::DbaseRecord(const store::PlantRecord& r, store::InfoScan& notes, int last_year,
                               std::vector<uint8_t>* out) {
  std::vector<uint8_t>& record = *out;
  record.assign(store::DbaseRecordLength(last_year), ' ');
  const store::InfoFields* info = nullptr;
  if (notes.Read(r.InfoNumber()).ok()) {
    info = &c_.info.info();
  } else {
    c_.ui.ShowError(c_.ui.texts().Text(text::kInfoFileError));
  }
  // Written in place: an export of thousands of plants builds no strings.
  size_t at = 1;
  const auto text = [&](const uint8_t* bytes, size_t n, size_t length) {
    std::copy(bytes, bytes + std::min(n, length), record.begin() + static_cast<std::ptrdiff_t>(at));
    at += length;
  };
  const auto pascal = [&](const auto& field, size_t length) { text(&field.bytes[1], field.length(), length); };
  const auto right = [&](const auto& field, size_t length) {  // right-justified with spaces
    const size_t n = std::min(field.length(), length);
    text(&field.bytes[1], n, n);
    std::rotate(record.begin() + static_cast<std::ptrdiff_t>(at - n), record.begin() + static_cast<std::ptrdiff_t>(at),
                record.begin() + static_cast<std::ptrdiff_t>(at - n + length));
    at += length - n;
  };
  const auto number = [&](unsigned value, size_t length) {  // decimal, right-justified
    for (size_t i = length; i-- > 0;) {
      record[at + i] = static_cast<uint8_t>('0' + value % 10);
      value /= 10;
      if (value == 0) break;
    }
    at += length;
  };
  pascal(r.NAME, 25);
  pascal(r.SPEC, 25);
  record[at++] = r.KARTE;
  record[at++] = r.ORT1;
  record[at++] = r.ORT2;
  right(r.ORT3, 2);
  right(r.ORT4, 2);
  right(r.SCHALE, 2);
  number(r.InfoNumber(), 4);
  static const store::InfoFields kNone{};
  const store::InfoFields& f = info ? *info : kNone;
  for (const auto* line : {&f.INFO1, &f.INFO2, &f.INFO3, &f.INFO4}) pascal(*line, 40);
  for (int year = 1990; year <= 2000; ++year)
    for (int m = 1; m <= 12; ++m) record[at++] = f.BloomBit(year, m) ? '1' : '0';
  number(f.CD_NR, 1);
  number(f.BILD_NR, 4);
  const std::string& family = c_.families.FamilyName(f.FamilyNumber);
  text(reinterpret_cast<const uint8_t*>(family.data()), family.size(), 19);
  for (int year = store::kDbaseFixedLastYear + 1; year <= last_year; ++year)
    for (int m = 1; m <= 12; ++m) record[at++] = f.BloomBit(year, m) ? '1' : '0';
}

IoResult DataExchange::WriteExport(const std::vector<store::PlantRecord>& source, const std::string& path) {
  rows_written = 0;
  // The notes are read in blocks, not one seek a plant.
  store::InfoScan notes(c_.info);
  if (exchange_format() == format::kWorks) {
    std::vector<uint8_t> bytes;
    for (const store::PlantRecord& entry : source) {
      store::PlantRecord r = entry;
      if (list_mode) {
        if (!store::ListFile::Marked(r)) continue;
        store::ListFile::SetMark(r, false);
      }
      const std::string line = WorksLine(r, notes);
      bytes.insert(bytes.end(), line.begin(), line.end());
      ++rows_written;
    }
    // The file takes the old one's place only when it is complete.
    return c_.ui.machine().files.WriteWholeFile(path, bytes);
  }
  // The table's text is code page 437, which its header cannot say: the
  // side file that GDAL, QGIS and other readers look for says it for them.
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("\\:");
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  const bool lower = !path.empty() && path.back() >= 'a' && path.back() <= 'z';
  const std::vector<uint8_t> code_page = {'4', '3', '7'};
  const std::string side_file = stem + (lower ? ".cpg" : ".CPG");
  std::vector<uint8_t> there;
  platform::DosFs& fs = c_.ui.machine().files;
  // One that already says so is left alone (no write, no wait for the disk).
  if (!fs.ReadWholeFile(side_file, &there).ok() || there != code_page) {
    if (const IoResult r = fs.WriteWholeFile(side_file, code_page); !r.ok()) return r;
  }
  // A column for every year from 2001 to the last any plant exported
  // flowered in, and at least to today's: no year is lost on the way back.
  int last_year = std::clamp(c_.state.Today.year, store::kDbaseFixedLastYear, store::kLastBloomYear);
  for (const store::PlantRecord& entry : source) {
    if (list_mode && !store::ListFile::Marked(entry)) continue;
    if (notes.Read(entry.InfoNumber()).ok()) last_year = std::max(last_year, store::LastBloomYear(c_.info.info()));
  }
  store::DbaseTable table(c_.ui.machine().files);
  if (const IoResult r = table.Create(path, last_year); !r.ok()) return r;
  std::vector<uint8_t> record;
  for (const store::PlantRecord& entry : source) {
    store::PlantRecord r = entry;
    if (list_mode) {
      if (!store::ListFile::Marked(r)) continue;
      store::ListFile::SetMark(r, false);
    }
    DbaseRecord(r, notes, last_year, &record);
    if (const IoResult w = table.WriteRecord(record); !w.ok()) {
      table.Abandon();
      return w;
    }
    ++rows_written;
  }
  return table.Finish(c_.state.Today);
}

ui::Window DataExchange::OpenProgress() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(214, 297, 320, 309);
  g.Bar(448, 297, 483, 309);
  g.SetColor(colour::kBlack);
  g.OutTextXY(162, 300, ui.texts().Text(text::kFileLabel) + base::PadRight(file_name, 13));
  g.OutTextXY(400, 300, ui.texts().Text(text::kRowsLabel));
  ui::Window progress(ui, 200, 200, 400, 250, true);
  if (progress.opened()) {
    g.SetColor(colour::kBlack);
    g.OutTextXY(256, 210, ui.texts().Text(text::kTransferring));
    g.SetFillStyle(1, colour::kWhite);
    g.Bar(220, 230, 380, 240);
  }
  return progress;
}

void DataExchange::Export() {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  bool named = false;
  {
    const ui::ScreenScope naming(ui, screen::kExportFileName, screen::kDataExchange);
    DrawOptionBox(2, true);
    DrawTitle(false);
    named = FileNameInput().by(key::kEnter);
    DrawTitle(true);
    DrawOptionBox(2, false);
  }
  if (!named) return;
  proceed = true;
  // The source: every plant, or the list's entries.
  std::vector<store::PlantRecord> source;
  IoResult r = io::kOk;
  if (list_mode) {
    for (int i = 0; i < c_.list.count() && r.ok(); ++i) {
      store::PlantRecord p;
      r = c_.list.Read(i, &p);
      source.push_back(p);
    }
  } else {
    r = c_.collection.ReadAll(&source);
  }
  if (!r.ok()) {
    ShowStatusMessage(status::kExportFailed);
    ui.ShowError(ui::IoErrorText(r.code()));
    return;
  }
  const int drive = directory.empty() ? 0 : base::UpcaseChar(directory[0]) - 64;
  const int64_t needed = static_cast<int64_t>(source.size()) * (exchange_format() == format::kWorks ? 92 : 380);
  if (ui.machine().files.DiskFree(drive < 0 ? 0 : drive) < needed) {
    ui.ShowError(ui::IoErrorText(io::kWriteError));
    return;
  }
  if (ui.machine().files.Exists(FilePath())) {
    ShowStatusMessage(status::kOverwrite);
    if (!proceed) return;
  }
  {
    ui::Window progress = OpenProgress();
    if (progress.opened()) {
      g.SetFillStyle(1, colour::kBlack);
      g.Bar(220, 230, 380, 240);
    }
    r = WriteExport(source, FilePath());
  }
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(450, 297, 486, 309);
  g.SetColor(colour::kBlack);
  g.OutTextXY(454, 300, std::to_string(source.size()));
  if (!r.ok()) {
    ShowStatusMessage(status::kExportFailed);
    ui.ShowError(ui::IoErrorText(r.code()));
  }
}

}  // namespace spx::exchange
