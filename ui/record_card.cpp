#include "ui/record_card.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/text_utils.h"
#include "base/texts.h"
#include "ui/pcx.h"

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
  int k1 = base::DecimalValue(r.ORT3.str(), 1), k2 = base::DecimalValue(r.ORT4.str(), 1);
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

RecordCard::RecordCard(Ui& ui, const std::string& temp_dir) : ui_(ui), g_(ui.g()), temp_dir_(temp_dir) {}

RecordCard::~RecordCard() = default;

void RecordCard::UseExpandedMemory(base::ExpandedMemory& ems, uint16_t handle) {
  store_ = SpillStore::kExpanded;
  ems_ = &ems;
  ems_handle_ = handle;
}

void RecordCard::UseExtendedMemory(base::ExtendedMemory& xms, uint16_t handle) {
  store_ = SpillStore::kExtended;
  xms_ = &xms;
  xms_handle_ = handle;
}

std::string RecordCard::SpillFileName(int number) const {
  return temp_dir_ + Layout(number).letter + ".TMP";
}

void RecordCard::PutImages(int number) {
  const CardLayout& l = Layout(number);
  Cached& c = CacheOf(number);
  if (c.pixels_a.empty()) {
    // First time from the saved images: decoded once, kept decoded.
    g_.PutImage(l.image_a.x1, l.image_a.y1, c.a.data(), kCopyPut);
    g_.PutImage(l.image_b.x1, l.image_b.y1, c.b.data(), kCopyPut);
    KeepPixels(c, l);
    return;
  }
  g_.WritePixels(l.image_a.x1, l.image_a.y1, l.image_a.x2, l.image_a.y2, c.pixels_a.data());
  g_.WritePixels(l.image_b.x1, l.image_b.y1, l.image_b.x2, l.image_b.y2, c.pixels_b.data());
}

void RecordCard::KeepPixels(Cached& c, const CardLayout& l) {
  const auto keep = [&](std::vector<uint8_t>& pixels, const Rect& r) {
    pixels.resize(static_cast<size_t>((r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1)));
    g_.ReadPixels(r.x1, r.y1, r.x2, r.y2, pixels.data());
  };
  keep(c.pixels_a, l.image_a);
  keep(c.pixels_b, l.image_b);
}

