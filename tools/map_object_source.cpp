#include "tools/map_object_source.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "mapobjects/object_list.h"
#include "platform/cp437.h"
#include "platform/headless/headless_machine.h"
#include "tools/picture_painter.h"
#include "ui/graphics.h"
#include "ui/record_card.h"

namespace spx::tools {
namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// Words and quoted texts of a line, up to a '#' outside quotes; false for
// a quote that is not closed.
bool Tokens(const std::string& line, std::vector<Token>* out) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token t{"", true};
      ++i;
      for (;; ++i) {
        if (i >= line.size()) return false;
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
          t.text += '"';
          ++i;
        } else if (line[i] == '"') {
          ++i;
          break;
        } else {
          t.text += line[i];
        }
      }
      out->push_back(t);
    } else {
      Token t;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') t.text += line[i++];
      out->push_back(t);
    }
  }
  return true;
}

bool Number(const std::string& s, int* value) {
  if (s.empty() || s.size() > 6) return false;
  size_t start = s[0] == '-' ? 1 : 0;
  if (start == s.size()) return false;
  for (size_t i = start; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  *value = std::atoi(s.c_str());
  return true;
}

class Parser {
 public:
  Parser(const std::string& file, MapObjectSource* out, std::string* error)
      : file_(file), out_(out), error_(error) {}

  bool Parse(const std::string& text) {
    out_->file = file_;
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      pos = end + 1;
      ++line_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!Line(line)) return false;
      if (end == text.size()) break;
    }
    if (open_) return FailAt(open_->line, "the object \"" + Utf8(open_->name) + "\" has no 'end'");
    if (out_->map == 0) return Fail("no 'objects' line names the map");
    if (out_->objects.empty()) return Fail("the map has no objects");
    return true;
  }

 private:
  static std::string Utf8(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }

  bool Fail(const std::string& what) { return FailAt(line_, what); }
  bool FailAt(int line, const std::string& what) {
    *error_ = file_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  bool Line(const std::string& line) {
    if (open_) {
      std::vector<Token> t;
      if (!Tokens(line, &t)) return Fail("a text without its closing quote");
      if (t.size() == 1 && !t[0].quoted && t[0].text == "end") return EndObject();
      if (t.empty()) return true;
      if (!t[0].quoted && (t[0].text == "object" || t[0].text == "objects"))
        return Fail("'" + t[0].text + "' inside the object \"" + Utf8(open_->name) + "\": 'end' first");
      drawing_.push_back({line_, line});
      return true;
    }
    std::vector<Token> t;
    if (!Tokens(line, &t)) return Fail("a text without its closing quote");
    if (t.empty()) return true;
    if (t[0].quoted) return Fail("a line starts with a text");
    if (t[0].text == "objects") {
      if (t.size() != 2 || t[1].quoted || t[1].text.size() != 1 || ui::LayoutOf(static_cast<uint8_t>(t[1].text[0])) == nullptr)
        return Fail("usage: objects N|S|A");
      if (out_->map != 0) return Fail("a second 'objects' line");
      out_->map = t[1].text[0];
      return true;
    }
    if (t[0].text == "object") return BeginObject(t);
    return Fail("'" + t[0].text + "' outside an object: 'objects' or 'object' expected");
  }

  bool BeginObject(const std::vector<Token>& t) {
    if (out_->map == 0) return Fail("'objects' must come first");
    if (t.size() != 6 || !t[1].quoted) return Fail("usage: object \"name\" <x> <y> <width> <height>");
    ObjectSource o;
    o.line = line_;
    o.name = platform::Utf8ToCp437(t[1].text);
    if (platform::Cp437ToUtf8(o.name) != t[1].text) return Fail("the name has a character outside code page 437");
    if (o.name.empty()) return Fail("an object needs a name");
    if (o.name.size() > mapobjects::kMaxNameLength)
      return Fail("the name \"" + t[1].text + "\" has " + std::to_string(o.name.size()) + " characters, at most " +
                  std::to_string(mapobjects::kMaxNameLength) + " fit");
    int* fields[] = {&o.x, &o.y, &o.width, &o.height};
    for (size_t i = 0; i < 4; ++i)
      if (!Number(t[i + 2].text, fields[i]) || t[i + 2].quoted) return Fail("'" + t[i + 2].text + "' is not a number");
    if (o.width < 1 || o.height < 1) return Fail("an object is at least one pixel wide and high");
    const mapobjects::MapScreen& s = mapobjects::ScreenOf(ui::LayoutNumber(static_cast<uint8_t>(out_->map)));
    const int x2 = o.x + o.width - 1, y2 = o.y + o.height - 1;
    if (o.x < 0 || o.y < 0 || x2 >= s.map_right || y2 >= s.map_bottom)
      return Fail("the picture (" + std::to_string(o.x) + "," + std::to_string(o.y) + ")-(" + std::to_string(x2) + "," +
                  std::to_string(y2) + ") leaves the map, which ends before x " + std::to_string(s.map_right) +
                  " and y " + std::to_string(s.map_bottom));
    if (ui::Graphics::ImageSize(o.x, o.y, x2, y2) == 0)
      return Fail("the picture needs " + std::to_string(ui::Graphics::FullImageSize(o.x, o.y, x2, y2)) +
                  " bytes; a picture must stay below 64 KB");
    if (!out_->objects.empty()) {
      const std::string before = mapobjects::FoldName(out_->objects.back().name);
      const std::string now = mapobjects::FoldName(o.name);
      if (now == before) return Fail("\"" + t[1].text + "\" is there twice (umlauts count as their vowels)");
      if (now < before)
        return Fail("\"" + t[1].text + "\" must come before \"" + Utf8(out_->objects.back().name) +
                    "\": the objects are in alphabetical order");
    }
    open_ = o;
    drawing_.clear();
    return true;
  }

  // The object's commands as a picture source of its map, each on the line
  // it has here, so that the picture reader's messages name the right line.
  bool EndObject() {
    const ui::CardLayout& l = *ui::LayoutOf(static_cast<uint8_t>(out_->map));
    std::string text = std::string("picture ") + l.picture + "\nmap " + std::to_string(l.cell) + " " +
                       std::to_string(l.columns) + " " + std::to_string(l.rows) + " " + std::to_string(l.frame_x) +
                       " " + std::to_string(l.frame_y) + "\n";
    int at = 3;
    for (const auto& [number, line] : drawing_) {
      for (; at < number; ++at) text += "\n";
      text += line + "\n";
      ++at;
    }
    if (drawing_.empty()) return FailAt(open_->line, "the object \"" + Utf8(open_->name) + "\" draws nothing");
    if (!ParsePictureSource(file_, text, &open_->drawing, error_)) return false;
    out_->objects.push_back(std::move(*open_));
    open_.reset();
    return true;
  }

  std::string file_;
  MapObjectSource* out_;
  std::string* error_;
  int line_ = 0;
  std::optional<ObjectSource> open_;
  std::vector<std::pair<int, std::string>> drawing_;
};

}  // namespace

