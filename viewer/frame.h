// What the viewer puts on the screen: a full-colour frame with the picture
// fitted into the space above the title line, or a notice in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "viewer/picture.h"

namespace spx::viewer {

// Pixels as 0xRRGGBB, row by row.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

constexpr uint32_t kBackground = 0x000000, kTitleBar = 0x202020, kTitleText = 0xFFFFFF;
constexpr uint32_t kNoticeText = 0xFF5555;

// Height of the title line at the bottom of a frame of this height.
int TitleBarHeight(int frame_height);
// The box a picture is fitted into.
void PictureBox(int frame_w, int frame_h, int* box_w, int* box_h);

// The picture centred above the title line; `counter` ("2/3") at its right.
// Texts are CP437, drawn in the font when there is one.
Frame PictureFrame(int w, int h, const Picture& picture, const std::string& title,
                   const std::string& counter, const platform::Font8x8* font);
// A notice (two lines, centred) where the picture would be.
Frame NoticeFrame(int w, int h, const std::string& line1, const std::string& line2,
                  const std::string& title, const std::string& counter,
                  const platform::Font8x8* font);

}  // namespace spx::viewer
