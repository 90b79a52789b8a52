#include "mapobjects/map_objects.h"

#include <algorithm>

#include "base/keys.h"
#include "base/pascal_string.h"
#include "base/screen_mode.h"
#include "base/texts.h"
#include "mapobjects/mapobjects_screens.h"
#include "ui/dialog_frame.h"

namespace spx::mapobjects {
namespace {

namespace key = base::key;
namespace colour = ui::colour;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The object window's three lines, 12 pixels apart, and where a click
// picks one: 13 pixels a line from just above the window's top.
ui::ListLayout ObjectLines(const MapScreen& s) {
  return {.rows = kObjectLines,
          .ground = {s.x1 + 5, s.y1 + 8, s.x2 - 20, s.y1 + 44},
          .pitch = 12,
          .band_x1 = s.x1 + 5,
          .band_x2 = s.x2 - 20,
          .band_y0 = s.y1 - 4,
          .band_height = 12,
          .text_x = s.x1 + 7,
          .text_y0 = s.y1 - 2,
          .click = {s.x1 + 1, s.y1 + 8, s.x2 - 17, s.y2 - 6},
          .click_y0 = s.y1 - 7,
          .click_pitch = 13};
}

// The window's Up and Down buttons beside the lines, and where a click on
// each counts.
struct LineButtons {
  ui::Rect up, down, up_click, down_click;
};
LineButtons ButtonsOf(const MapScreen& s) {
  return {.up = {s.x2 - 18, s.y1 + 8, s.x2 - 2, s.y1 + 24},
          .down = {s.x2 - 18, s.y1 + 32, s.x2 - 2, s.y1 + 48},
          .up_click = {s.x2 - 15, s.y1 + 8, s.x2 - 5, s.y1 + 24},
          .down_click = {s.x2 - 15, s.y1 + 32, s.x2 - 5, s.y1 + 48}};
}

// What a click in the object window comes to: a key it stands for, nothing
// more (it has had its answer: a tone or a moved highlight), or a cell of
// the map beside the window, whose photo is shown.
enum class ClickMeans { kKey, kAnswered, kMapCell };
struct ObjectClick {
  ClickMeans means;
  uint8_t key = 0;
};

ObjectClick ReadObjectClick(ui::Ui& ui, ui::ListView& view, const ui::KeyEvent& e, const LineButtons& buttons,
                            const ui::Rect& window, const MapScreen& s) {
  const int mx = e.x, my = e.y;
  const ui::ListClick click = view.Click(mx, my);
  if (click == ui::ListClick::kOnHighlight) return {ClickMeans::kKey, key::kEnter};
  if (click == ui::ListClick::kMoved) {
    ui.machine().Delay(200);
    return {ClickMeans::kAnswered};
  }
  if (click == ui::ListClick::kNoEntry) {
    ui.ErrorBeep();  // an empty line
    return {ClickMeans::kAnswered};
  }
  if (buttons.up_click.Contains(mx, my)) {
    ui.machine().Delay(100);
    return {ClickMeans::kKey, key::kUp};
  }
  if (buttons.down_click.Contains(mx, my)) {
    ui.machine().Delay(100);
    return {ClickMeans::kKey, key::kDown};
  }
  if (window.Contains(mx, my)) {
    // The window's own frame and title lie over the map, but a click
    // there is not meant for the cell under them.
    ui.ErrorBeep();
    return {ClickMeans::kAnswered};
  }
  if (mx < s.map_right && my < s.map_bottom) return {ClickMeans::kMapCell};
  const uint8_t k = ui.MouseKeyBar(e.key);
  if (k == key::kClick) {
    ui.ErrorBeep();
    return {ClickMeans::kAnswered};
  }
  return {ClickMeans::kKey, k};
}

// A saved screen rectangle in a heap block, or nothing when memory is short.
platform::Block SaveScreen(ui::Graphics& g, platform::Heap& heap, int x1, int y1, int x2, int y2) {
  const uint32_t size = ui::Graphics::ImageSize(x1, y1, x2, y2);
  if (size == 0 || heap.MaxAvail() < size) return {};
  std::optional<platform::Block> block = platform::Block::Allocate(heap, size);
  if (!block) return {};
  g.GetImage(x1, y1, x2, y2, block->data());
  return std::move(*block);
}

}  // namespace

void OrPutImage(ui::Graphics& g, int x, int y, const uint8_t* image) {
  const int w = base::GetLe16(image) + 1, h = base::GetLe16(image + 2) + 1;
  const int bpr = (w + 7) / 8;
  const uint8_t* data = image + 4;
  uint8_t* screen = g.pixels();
  for (int r = 0; r < h; ++r) {
    const int py = y + r;
    if (py < 0 || py >= kScreenHeight) continue;
    const uint8_t* planes = data + static_cast<size_t>(r * 4 * bpr);
    uint8_t* row = screen + static_cast<size_t>(py) * kScreenWidth;
    for (int b = 0; b < bpr; ++b) {
      const uint8_t any = planes[b] | planes[bpr + b] | planes[2 * bpr + b] | planes[3 * bpr + b];
      if (any == 0) continue;  // black: the map stays
      for (int i = 0; i < 8 && 8 * b + i < w; ++i) {
        const auto bit = static_cast<uint8_t>(0x80 >> i);
        if ((any & bit) == 0) continue;
        const int px = x + 8 * b + i;
        if (px < 0 || px >= kScreenWidth) continue;
        int c = 0;
        for (int k = 0; k < 4; ++k)
          if (planes[k * bpr + b] & bit) c |= 1 << k;
        row[px] = static_cast<uint8_t>(row[px] | c);
      }
    }
  }
}

MapObjects::MapObjects(MapObjectsContext context) : c_(context) {}

ui::AfterFeature MapObjects::OnBrowseKey(uint8_t) {
  ShowMapObjects(c_.collection.current(), Grid::kWithout, Show::kChoose);
  return ui::AfterFeature::kShowRecord;
}

bool MapObjects::OpenFiles(uint8_t karte, Files* files) {
  platform::DosFs& fs = c_.ui.machine().files;
  // Objects installed by a run that was stopped half-way are completed
  // before they are read, so that list and pictures belong together.
  SettleObjectSet(fs, karte);
  platform::IoResult r = fs.Reset(files->list, ObjectListName(karte), kObjectRecordSize, platform::OpenMode::kRead);
  if (r.ok()) r = fs.Reset(files->pictures, PictureFileName(karte), 1, platform::OpenMode::kRead);
  uint32_t count = 0;
  if (r.ok()) r = fs.FileSize(files->list, &count);
  if (!r.ok()) {
    CloseFiles(files);
    c_.ui.ShowError(ui::IoErrorText(r.code()));
    // Without its files the feature is gone until the program ends, and
    // the key bar loses its button at once.
    enabled_ = false;
    c_.ui.ShowKeyBar(true);
    return false;
  }
  const size_t bytes = size_t{count} * kObjectRecordSize;
  std::optional<platform::Block> list;
  if (heap().MaxAvail() >= 2 * bytes) list = platform::Block::Allocate(heap(), std::max<size_t>(bytes, 1));
  if (!list) {
    CloseFiles(files);
    c_.ui.ShowNoMemory();
    return false;
  }
  r = fs.Read(files->list, list->data(), count);
  if (!r.ok()) {
    CloseFiles(files);
    c_.ui.ShowError(ui::IoErrorText(r.code()));
    return false;
  }
  objects_ = DecodeObjectList(std::vector<uint8_t>(list->data(), list->data() + bytes));
  return true;
}

void MapObjects::CloseFiles(Files* files) {
  platform::DosFs& fs = c_.ui.machine().files;
  // Read-only files: closing them cannot lose anything.
  if (files->list.is_open()) (void)fs.Close(files->list);
  if (files->pictures.is_open()) (void)fs.Close(files->pictures);
  objects_.clear();
}

MapObject MapObjects::ObjectAt(int index) const {
  if (index < 0 || index >= static_cast<int>(objects_.size())) return {};
  return objects_[static_cast<size_t>(index)];
}

void MapObjects::ShowMapObjects(const store::PlantRecord& r, Grid grid, Show show) {
  ui::Ui& ui = c_.ui;
  const bool redraw = show == Show::kRedraw;
  const int map = ui::LayoutNumber(r.KARTE);
  if (!enabled_ || map == 0) {
    // The main loop's redraw asks silently: the overlay just goes.
    if (redraw) active_ = false;
    else ui.ErrorBeep();
    return;
  }
  Files files;
  if (!OpenFiles(r.KARTE, &files)) {
    if (redraw) active_ = false;  // its picture cannot be read again
    return;
  }
  if (!active_ || map_ != map) place_ = {};
  if (active_) {
    if (map_ == map && !redraw) RestoreLabel();
    label_save_ = {};
  }
  grid_ = grid == Grid::kWith;
  const MapScreen& s = ScreenOf(map);
  if (redraw) {
    ShowObject(ObjectAt(place_.top + place_.row - 1), r, Under::kNothing, &files);
    DrawLabel();
  } else {
    ObjectWindow(r, s, &files);
  }
  CloseFiles(&files);
}

void MapObjects::ObjectWindow(const store::PlantRecord& r, const MapScreen& s, Files* files) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  base::State& st = c_.state;
  const base::Screen saved_mode = st.ScreenMode;
  const ui::Dialog dialog{.window = {s.x1, s.y1 - 15, s.x2, s.y2},
                          .title = ui.texts().Text(base::text::kSelectionTitle)};
  const LineButtons buttons = ButtonsOf(s);
  ui::ListView view(g, ObjectLines(s), ui::ListKeys::kStopping, static_cast<int>(objects_.size()), place_);
  std::optional<ui::DialogFrame> window;
  const auto open = [&] {
    window.emplace(ui, dialog);
    if (window->opened()) return true;
    window.reset();
    return false;
  };
  const auto finish = [&] {
    place_ = view.position();
    window.reset();
    if (active_) DrawLabel();
    st.ScreenMode = saved_mode;
    ui.ShowKeyBar(true);
    ui.TakeKey();
  };
  if (!open()) {
    finish();
    return;
  }
  for (;;) {
    st.ScreenMode = screen::kMapObjects;
    ui.ShowKeyBar(true);
    DrawObjectWindow(view, r, s, files);

    const ui::KeyEvent e = ui.WaitKey(true);
    uint8_t k = e.key;
    if (e.click()) {
      const ObjectClick click = ReadObjectClick(ui, view, e, buttons, dialog.window, s);
      if (click.means == ClickMeans::kAnswered) continue;
      if (click.means == ClickMeans::kMapCell) {
        window.reset();
        (void)ShowCellPhoto(r);  // a missing photo has had its tone
        if (!open()) {
          finish();
          return;
        }
        continue;
      }
      k = click.key;
    }
    const uint8_t letter = FoldLetter(k);
    if (k == key::kEnter) break;
    if (k == key::kEsc) {
      // No object: the map as it was under the picture.
      RemoveOverlay(Label::kStays);
      c_.card.ShowMarker(r, grid_);
      break;
    }
    if (letter >= 'A' && letter <= 'Z') {
      const int j = LetterJump(objects_, letter);
      if (j < 0) {
        ui.ErrorBeep();  // no name from that letter on
      } else {
        view.JumpTo(j);
      }
      continue;
    }
    if (k == key::kF1) {
      window->ShowInfoScreen();
      continue;
    }
    const ui::ListStep step = view.Key(k);
    if (!step.taken || step.beeps > 0) ui.ErrorBeep();
  }
  finish();
}

