// What both windows show of a plant: its number, family, Photo-CD and
// picture numbers and its note lines, inside a window whose frame spans
// x 150-490; and the collection file's time stamp as the information
// window writes it.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "store/family_table.h"
#include "store/info_record.h"
#include "store/plant_record.h"
#include "ui/ui.h"

namespace spx::ui {

// A picture number as the windows show it: four digits.
std::string PictureText(uint8_t picture);

void DrawPlantHeader(ui::Ui& ui, const store::PlantRecord& plant, const store::InfoFields& info,
                     const store::FamilyTable& families);
// The parts of the header the notes window draws again after a change.
void DrawPhotoNumbers(ui::Ui& ui, const store::InfoFields& info);
void DrawFamily(ui::Ui& ui, const store::InfoFields& info, const store::FamilyTable& families);
// Note line 1..4 on its band in the background colour.
void DrawNoteLine(ui::Ui& ui, int line, const std::string& text, int background);

// "day.month.year,hh:mm:ss" in the German style (G), "month/day/year,
// hh:mm:ss AM" in the English one (E); empty for any other style.
std::string TimeStampText(const platform::FileTime& t, uint8_t date_format_letter);

}  // namespace spx::ui