bool ParseMapObjectSource(const std::string& file, const std::string& text, MapObjectSource* out, std::string* error) {
  *out = {};
  return Parser(file, out, error).Parse(text);
}

bool BuildMapObjects(const MapObjectSource& source, const platform::Font8x8& font, std::vector<uint8_t>* list,
                     std::vector<uint8_t>* pictures, std::string* error) {
  list->clear();
  pictures->clear();
  for (const ObjectSource& o : source.objects) {
    const auto fail = [&](const std::string& what) {
      *error = source.file + ":" + std::to_string(o.line) + ": " + what;
      return false;
    };
    platform::HeadlessMachine m({});
    ui::Graphics g(m);
    if (g.RegisterDriver() != ui::gr::kOk || g.InitGraph() != ui::gr::kOk)
      return fail("the graphics surface cannot be opened: " + g.driver_error());
    g.ClearDevice();
    PaintPicture(o.drawing, g, font);
    const int x2 = o.x + o.width - 1, y2 = o.y + o.height - 1;
    bool drawn = false;
    for (int y = 0; y < kPictureHeight; ++y)
      for (int x = 0; x < kPictureWidth; ++x) {
        if (g.GetPixel(x, y) == ui::colour::kBlack) continue;
        if (x < o.x || x > x2 || y < o.y || y > y2)
          return fail("the drawing of \"" + platform::Cp437ToUtf8(o.name) + "\" leaves its rectangle at (" +
                      std::to_string(x) + "," + std::to_string(y) + ")");
        drawn = true;
      }
    if (!drawn) return fail("the drawing of \"" + platform::Cp437ToUtf8(o.name) + "\" shows nothing over the map");
    const uint32_t size = ui::Graphics::ImageSize(o.x, o.y, x2, y2);
    if (size == 0) return fail("the picture must stay below 64 KB");
    mapobjects::MapObject record;
    record.name = o.name;
    record.x = static_cast<int16_t>(o.x);
    record.y = static_cast<int16_t>(o.y);
    record.size = static_cast<uint16_t>(size);
    record.offset = static_cast<uint32_t>(pictures->size());
    const size_t at = pictures->size();
    pictures->resize(at + size);
    g.GetImage(o.x, o.y, x2, y2, pictures->data() + at);
    const size_t r = list->size();
    list->resize(r + mapobjects::kObjectRecordSize);
    mapobjects::EncodeObject(record, list->data() + r);
  }
  return true;
}

}  // namespace spx::tools
