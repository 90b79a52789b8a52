#include "viewer/frame.h"

namespace spx::viewer {
namespace {

int TextScale(int frame_height) { return frame_height >= 400 ? 2 : 1; }
int TextWidth(const std::string& text, int scale) {
  return static_cast<int>(text.size()) * 8 * scale;
}

Frame Blank(int w, int h) {
  Frame f;
  f.width = w > 0 ? w : 1;
  f.height = h > 0 ? h : 1;
  f.pixels.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), kBackground);
  return f;
}

void Fill(Frame& f, int x1, int y1, int x2, int y2, uint32_t colour) {
  for (int y = y1 < 0 ? 0 : y1; y < y2 && y < f.height; ++y)
    for (int x = x1 < 0 ? 0 : x1; x < x2 && x < f.width; ++x)
      f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)] =
          colour;
}

// Text in the 8x8 font, cut at the frame's edges.
void DrawText(Frame& f, int x, int y, const std::string& text, int scale, uint32_t colour,
              const platform::Font8x8* font) {
  if (font == nullptr) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = (*font)[static_cast<uint8_t>(text[i])];
    const int cx = x + static_cast<int>(i) * 8 * scale;
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[static_cast<size_t>(row)] & (0x80 >> col))
          Fill(f, cx + col * scale, y + row * scale, cx + (col + 1) * scale, y + (row + 1) * scale,
               colour);
  }
}

void DrawTitleBar(Frame& f, const std::string& title, const std::string& counter,
                  const platform::Font8x8* font) {
  const int bar = TitleBarHeight(f.height);
  const int scale = TextScale(f.height);
  const int top = f.height - bar;
  Fill(f, 0, top, f.width, f.height, kTitleBar);
  const int y = top + (bar - 8 * scale) / 2;
  const int pad = 4 * scale;
  const int counter_x = f.width - pad - TextWidth(counter, scale);
  // The title gives way to the counter where the line is too short for both.
  std::string shown = title;
  while (!shown.empty() && pad + TextWidth(shown, scale) > counter_x - pad) shown.pop_back();
  DrawText(f, pad, y, shown, scale, kTitleText, font);
  DrawText(f, counter_x, y, counter, scale, kTitleText, font);
}

}  // namespace

int TitleBarHeight(int frame_height) { return 8 * TextScale(frame_height) + 16; }

void PictureBox(int frame_w, int frame_h, int* box_w, int* box_h) {
  *box_w = frame_w > 0 ? frame_w : 1;
  *box_h = frame_h - TitleBarHeight(frame_h);
  if (*box_h < 1) *box_h = 1;
}

Frame PictureFrame(int w, int h, const Picture& picture, const std::string& title,
                   const std::string& counter, const platform::Font8x8* font) {
  Frame f = Blank(w, h);
  int box_w = 0, box_h = 0;
  PictureBox(f.width, f.height, &box_w, &box_h);
  const int left = (box_w - picture.width) / 2, top = (box_h - picture.height) / 2;
  for (int y = 0; y < picture.height; ++y) {
    const int fy = top + y;
    if (fy < 0 || fy >= box_h) continue;
    for (int x = 0; x < picture.width; ++x) {
      const int fx = left + x;
      if (fx < 0 || fx >= f.width) continue;
      f.pixels[static_cast<size_t>(fy) * static_cast<size_t>(f.width) + static_cast<size_t>(fx)] =
          picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                         static_cast<size_t>(x)];
    }
  }
  DrawTitleBar(f, title, counter, font);
  return f;
}

Frame NoticeFrame(int w, int h, const std::string& line1, const std::string& line2,
                  const std::string& title, const std::string& counter,
                  const platform::Font8x8* font) {
  Frame f = Blank(w, h);
  int box_w = 0, box_h = 0;
  PictureBox(f.width, f.height, &box_w, &box_h);
  const int scale = TextScale(f.height);
  const int line_h = 12 * scale;
  DrawText(f, (box_w - TextWidth(line1, scale)) / 2, box_h / 2 - line_h, line1, scale, kNoticeText,
           font);
  DrawText(f, (box_w - TextWidth(line2, scale)) / 2, box_h / 2 + line_h / 4, line2, scale,
           kNoticeText, font);
  DrawTitleBar(f, title, counter, font);
  return f;
}

}  // namespace spx::viewer
