// Draws the photos of the demo installation:
//
//   make_photos <families.txt> <collection.txt> <output dir>
//
// A plant photo for every plant of the sample collection with a "photo"
// line, as the picture launch finds them when the pictures are not on
// Photo-CDs: <CD number>/IMG<4-digit picture number>.JPG. And cell photos
// of a few cells of the three bed maps, as a click on the map finds them:
// 0/<map><column + 1><row + 1>.JPG. Each is drawn from the plant (or cell)
// alone, so the build gives the same files every time.
#include <Magick++.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tools/sample_source.h"
#include "tools/source_text.h"

namespace {

constexpr size_t kWidth = 640, kHeight = 480;
constexpr size_t kQuality = 80;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_photos: %s\n", message.c_str());
  return 1;
}

// A small generator of our own, so a plant looks the same on every build.
struct Dice {
  uint32_t state;
  explicit Dice(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  double Between(double lo, double hi) { return lo + (hi - lo) * (Next() % 10000) / 10000.0; }
};

Magick::Color Rgb(int r, int g, int b) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", r & 255, g & 255, b & 255);
  return Magick::Color(text);
}

using Drawables = std::list<Magick::Drawable>;

void Fill(Drawables& d, const Magick::Color& fill, const Magick::Color& stroke, double width) {
  d.push_back(Magick::DrawableFillColor(fill));
  d.push_back(Magick::DrawableStrokeColor(stroke));
  d.push_back(Magick::DrawableStrokeWidth(width));
}

// A pot of terracotta with its rim, standing on y.
void Pot(Drawables& d, double cx, double y, double w, double h) {
  Fill(d, Rgb(196, 98, 45), Rgb(120, 55, 25), 2);
  d.push_back(Magick::DrawablePolygon(
      {{cx - w / 2, y - h}, {cx + w / 2, y - h}, {cx + w * 0.4, y}, {cx - w * 0.4, y}}));
  d.push_back(Magick::DrawableRectangle(cx - w * 0.55, y - h - h * 0.18, cx + w * 0.55, y - h));
  Fill(d, Rgb(92, 64, 40), Rgb(92, 64, 40), 0);  // the soil
  d.push_back(
      Magick::DrawableRectangle(cx - w * 0.5, y - h - h * 0.2, cx + w * 0.5, y - h - h * 0.14));
}

// A green body (an ellipse) with ribs and rows of spines.
void Body(Drawables& d, Dice& dice, double cx, double cy, double rx, double ry, int green) {
  Fill(d, Rgb(40, green, 50), Rgb(20, green / 2, 25), 2);
  d.push_back(Magick::DrawableEllipse(cx, cy, rx, ry, 0, 360));
  const int ribs = 5 + static_cast<int>(dice.Next() % 6);
  const Magick::Color spine = dice.Next() % 2 ? Rgb(250, 250, 235) : Rgb(235, 205, 120);
  for (int i = 1; i < ribs; ++i) {
    // Ribs seen from the side: arcs squeezed towards the edges.
    const double t = -1.0 + 2.0 * i / ribs;
    const double x = cx + rx * t;
    const double half = ry * std::sqrt(1.0 - t * t);
    Fill(d, Magick::Color("none"), Rgb(25, green * 2 / 3, 30), 2);
    d.push_back(Magick::DrawableEllipse(cx, cy, std::abs(x - cx) + 1, half, t < 0 ? 90 : 270,
                                        t < 0 ? 270 : 450));
    for (double sy = cy - half * 0.85; sy < cy + half * 0.85; sy += 14 + dice.Next() % 6) {
      Fill(d, Magick::Color("none"), spine, 1.2);
      for (int k = 0; k < 4; ++k) {
        const double a = dice.Between(0, 6.283);
        const double len = dice.Between(5, 11);
        d.push_back(Magick::DrawableLine(x, sy, x + len * std::cos(a), sy + len * std::sin(a)));
      }
    }
  }
}

// A flower of petals around a yellow heart.
void Flower(Drawables& d, double cx, double cy, double r, const Magick::Color& colour) {
  Fill(d, colour, Rgb(90, 30, 60), 1);
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159 / 4;
    d.push_back(Magick::DrawableEllipse(cx + r * 0.6 * std::cos(a), cy + r * 0.6 * std::sin(a),
                                        r * 0.5, r * 0.28, a * 57.3, a * 57.3 + 360));
  }
  Fill(d, Rgb(250, 220, 60), Rgb(200, 160, 30), 1);
  d.push_back(Magick::DrawableCircle(cx, cy, cx + r * 0.25, cy));
}