void MapObjects::DrawObjectWindow(ui::ListView& view, const store::PlantRecord& r, const MapScreen& s, Files* files) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const LineButtons buttons = ButtonsOf(s);
  view.FillGround();
  view.FillBand(view.position().row, colour::kBlack);
  view.DrawRows([&](const ui::ListRow& line) {
    const MapObject o = ObjectAt(line.entry);
    if (line.highlighted) ShowObject(o, r, Under::kObjectWindow, files);
    g.SetColor(line.highlighted ? colour::kMagenta : colour::kBlack);
    g.OutTextXY(line.text_x, line.text_y, o.name);
  });
  ui.DrawBevel(buttons.up.x1, buttons.up.y1, buttons.up.x2, buttons.up.y2, false);
  ui.DrawBevel(buttons.down.x1, buttons.down.y1, buttons.down.x2, buttons.down.y2, false);
  g.SetColor(colour::kBlack);
  g.SetFillStyle(1, colour::kBlack);
  g.FillPoly({{s.x2 - 10, s.y1 + 12}, {s.x2 - 15, s.y1 + 20}, {s.x2 - 5, s.y1 + 20}});
  g.FillPoly({{s.x2 - 10, s.y1 + 44}, {s.x2 - 15, s.y1 + 36}, {s.x2 - 5, s.y1 + 36}});
}

