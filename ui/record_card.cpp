#include "ui/record_card.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "store/collection.h"
#include "ui/pcx.h"
#include "ui/text_utils.h"

namespace spx::ui {
namespace {

constexpr CardLayout kLayouts[3] = {
    {'N', "SPINAX.N", 20, 27, 19, {0, 0, 539, 239}, {0, 240, 539, 379}, 540, 379, 542, 384, 5, 539, 379,
     0, 4, 0, 65286},
    {'S', "SPINAX.S", 25, 13, 17, {0, 0, 329, 388}, {0, 389, 329, 425}, 330, 425, 332, 430, 10, 329, 425,
     7, 11, 103372, 168730},
    {'A', "SPINAX.A", 30, 14, 14, {0, 0, 425, 302}, {0, 303, 425, 428}, 426, 428, 428, 433, 10, 425, 428,
     12, 16, 174952, 240406},
};

uint32_t SizeOf(const Rect& r) { return Graphics::ImageSize(r.x1, r.y1, r.x2, r.y2); }


int RowIndex(uint8_t letter) {
  int r = letter - 'A';
  if (r < 0) r = 0;
  if (r > 8) --r;  // there is no row J
  return r;
}

}  // namespace

const CardLayout* LayoutOf(uint8_t karte) {
  const int n = LayoutNumber(karte);
  return n == 0 ? nullptr : &kLayouts[n - 1];
}

int LayoutNumber(uint8_t karte) {
  switch (karte) {
    case 'N': return 1;
    case 'S': return 2;
    case 'A': return 3;
    default: return 0;
  }
}

const CardLayout& Layout(int number) { return kLayouts[number - 1]; }

Rect MarkerRect(const store::PlantRecord& r, const CardLayout& layout) {
  int r1 = RowIndex(r.ORT1), r2 = RowIndex(r.ORT2);
  // A column text that is not a number counts as 1.
  int k1 = DecimalValue(r.ORT3.str(), 1), k2 = DecimalValue(r.ORT4.str(), 1);
  if (r1 > r2) std::swap(r1, r2);
  if (k1 > k2) std::swap(k1, k2);
  const auto clamp_column = [&](int k) { return k > layout.columns ? layout.columns - 1 : k; };
  // Rows count from 0: the last one is rows - 1 (a row letter past the map
  // would otherwise mark cells below it).
  const auto clamp_row = [&](int row) { return row >= layout.rows ? layout.rows - 1 : row; };
  k1 = clamp_column(k1);
  k2 = clamp_column(k2);
  r1 = clamp_row(r1);
  r2 = clamp_row(r2);
  const int c = layout.cell;
  return {c * (k1 - 1), c * r1, c * k2, c * (r2 + 1)};
}

bool HasMarker(const store::PlantRecord& r) {
  const std::string o3 = r.ORT3.str(), o4 = r.ORT4.str();
  if (r.ORT1 == '*' || r.ORT2 == '*' || r.KARTE == '*') return false;
  for (const std::string& o : {o3, o4})
    if (o == "**" || o.empty() || o == "0") return false;
  return true;
}

RecordCard::RecordCard(Ui& ui) : ui_(ui), g_(ui.g()) {}

RecordCard::~RecordCard() = default;

void RecordCard::UseExpandedMemory(uint16_t handle) {
  store_ = SpillStore::kExpanded;
  ems_handle_ = handle;
  ui_.ems_in_use = true;
}

void RecordCard::UseExtendedMemory(uint16_t handle) {
  store_ = SpillStore::kExtended;
  xms_handle_ = handle;
  ui_.xms_in_use = true;
}

std::string RecordCard::SpillFileName(int number) const {
  return ui_.state().TempDir + Layout(number).letter + ".TMP";
}

void RecordCard::PutImages(int number) {
  const CardLayout& l = Layout(number);
  g_.PutImage(l.image_a.x1, l.image_a.y1, cache_[number - 1].a.data(), kCopyPut);
  g_.PutImage(l.image_b.x1, l.image_b.y1, cache_[number - 1].b.data(), kCopyPut);
}

bool RecordCard::EvictLayout() {
  int victim = 0;
  uint32_t highest = 0;
  for (int n = 1; n <= 3; ++n) {
    const Cached& c = cache_[n - 1];
    if (c.in_memory && (victim == 0 || c.a.address() > highest)) {
      victim = n;
      highest = c.a.address();
    }
  }
  if (victim == 0) return false;
  MoveOut(victim);
  return true;
}

void RecordCard::MoveOut(int number) {
  Cached& c = cache_[number - 1];
  const CardLayout& l = Layout(number);
  bool stored = false;
  switch (store_) {
    case SpillStore::kExpanded: {
      stored = true;
      const auto copy = [&](const platform::Block& image, int first_page) {
        for (size_t off = 0, page = first_page; off < image.size() && stored; off += 16384, ++page) {
          if (!ui_.ems->Map(0, static_cast<uint16_t>(page), ems_handle_)) {
            stored = false;  // the map is simply dropped
            break;
          }
          std::memcpy(ui_.ems->FrameAddress(0), image.data() + off, std::min<size_t>(16384, image.size() - off));
        }
      };
      copy(c.a, l.ems_a);
      copy(c.b, l.ems_b);
      break;
    }
    case SpillStore::kExtended: {
      const auto move = [&](const platform::Block& image, uint32_t offset) {
        if (!ui_.xms->MoveToExtended(image.data(), xms_handle_, offset,
                                     static_cast<uint32_t>((image.size() + 1) / 2)))
          ui_.Fatal(4, ui_.texts().S41(15) + std::to_string(ui_.xms->last_error), Ui::Signal::kMemoryTone);
      };
      move(c.a, l.xms_a);
      move(c.b, l.xms_b);
      stored = true;
      break;
    }
    case SpillStore::kFiles: {
      auto& fs = ui_.machine().files;
      const std::string temp = ui_.state().TempDir;
      const int drive = temp.size() >= 2 && temp[1] == ':' ? UpcaseChar(temp[0]) - 'A' + 1 : 0;
      if (fs.DiskFree(drive) > static_cast<int64_t>(c.a.size() + c.b.size())) {
        platform::DosFile f;
        if (fs.Rewrite(f, SpillFileName(number), 1) == platform::io::kOk) {
          stored = fs.Write(f, c.a.data(), static_cast<uint32_t>(c.a.size())) == platform::io::kOk &&
                   fs.Write(f, c.b.data(), static_cast<uint32_t>(c.b.size())) == platform::io::kOk;
          stored = fs.Close(f) == platform::io::kOk && stored;
        }
      }
      break;
    }
  }
  c.spilled = stored;
  c.a = platform::Block();
  c.b = platform::Block();
  c.in_memory = false;
}

bool RecordCard::BringBack(int number) {
  Cached& c = cache_[number - 1];
  const CardLayout& l = Layout(number);
  const uint32_t size_a = SizeOf(l.image_a), size_b = SizeOf(l.image_b);
  while (ui_.machine().heap.MaxAvail() < (size_a - 16) + size_b) {
    // With nothing left to move out, the picture file is read again.
    if (!EvictLayout()) return false;
  }
  auto a = platform::Block::Allocate(ui_.machine().heap, size_a);
  auto b = a ? platform::Block::Allocate(ui_.machine().heap, size_b) : std::nullopt;
  if (!a || !b) return false;
  switch (store_) {
    case SpillStore::kExpanded: {
      const auto copy = [&](platform::Block& image, int first_page) {
        for (size_t off = 0, page = first_page; off < image.size(); off += 16384, ++page) {
          if (!ui_.ems->Map(0, static_cast<uint16_t>(page), ems_handle_))
            ui_.Fatal(3, ui_.texts().S41(0) + std::to_string(ui_.ems->last_error), Ui::Signal::kMemoryTone);
          std::memcpy(image.data() + off, ui_.ems->FrameAddress(0), std::min<size_t>(16384, image.size() - off));
        }
      };
      copy(*a, l.ems_a);
      copy(*b, l.ems_b);
      break;
    }
    case SpillStore::kExtended: {
      const auto move = [&](platform::Block& image, uint32_t offset) {
        if (!ui_.xms->MoveFromExtended(xms_handle_, offset, image.data(),
                                       static_cast<uint32_t>((image.size() + 1) / 2)))
          ui_.Fatal(4, ui_.texts().S41(15) + std::to_string(ui_.xms->last_error), Ui::Signal::kMemoryTone);
      };
      move(*a, l.xms_a);
      move(*b, l.xms_b);
      break;
    }
    case SpillStore::kFiles: {
      auto& fs = ui_.machine().files;
      platform::DosFile f;
      bool ok = fs.Reset(f, SpillFileName(number), 1, platform::OpenMode::kRead) == platform::io::kOk;
      ok = ok && fs.Read(f, a->data(), static_cast<uint32_t>(a->size())) == platform::io::kOk;
      ok = ok && fs.Read(f, b->data(), static_cast<uint32_t>(b->size())) == platform::io::kOk;
      if (f.is_open()) fs.Close(f);
      if (!ok) ui_.Fatal(5, ui_.texts().S41(1), Ui::Signal::kMemoryTone);
      break;
    }
  }
  c.a = std::move(*a);
  c.b = std::move(*b);
  c.in_memory = true;
  PutImages(number);
  return true;
}

bool RecordCard::ShowCard(const store::PlantRecord& r) {
  const int n = LayoutNumber(r.KARTE);
  if (n == 0) ui_.Fatal(7, ui_.texts().S41(14));
  if (n == shown_ && shown_before_) return false;
  Cached& c = cache_[n - 1];
  const CardLayout& l = Layout(n);
  bool drawn = false;
  if (c.in_memory) {
    PutImages(n);
    drawn = true;
  } else if (c.spilled) {
    drawn = BringBack(n);
  }
  if (!drawn) {
    LoadPcxPicture(g_, l.picture);
    const uint32_t size_a = SizeOf(l.image_a), size_b = SizeOf(l.image_b);
    if (ui_.machine().heap.MaxAvail() > (size_a - 16) + size_b) {
      auto a = platform::Block::Allocate(ui_.machine().heap, size_a);
      auto b = a ? platform::Block::Allocate(ui_.machine().heap, size_b) : std::nullopt;
      if (a && b) {
        g_.GetImage(l.image_a.x1, l.image_a.y1, l.image_a.x2, l.image_a.y2, a->data());
        g_.GetImage(l.image_b.x1, l.image_b.y1, l.image_b.x2, l.image_b.y2, b->data());
        c.a = std::move(*a);
        c.b = std::move(*b);
        c.in_memory = true;
      }
    }
  }
  const int fx = l.frame_x, fy = l.frame_y;
  g_.SetFillStyle(1, colour::kBrown);
  g_.Bar(0, fy, 565, 450);
  g_.Bar(fx, 0, 565, fy);
  g_.SetColor(colour::kBlue);
  g_.Line(0, fy, fx, fy);
  g_.Line(0, fy + 1, fx + 1, fy + 1);
  g_.Line(fx, 0, fx, fy);
  g_.Line(fx + 1, 0, fx + 1, fy + 1);
  g_.SetColor(colour::kBlack);
  shown_ = n;
  shown_before_ = true;
  marker_shown_ = false;  // the picture under it is new
  return true;
}

void RecordCard::DrawMapGrid(const store::PlantRecord& r) {
  if (r.KARTE == '*') return;
  const CardLayout* l = LayoutOf(r.KARTE);
  if (l == nullptr) return;
  const int rx = l->row_label_x, cy = l->column_label_y, c = l->cell;
  g_.SetFillStyle(1, colour::kBlack);
  g_.Bar(rx + 11, 9, rx + 20, cy + 11);
  g_.Bar(9, cy + 11, rx + 20, cy + 19);
  g_.SetFillStyle(1, colour::kLightGrey);
  g_.Bar(rx - 3, 0, rx + 10, cy);
  g_.Bar(0, cy - 5, rx + 10, cy + 10);
  g_.SetColor(colour::kBlue);
  g_.Line(rx + 10, 0, rx + 10, cy + 10);
  g_.Line(0, cy + 10, rx + 10, cy + 10);
  g_.Line(rx + 11, 0, rx + 11, cy + 11);
  g_.Line(0, cy + 11, rx + 11, cy + 11);
  g_.SetColor(colour::kBlack);
  for (int i = 0; i <= l->columns; ++i) {
    g_.Line(c * i, 0, c * i, c * l->rows);
    if (i < l->columns) g_.OutTextXY(c * i + 5, cy, std::to_string(i + 1));
  }
  for (int j = 0; j <= l->rows; ++j) {
    g_.Line(0, c * j, c * l->columns, c * j);
    if (j < l->rows) {
      // Row letters skip J.
      const char letter = static_cast<char>('A' + j + (j >= 9 ? 1 : 0));
      g_.OutTextXY(rx, c * j + l->row_label_offset, std::string(1, letter));
    }
  }
}

void RecordCard::ShowMarker(const store::PlantRecord& r, bool with_grid) {
  if (!HasMarker(r) || marker_shown_) return;
  const CardLayout* l = LayoutOf(r.KARTE);
  if (l == nullptr) return;
  marker_ = MarkerRect(r, *l);
  g_.SetWriteMode(kXorPut);
  g_.SetColor(colour::kGreen);
  for (int y = marker_.y1; y <= marker_.y2; ++y) g_.Line(marker_.x1, y, marker_.x2, y);
  g_.SetWriteMode(kCopyPut);
  g_.SetColor(colour::kBlack);
  if (with_grid) {
    const int c = l->cell;
    for (int x = marker_.x1; x < marker_.x2 + c; x += c) g_.Line(x, marker_.y1, x, marker_.y2);
    for (int y = marker_.y1; y < marker_.y2 + c; y += c) g_.Line(marker_.x1, y, marker_.x2, y);
  }
  marker_shown_ = true;
}

void RecordCard::HideMarker() {
  if (!marker_shown_) return;
  g_.SetWriteMode(kXorPut);
  g_.SetColor(colour::kGreen);
  for (int y = marker_.y1; y <= marker_.y2; ++y) g_.Line(marker_.x1, y, marker_.x2, y);
  g_.SetWriteMode(kCopyPut);
  g_.SetColor(colour::kBlack);
  marker_shown_ = false;
}

void RecordCard::RedrawCard(store::Collection& collection, bool force_map) {
  HideMarker();
  if (!collection.ReadCurrentRecord(ui_)) ui_.ShowError(IoErrorText(152));
  if (force_map) shown_ = 0;
  if (ShowCard(collection.current)) {
    DrawMapGrid(collection.current);
    ShowKeyBar(true);
  } else {
    ShowKeyBar(false);
  }
  ShowMarker(collection.current, false);
}

void RecordCard::DrawStatusLine(const store::PlantRecord& r, int index, int count, bool with_headings) {
  if (with_headings) {
    ui_.DrawPanel(0, 446, 567, 479, false);
    g_.SetColor(colour::kBlack);
    const int xs[4] = {10, 55, 425, 498};
    for (int i = 0; i < 4; ++i) g_.OutTextXY(xs[i], 451, ui_.texts().StatusHeading(i));
  }
  g_.SetFillStyle(1, colour::kMagenta);
  g_.Bar(8, 462, 42, 475);
  g_.OutTextXY(10, 466, Center(std::to_string(r.InfoNumber()), 4));
  g_.Bar(53, 462, 415, 475);
  g_.OutTextXY(55, 466, (r.NAME.str() + " " + r.SPEC.str()).substr(0, 45));
  g_.Bar(425, 462, 473, 475);
  g_.OutTextXY(440, 466, r.SCHALE.str());
  g_.Bar(484, 462, 558, 475);
  g_.OutTextXY(486, 466, Center(std::to_string(index + 1) + "/" + std::to_string(count), 9));
}

void RecordCard::ShowKeyBar(bool with_background) {
  if (with_background) ui_.DrawPanel(569, 0, 639, 479, false);
  const core::State& st = ui_.state();
  int set = 0, buttons = 1;
  bool scroll = false, grey_f6 = false;
  const int all_f = st.MapObjectsEnabled ? 8 : 7;
  switch (st.ScreenMode) {
    case 0: set = 0; buttons = all_f; scroll = true; break;
    case 1: set = 2; buttons = st.DictionaryAvailable ? 2 : 1; break;
    case 7: set = 7; buttons = 3; scroll = true; break;
    case 11: case 12: set = 1; buttons = all_f; scroll = true; grey_f6 = !st.DictionaryAvailable; break;
    case 16: set = 2; buttons = 2; break;
    case 17: set = 6; buttons = 4; scroll = true; break;
    case 21: set = 8; buttons = st.DictionaryAvailable ? 3 : 4; break;
    case 22: set = 9; buttons = 2; break;
    case 24: set = 10; buttons = 3; break;
    case 25: case 28: set = 4; buttons = 4; break;
    case 32: set = 5; buttons = 8; break;
    case 34: set = 3; buttons = st.MapObjectsEnabled ? 4 : 3; break;
    default: set = 0; buttons = 1; break;
  }
  const auto caption = [&](int k, int y) {
    const std::string label = ui_.texts().KeyBarLabel(set, k);
    g_.SetColor(colour::kBlack);
    g_.OutTextXY(605 - g_.TextWidth(label) / 2, y, label);
  };
  for (int k = 0; k < buttons; ++k) {
    ui_.DrawBevel(592, 14 + 44 * k, 615, 32 + 44 * k, false);
    g_.SetColor(colour::kYellow);
    g_.OutTextXY(597, 20 + 44 * k, "F" + std::to_string(k + 1));
    caption(k, 40 + 44 * k);
  }
  if (grey_f6) {
    g_.SetFillStyle(1, colour::kLightGrey);
    g_.Bar(571, 234, 636, 277);
  }
  ui_.DrawBevel(586, 364, 620, 382, false);
  g_.SetColor(colour::kYellow);
  g_.OutTextXY(591, 370, "ESC");
  caption(8, 390);
  if (scroll) {
    ui_.DrawBevel(586, 423, 620, 443, false);
    ui_.DrawBevel(586, 449, 620, 469, false);
    g_.SetColor(colour::kYellow);
    g_.SetFillStyle(1, colour::kYellow);
    g_.FillPoly({{603, 428}, {595, 438}, {611, 438}});
    g_.FillPoly({{603, 464}, {595, 454}, {611, 454}});
  }
  g_.SetColor(colour::kBlack);
}

bool RecordCard::MouseOnCard() const {
  if (shown_ == 0) return false;
  const CardLayout& l = Layout(shown_);
  return ui_.mouse_x < l.click_x && ui_.mouse_y < l.click_y;
}

void RecordCard::Release() {
  switch (store_) {
    case SpillStore::kExpanded:
      if (ui_.ems != nullptr) ui_.ems->Deallocate(ems_handle_);
      break;
    case SpillStore::kExtended:
      if (ui_.xms != nullptr) ui_.xms->Free(xms_handle_);
      break;
    case SpillStore::kFiles:
      for (int n = 1; n <= 3; ++n)
        if (cache_[n - 1].spilled) ui_.machine().files.Erase(SpillFileName(n));
      break;
  }
  for (Cached& c : cache_) {
    c.a = platform::Block();
    c.b = platform::Block();
    c.in_memory = c.spilled = false;
  }
}

}  // namespace spx::ui