void Caption(Drawables& d, const std::string& utf8, double y) {
  Fill(d, Rgb(0, 0, 0), Rgb(0, 0, 0), 0);
  d.push_back(Magick::DrawableRectangle(0, y - 30, kWidth, kHeight));
  d.push_back(Magick::DrawableFont(kFont));
  d.push_back(Magick::DrawablePointSize(22));
  Fill(d, Rgb(255, 255, 255), Magick::Color("none"), 0);
  d.push_back(Magick::DrawableText(16, y, utf8, "UTF-8"));
}

const Magick::Color kFlowers[] = {Rgb(240, 90, 160),  Rgb(250, 210, 40), Rgb(220, 40, 40),
                                  Rgb(250, 250, 245), Rgb(200, 60, 200), Rgb(250, 140, 30)};

Magick::Image PlantPhoto(const spx::tools::SamplePlant& p) {
  Dice dice(p.plant.InfoNumber());
  const int hue = static_cast<int>(dice.Next() % 60);
  Magick::Image image(Magick::Geometry(kWidth, kHeight), Rgb(150 + hue, 190, 210 - hue / 2));
  Drawables d;
  // The bench the pot stands on.
  Fill(d, Rgb(170, 150, 120), Rgb(120, 100, 80), 1);
  d.push_back(Magick::DrawableRectangle(0, 380, kWidth, kHeight));
  const double cx = 320 + dice.Between(-60, 60);
  Pot(d, cx, 400, 170, 90);
  const int green = 120 + static_cast<int>(dice.Next() % 80);
  const Magick::Color flower = kFlowers[dice.Next() % 6];
  const int shape = static_cast<int>(p.plant.InfoNumber() % 3);
  std::vector<std::pair<double, double>> tops;  // where flowers sit
  if (shape == 0) {                             // a globe
    const double r = dice.Between(70, 95);
    Body(d, dice, cx, 300 - r * 0.8, r, r * 0.9, green);
    for (int i = 0; i < 5; ++i)
      tops.emplace_back(cx + (i - 2) * r * 0.35, 300 - r * 1.55 + std::abs(i - 2) * 12);
  } else if (shape == 1) {  // a column
    const double h = dice.Between(120, 150);
    Body(d, dice, cx, 300 - h * 0.9, 55, h, green);
    tops.emplace_back(cx, 300 - h * 1.85);
    tops.emplace_back(cx + 30, 300 - h * 1.7);
  } else {  // a cluster of heads
    for (int i = 0; i < 3; ++i) {
      const double r = dice.Between(40, 55);
      const double hx = cx + (i - 1) * 62, hy = 305 - r * 0.85 - (i == 1 ? 30 : 0);
      Body(d, dice, hx, hy, r, r * 0.9, green - 10 * i);
      tops.emplace_back(hx, hy - r * 0.85);
    }
  }
  for (const auto& [x, y] : tops) Flower(d, x, y, dice.Between(18, 26), flower);
  const std::string name = spx::platform::Cp437ToUtf8(p.plant.NAME.str()) + " " +
                           spx::platform::Cp437ToUtf8(p.plant.SPEC.str());
  Caption(d, name, 466);
  image.draw(d);
  return image;
}

struct Cell {
  char map;
  int column, row;  // of the photo grid: twice the map's cell size
  const char* where;
  int r, g, b;  // the bed: gravel, sand or a bench
};

// Cells with beds or benches under them (data/pictures/README.md).
constexpr Cell kCells[] = {
    {'N', 3, 2, "Nordhaus, Kiesbeet", 170, 170, 165},
    {'N', 8, 2, "Nordhaus, Kiesbeet", 165, 165, 160},
    {'N', 4, 5, "Nordhaus, Kiesbeet", 175, 172, 168},
    {'S', 1, 1,
     "S\xC3\xBC"
     "dhaus, Kiesbeet",
     168, 168, 162},
    {'S', 2, 4,
     "S\xC3\xBC"
     "dhaus, Tisch",
     235, 235, 230},
    {'S', 3, 6,
     "S\xC3\xBC"
     "dhaus, Sandbeet",
     225, 200, 130},
    {'A', 2, 1, "Anzucht, Tisch", 232, 232, 228},
    {'A', 4, 4, "Freiland, Steingarten", 150, 145, 135},
};