void MapObjects::ShowObject(const MapObject& object, const store::PlantRecord& r, Under under, Files* files) {
  ui::Ui& ui = c_.ui;
  ui::Graphics& g = ui.g();
  const int map = ui::LayoutNumber(r.KARTE);
  const MapScreen& s = ScreenOf(map);
  platform::Block window_image;
  if (under == Under::kObjectWindow) window_image = SaveScreen(g, heap(), s.x1, s.y1 - 15, s.x2 + 9, s.y2 + 9);
  c_.card.HideMarker();
  RemoveOverlay(Label::kStays);
  active_ = true;
  map_ = map;
  object_ = object;
  if (!object.name.empty()) {
    std::optional<platform::Block> picture;
    if (heap().MaxAvail() >= 2 * size_t{object.size}) picture = platform::Block::Allocate(heap(), std::max<uint16_t>(object.size, 1));
    if (!picture) {
      active_ = false;
      ui.ShowNoMemory();
    } else {
      platform::DosFs& fs = ui.machine().files;
      platform::IoResult read = fs.Seek(files->pictures, object.offset);
      if (read.ok()) read = fs.Read(files->pictures, picture->data(), object.size);
      if (!read.ok()) {
        ui.ShowError(ui::IoErrorText(read.code()));
      } else if (object.size >= 4) {
        const int dx = base::GetLe16(picture->data()), dy = base::GetLe16(picture->data() + 2);
        // Only a picture that is what its record says and lies on the map
        // is put: anything else would be read past its end or drawn over
        // the key bar.
        const bool fits = ui::Graphics::ImageSize(0, 0, dx, dy) == object.size && object.x >= 0 &&
                          object.y >= 0 && object.x + dx < s.map_right && object.y + dy < s.map_bottom;
        if (fits) {
          int x1 = object.x, y1 = object.y, x2 = object.x + dx, y2 = object.y + dy;
          int gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
          if (grid_) {
            const int c = s.cell;
            gx1 = (object.x / c) * c;
            gx2 = std::min(((object.x + dx + c) / c) * c, s.map_right);
            gy1 = (object.y / c) * c;
            gy2 = std::min(((object.y + dy + c) / c) * c, s.map_bottom);
            // The save takes in the grid too, so that removing the picture
            // leaves no lines behind.
            x1 = std::min(x1, gx1);
            y1 = std::min(y1, gy1);
            x2 = std::max(x2, gx2);
            y2 = std::max(y2, gy2);
          }
          picture_save_ = SaveScreen(g, heap(), x1, y1, x2, y2);
          save_x_ = x1;
          save_y_ = y1;
          if (picture_save_.empty()) {
            active_ = false;
            ui.ShowNoMemory();
          } else {
            OrPutImage(g, object.x, object.y, picture->data());
            if (grid_) DrawGrid(s, gx1, gy1, gx2, gy2);
          }
        }
      }
    }
  }
  c_.card.ShowMarker(r, grid_);
  if (!window_image.empty()) g.PutImage(s.x1, s.y1 - 15, window_image.data(), ui::kCopyPut);
}

