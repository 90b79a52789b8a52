#include "viewer/headless_screen.h"

#include <Magick++.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace spx::viewer {

HeadlessScreen::HeadlessScreen(const platform::Environment& env) {
  const auto get = [&](const char* k) {
    const auto it = env.find(k);
    return it == env.end() ? std::string() : it->second;
  };
  screenshot_ = get("SPINAX_SCREENSHOT");
  if (const std::string input = get("SPINAX_INPUT"); !input.empty()) {
    std::ifstream in(input, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<platform::InputEvent> events;
    if (!in) {
      error_ = "cannot read input script " + input;
    } else if (!platform::ParseInputScript(text.str(), &events, &error_)) {
      error_ = input + ": " + error_;
    }
    script_.assign(events.begin(), events.end());
  }
}

void HeadlessScreen::Report(const std::string& utf8_line) {
  std::fputs((utf8_line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

ScreenEvent HeadlessScreen::Wait(uint32_t timeout_ms) {
  using Kind = platform::InputEvent::Kind;
  while (!script_.empty()) {
    platform::InputEvent& e = script_.front();
    if (e.kind == Kind::kKey) {
      ScreenEvent k{ScreenEvent::Kind::kKey, e.key};
      script_.pop_front();
      return k;
    }
    if (e.kind == Kind::kWait) {
      if (timeout_ms != 0 && e.wait_ms >= timeout_ms) {
        // The picture's time runs out while the user still waits.
        e.wait_ms -= timeout_ms;
        now_ms_ += timeout_ms;
        if (e.wait_ms == 0) script_.pop_front();
        return ScreenEvent{};
      }
      now_ms_ += e.wait_ms;
      if (timeout_ms != 0) timeout_ms -= e.wait_ms;
      script_.pop_front();
      continue;
    }
    script_.pop_front();  // the mouse means nothing to the viewer
  }
  now_ms_ += timeout_ms;
  return ScreenEvent{};
}

bool WriteFramePng(const Frame& frame, const std::string& host_path) {
  try {
    std::vector<uint8_t> rgb(frame.pixels.size() * 3);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
      rgb[3 * i] = static_cast<uint8_t>(frame.pixels[i] >> 16);
      rgb[3 * i + 1] = static_cast<uint8_t>(frame.pixels[i] >> 8);
      rgb[3 * i + 2] = static_cast<uint8_t>(frame.pixels[i]);
    }
    Magick::Image image(static_cast<size_t>(frame.width), static_cast<size_t>(frame.height), "RGB",
                        Magick::CharPixel, rgb.data());
    image.depth(8);
    image.magick("PNG");
    Magick::Blob blob;
    image.write(&blob);
    std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.length()));
    return static_cast<bool>(out);
  } catch (const std::exception&) {
    return false;
  }
}

void HeadlessScreen::Finish() {
  if (screenshot_.empty() || last_.pixels.empty()) return;
  if (!WriteFramePng(last_, screenshot_))
    std::fprintf(stderr, "headless: cannot write screenshot %s\n", screenshot_.c_str());
}

}  // namespace spx::viewer
