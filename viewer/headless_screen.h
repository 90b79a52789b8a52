// The viewer without a window, for tests and unattended runs
// (SPINAX_VIDEO=headless): a virtual clock, keys from the input script
// named by SPINAX_INPUT (platform/headless/input_script.h; "wait N" lets
// time pass, clicks are ignored), every report a line on standard output,
// and the last frame written as a PNG to SPINAX_SCREENSHOT at the end.
// When the script is used up, each picture counts as shown for its display
// time, so a show runs to its end by itself.
#pragma once

#include <deque>
#include <string>

#include "platform/headless/input_script.h"
#include "platform/machine.h"
#include "viewer/screen.h"

namespace spx::viewer {

constexpr int kHeadlessWidth = 640, kHeadlessHeight = 480;

class HeadlessScreen : public Screen {
 public:
  // Reads the input script; false (with a reason) when it is unreadable.
  explicit HeadlessScreen(const platform::Environment& env);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  int width() const override { return kHeadlessWidth; }
  int height() const override { return kHeadlessHeight; }
  void Show(const Frame& frame) override { last_ = frame; }
  void Report(const std::string& utf8_line) override;
  ScreenEvent Wait(uint32_t timeout_ms) override;
  uint64_t Milliseconds() const override { return now_ms_; }
  void Finish() override;

  const Frame& last_frame() const { return last_; }

 private:
  std::deque<platform::InputEvent> script_;
  uint64_t now_ms_ = 0;
  Frame last_;
  std::string screenshot_;
  std::string error_;
};

// Writes a frame as a PNG file (host path); false when it cannot.
bool WriteFramePng(const Frame& frame, const std::string& host_path);

}  // namespace spx::viewer