void MapObjects::DrawGrid(const MapScreen& s, int x0, int y0, int x1, int y1) {
  ui::Graphics& g = c_.ui.g();
  g.SetColor(colour::kBlack);
  for (int x = x0; x < x1 + s.cell; x += s.cell) g.Line(x, y0, x, y1);
  for (int y = y0; y < y1 + s.cell; y += s.cell) g.Line(x0, y, x1, y);
}

void MapObjects::DrawLabel() {
  if (!active_ || object_.name.empty()) return;
  ui::Graphics& g = c_.ui.g();
  const MapScreen& s = ScreenOf(map_);
  const int w = g.TextWidth(object_.name), right = s.label_right;
  label_x_ = right - 5 - w;
  label_y_ = s.label_y - 3;
  label_save_ = SaveScreen(g, heap(), label_x_, label_y_, right, s.label_y + 10);
  if (label_save_.empty()) return;  // a label that could not be taken off again is not drawn
  g.SetFillStyle(1, colour::kLightBlue);
  g.Bar(label_x_, label_y_, right, s.label_y + 10);
  g.SetColor(colour::kYellow);
  g.OutTextXY(right - w, s.label_y, object_.name);
  g.SetColor(colour::kBlack);
}

void MapObjects::RestoreLabel() {
  if (!label_save_.empty()) c_.ui.g().PutImage(label_x_, label_y_, label_save_.data(), ui::kCopyPut);
  label_save_ = {};
}