std::string CellName(const Cell& c) {
  return std::string(1, c.map) + std::to_string(c.column + 1) + std::to_string(c.row + 1) + ".JPG";
}

Magick::Image CellPhoto(const Cell& c) {
  Dice dice(static_cast<uint32_t>(c.map * 100 + c.column * 10 + c.row));
  Magick::Image image(Magick::Geometry(kWidth, kHeight), Rgb(c.r, c.g, c.b));
  Drawables d;
  // Grains of the bed.
  for (int i = 0; i < 700; ++i) {
    const double x = dice.Between(0, kWidth), y = dice.Between(0, kHeight);
    const int shade = static_cast<int>(dice.Next() % 50) - 25;
    Fill(d, Rgb(c.r + shade, c.g + shade, c.b + shade), Magick::Color("none"), 0);
    d.push_back(Magick::DrawableCircle(x, y, x + dice.Between(1, 3), y));
  }
  // Plants seen from above: round bodies with their ribs as rays.
  const int plants = 3 + static_cast<int>(dice.Next() % 4);
  for (int i = 0; i < plants; ++i) {
    const double x = 90 + (i % 3) * 210 + dice.Between(-30, 30);
    const double y = 110 + (i / 3) * 200 + dice.Between(-20, 20);
    const double r = dice.Between(35, 70);
    const int green = 110 + static_cast<int>(dice.Next() % 90);
    Fill(d, Rgb(40, green, 50), Rgb(20, green / 2, 25), 2);
    d.push_back(Magick::DrawableCircle(x, y, x + r, y));
    const int ribs = 8 + static_cast<int>(dice.Next() % 10);
    Fill(d, Magick::Color("none"), Rgb(25, green * 2 / 3, 30), 2);
    for (int k = 0; k < ribs; ++k) {
      const double a = k * 6.283 / ribs;
      d.push_back(Magick::DrawableLine(x, y, x + r * std::cos(a), y + r * std::sin(a)));
    }
    if (dice.Next() % 2) Flower(d, x, y, r * 0.35, kFlowers[dice.Next() % 6]);
  }
  Caption(
      d,
      std::string(c.where) + " \xE2\x80\x93 Feld " + CellName(c).substr(0, CellName(c).size() - 4),
      466);
  image.draw(d);
  return image;
}

bool Save(Magick::Image& image, const std::filesystem::path& path, std::string* error) {
  try {
    image.magick("JPEG");
    image.quality(kQuality);
    Magick::Blob blob;
    image.write(&blob);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f != nullptr && std::fwrite(blob.data(), 1, blob.length(), f) == blob.length();
    if (f != nullptr && std::fclose(f) != 0) return false;
    if (!ok) *error = "cannot write " + path.string();
    return ok;
  } catch (const std::exception& e) {
    *error = path.string() + ": " + e.what();
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: make_photos <families.txt> <collection.txt> <output dir>");
  Magick::InitializeMagick(argv[0]);
  const std::string families_file = argv[1], collection_file = argv[2];
  const std::filesystem::path out = argv[3];
  std::string families_text, collection_text, error;
  if (!spx::tools::ReadText(families_file, &families_text))
    return Fail("cannot read " + families_file);
  if (!spx::tools::ReadText(collection_file, &collection_text))
    return Fail("cannot read " + collection_file);
  std::vector<std::string> families;
  if (!spx::tools::ParseFamilies(families_file, families_text, &families, &error))
    return Fail(error);
  std::vector<spx::tools::SamplePlant> plants;
  if (!spx::tools::ParseCollection(collection_file, collection_text, families, &plants, &error))
    return Fail(error);

  std::error_code ec;
  std::filesystem::create_directories(out / "0", ec);
  int written = 0;
  for (const auto& p : plants) {
    if (p.info.CD_NR == 0 || p.info.BILD_NR == 0) continue;
    const std::filesystem::path dir = out / std::to_string(p.info.CD_NR);
    std::filesystem::create_directories(dir, ec);
    char name[16];
    std::snprintf(name, sizeof name, "IMG%04d.JPG", p.info.BILD_NR);
    Magick::Image image = PlantPhoto(p);
    if (!Save(image, dir / name, &error)) return Fail(error);
    ++written;
  }
  for (const Cell& c : kCells) {
    Magick::Image image = CellPhoto(c);
    if (!Save(image, out / "0" / CellName(c), &error)) return Fail(error);
  }
  std::printf("make_photos: %d plant photos, %zu cell photos\n", written, std::size(kCells));
  return 0;
}