bool RecordCard::EvictLayout() {
  int victim = 0;
  uint32_t highest = 0;
  for (int n = 1; n <= 3; ++n) {
    const Cached& c = CacheOf(n);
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
  Cached& c = CacheOf(number);
  const CardLayout& l = Layout(number);
  bool stored = false;
  switch (store_) {
    case SpillStore::kExpanded: {
      stored = true;
      const auto copy = [&](const platform::Block& image, int first_page) {
        for (size_t off = 0, page = static_cast<size_t>(first_page); off < image.size() && stored; off += 16384, ++page) {
          if (!ems_->Map(0, static_cast<uint16_t>(page), ems_handle_)) {
            stored = false;  // the map is simply dropped
            break;
          }
          std::memcpy(ems_->FrameAddress(0), image.data() + off, std::min<size_t>(16384, image.size() - off));
        }
      };
      copy(c.a, l.ems_a);
      copy(c.b, l.ems_b);
      break;
    }
    case SpillStore::kExtended: {
      const auto move = [&](const platform::Block& image, uint32_t offset) {
        if (!xms_->MoveToExtended(image.data(), xms_handle_, offset,
                                     static_cast<uint32_t>((image.size() + 1) / 2)))
          ui_.Fatal(4, ui_.texts().Text(base::text::kXmsError) + std::to_string(xms_->last_error), Ui::Signal::kMemoryTone);
      };
      move(c.a, l.xms_a);
      move(c.b, l.xms_b);
      stored = true;
      break;
    }
    case SpillStore::kFiles: {
      auto& fs = ui_.machine().files;
      const std::string& temp = temp_dir_;
      const int drive = temp.size() >= 2 && temp[1] == ':' ? base::UpcaseChar(temp[0]) - 'A' + 1 : 0;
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
  c.pixels_a = {};
  c.pixels_b = {};
  c.in_memory = false;
}

bool RecordCard::BringBack(int number) {
  Cached& c = CacheOf(number);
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
        for (size_t off = 0, page = static_cast<size_t>(first_page); off < image.size(); off += 16384, ++page) {
          if (!ems_->Map(0, static_cast<uint16_t>(page), ems_handle_))
            ui_.Fatal(3, ui_.texts().Text(base::text::kEmsError) + std::to_string(ems_->last_error), Ui::Signal::kMemoryTone);
          std::memcpy(image.data() + off, ems_->FrameAddress(0), std::min<size_t>(16384, image.size() - off));
        }
      };
      copy(*a, l.ems_a);
      copy(*b, l.ems_b);
      break;
    }
    case SpillStore::kExtended: {
      const auto move = [&](platform::Block& image, uint32_t offset) {
        if (!xms_->MoveFromExtended(xms_handle_, offset, image.data(),
                                       static_cast<uint32_t>((image.size() + 1) / 2)))
          ui_.Fatal(4, ui_.texts().Text(base::text::kXmsError) + std::to_string(xms_->last_error), Ui::Signal::kMemoryTone);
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
      if (f.is_open()) (void)fs.Close(f);  // read only
      if (!ok) ui_.Fatal(5, ui_.texts().Text(base::text::kMapNotReadBack), Ui::Signal::kMemoryTone);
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
  if (n == 0) ui_.Fatal(7, ui_.texts().Text(base::text::kCollectionFileError));
  if (n == shown_ && shown_before_) return false;
  Cached& c = CacheOf(n);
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
        KeepPixels(c, l);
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
  ui::DrawMapGrid(g_, *l);
}

void DrawMapGrid(Graphics& g, const CardLayout& layout) {
  const int rx = layout.row_label_x, cy = layout.column_label_y, c = layout.cell;
  g.SetFillStyle(1, colour::kBlack);
  g.Bar(rx + 11, 9, rx + 20, cy + 11);
  g.Bar(9, cy + 11, rx + 20, cy + 19);
  g.SetFillStyle(1, colour::kLightGrey);
  g.Bar(rx - 3, 0, rx + 10, cy);
  g.Bar(0, cy - 5, rx + 10, cy + 10);
  g.SetColor(colour::kBlue);
  g.Line(rx + 10, 0, rx + 10, cy + 10);
  g.Line(0, cy + 10, rx + 10, cy + 10);
  g.Line(rx + 11, 0, rx + 11, cy + 11);
  g.Line(0, cy + 11, rx + 11, cy + 11);
  g.SetColor(colour::kBlack);
  for (int i = 0; i <= layout.columns; ++i) {
    g.Line(c * i, 0, c * i, c * layout.rows);
    if (i < layout.columns) g.OutTextXY(c * i + 5, cy, std::to_string(i + 1));
  }
  for (int j = 0; j <= layout.rows; ++j) {
    g.Line(0, c * j, c * layout.columns, c * j);
    if (j < layout.rows) {
      // Row letters skip J.
      const char letter = static_cast<char>('A' + j + (j >= 9 ? 1 : 0));
      g.OutTextXY(rx, c * j + layout.row_label_offset, std::string(1, letter));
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

void RecordCard::DrawStatusLine(const store::PlantRecord& r, int index, int count, bool with_headings) {
  if (with_headings) {
    ui_.DrawPanel(0, 446, 567, 479, false);
    g_.SetColor(colour::kBlack);
    const int xs[4] = {10, 55, 425, 498};
    for (int i = 0; i < 4; ++i) g_.OutTextXY(xs[i], 451, ui_.texts().StatusHeading(i));
  }
  g_.SetFillStyle(1, colour::kMagenta);
  g_.Bar(8, 462, 42, 475);
  g_.OutTextXY(10, 466, base::Center(std::to_string(r.InfoNumber()), 4));
  g_.Bar(53, 462, 415, 475);
  g_.OutTextXY(55, 466, (r.NAME.str() + " " + r.SPEC.str()).substr(0, 45));
  g_.Bar(425, 462, 473, 475);
  g_.OutTextXY(440, 466, r.SCHALE.str());
  g_.Bar(484, 462, 558, 475);
  g_.OutTextXY(486, 466, base::Center(std::to_string(index + 1) + "/" + std::to_string(count), 9));
}

bool RecordCard::MouseOnCard() const {
  if (shown_ == 0) return false;
  const CardLayout& l = Layout(shown_);
  return ui_.mouse_x < l.click_x && ui_.mouse_y < l.click_y;
}

void RecordCard::Release() {
  switch (store_) {
    case SpillStore::kExpanded:
      ems_->Deallocate(ems_handle_);
      break;
    case SpillStore::kExtended:
      xms_->Free(xms_handle_);
      break;
    case SpillStore::kFiles:
      for (int n = 1; n <= 3; ++n)
        if (CacheOf(n).spilled) (void)ui_.machine().files.Erase(SpillFileName(n));
      break;
  }
  for (Cached& c : cache_) {
    c.a = platform::Block();
    c.b = platform::Block();
    c.pixels_a = {};
    c.pixels_b = {};
    c.in_memory = c.spilled = false;
  }
}

}  // namespace spx::ui