void MapObjects::RemoveOverlay(Label label) {
  const bool with_label = label == Label::kGoes;
  if (active_ && !object_.name.empty() && map_ == c_.card.shown_layout()) {
    // The label was drawn over the marker, the picture under it: each
    // comes off as it went on.
    if (with_label) RestoreLabel();
    c_.card.HideMarker();
    if (!picture_save_.empty()) c_.ui.g().PutImage(save_x_, save_y_, picture_save_.data(), ui::kCopyPut);
  }
  if (with_label) label_save_ = {};
  picture_save_ = {};
  active_ = false;
}

void MapObjects::AfterCardShown(const store::PlantRecord& shown, bool map_redrawn) {
  if (!active_) return;
  if (ui::LayoutNumber(shown.KARTE) == map_) {
    if (shown_without_ || map_redrawn) ShowMapObjects(shown, Grid::kWithout, Show::kRedraw);
    shown_without_ = false;
  } else {
    shown_without_ = true;
  }
}

platform::IoResult MapObjects::ShowCellPhoto(const store::PlantRecord& r) {
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;
  const int map = ui::LayoutNumber(r.KARTE);
  if (map == 0) {
    ui.ErrorBeep();
    return platform::IoResult(2);
  }
  const std::string name = CellPhotoName(r.KARTE, ScreenOf(map).cell, ui.mouse_x, ui.mouse_y);
  const platform::IoResult into = fs.ChDir("0");
  if (!into.ok()) {
    ui.ErrorBeep();
    return into;
  }
  bool started = false;
  platform::DosFile photo;
  const platform::IoResult found = fs.Reset(photo, name, 128, platform::OpenMode::kRead);
  if (found.ok()) {
    (void)fs.Close(photo);  // opened only to see that it is there
    if (c_.run_dos_shell) {
      // The photo's name is one word of the command: a name on the disk
      // never becomes part of it.
      c_.run_dos_shell({{ui::CommandPart::Kind::kShellText, c_.config.ViewerPath.str() + " "}},
                       {{ui::CommandPart::Kind::kWord, name},
                        {ui::CommandPart::Kind::kShellText, " " + c_.config.ViewerParams.str()}});
      started = true;
    } else {
      ui.ErrorBeep();  // no start of outside programs here
    }
  } else {
    ui.ErrorBeep();
  }
  (void)fs.ChDir("..");  // back where "0" was entered from
  if (started) c_.card.ForgetShownLayout();  // the viewer had the screen
  if (c_.card.ShowCard(r)) c_.card.ShowMarker(r, false);
  c_.card.DrawStatusLine(r, c_.state.CurrentIndex, c_.state.RecordCount, true);
  ui.ShowKeyBar(true);
  return found;
}

}  // namespace spx::mapobjects
