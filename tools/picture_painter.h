// Drawing a picture source on SPINAX's own graphics surface, and the checks
// that the drawn picture leaves room for what the program draws over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/machine.h"
#include "tools/picture_source.h"
#include "ui/graphics.h"

namespace spx::tools {

// The graphics surface opened for drawing a picture.
bool OpenPictureScreen(ui::Graphics& g, std::string* error);

// The picture on the screen as colour indices.
IndexPicture ScreenPicture(const platform::Vga& vga);

// The written file through the system's own loader gives back the drawn
// picture and its colours; otherwise false with the reason.
bool ReadsBackAsDrawn(const std::vector<uint8_t>& file, const platform::Vga& drawn, const std::string& name,
                      std::string* error);

// Sets the picture's colours in the DAC and draws its commands.
void PaintPicture(const PictureSource& source, ui::Graphics& g, const platform::Font8x8& font);

// The drawn picture against the screens that go over it: for the bed maps
// the key-bar column and the status panel exactly as the window panel,
// the strip between map surround and key bar plain; for the title picture
// the band of the version text dark and the corner of the key prompt plain.
bool CheckPictureRules(const PictureSource& source, const platform::Vga& vga, std::string* error);

// The example plant's cells highlighted as the browse screen does it (XOR
// green over the rectangle); drawing it twice removes it.
void DrawExampleMarker(const PictureSource& source, ui::Graphics& g);

}  // namespace spx::tools
