#include "ui/plant_header.h"

#include "base/text_utils.h"
#include "base/texts.h"

namespace spx::ui {
namespace {

namespace colour = ui::colour;

std::string TwoDigits(int n) { return base::PadLeft(std::to_string(n), 2, '0'); }

void ValueBar(ui::Graphics& g, int x1, int y1, int x2, int y2) {
  g.SetFillStyle(1, colour::kMagenta);
  g.Bar(x1, y1, x2, y2);
}

}  // namespace

std::string PictureText(uint8_t picture) { return base::PadLeft(std::to_string(picture), 4, '0'); }

void DrawPhotoNumbers(ui::Ui& ui, const store::InfoFields& info) {
  ui::Graphics& g = ui.g();
  ValueBar(g, 414, 197, 481, 210);
  g.SetColor(colour::kBlack);
  g.OutTextXY(360, 200,
              ui.texts().Text(base::text::kPhotoLabel) + std::to_string(info.CD_NR) + " / " +
                  PictureText(info.BILD_NR));
}

void DrawFamily(ui::Ui& ui, const store::InfoFields& info, const store::FamilyTable& families) {
  ui::Graphics& g = ui.g();
  ValueBar(g, 235, 217, 351, 230);
  g.SetColor(colour::kBlack);
  g.OutTextXY(165, 220,
              ui.texts().Text(base::text::kFamilyHeading) + families.FamilyName(info.FamilyNumber));
}

void DrawNoteLine(ui::Ui& ui, int line, const std::string& text, int background) {
  ui::Graphics& g = ui.g();
  g.SetFillStyle(1, background);
  g.Bar(158, 218 + 20 * line, 481, 232 + 20 * line);
  g.SetColor(colour::kBlack);
  g.OutTextXY(160, 222 + 20 * line, text);
}

void DrawPlantHeader(ui::Ui& ui, const store::PlantRecord& plant, const store::InfoFields& info,
                     const store::FamilyTable& families) {
  ui::Graphics& g = ui.g();
  ValueBar(g, 235, 197, 275, 210);
  g.SetColor(colour::kBlack);
  g.OutTextXY(165, 200, ui.texts().Text(base::text::kNumberLabel) + std::to_string(plant.InfoNumber()));
  DrawFamily(ui, info, families);
  DrawPhotoNumbers(ui, info);
  ValueBar(g, 158, 238, 481, 312);
  const std::string lines[] = {info.INFO1.str(), info.INFO2.str(), info.INFO3.str(),
                               info.INFO4.str()};
  g.SetColor(colour::kBlack);
  for (int i = 0; i < 4; ++i) g.OutTextXY(160, 242 + 20 * i, lines[i]);
}

std::string TimeStampText(const platform::FileTime& t, uint8_t letter) {
  const std::string time = TwoDigits(t.minute) + ":" + TwoDigits(t.second);
  if (letter == 'G')
    return TwoDigits(t.day) + "." + TwoDigits(t.month) + "." + TwoDigits(t.year) + "," +
           TwoDigits(t.hour) + ":" + time;
  if (letter == 'E') {
    // The 12-hour clock: midnight is 12 AM, noon 12 PM.
    const int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return TwoDigits(t.month) + "/" + TwoDigits(t.day) + "/" + TwoDigits(t.year) + "," +
           TwoDigits(hour) + ":" + time + (t.hour < 12 ? " AM" : " PM");
  }
  return "";
}

}  // namespace spx::ui
