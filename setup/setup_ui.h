// What every screen of setup shares: the toolkit it draws with, its key
// reading, its colours and the short messages it shows.
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup_texts.h"
#include "ui/ui.h"

namespace spx::setup {

namespace colour {
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kMagenta = 5, kLightGrey = 7;
constexpr int kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kWhite = 15;
}  // namespace colour

// setup's texts are written here in UTF-8 and drawn in CP437.
std::string Cp(const char* utf8);

class SetupUi {
 public:
  explicit SetupUi(ui::Ui& toolkit) : ui(toolkit), g(toolkit.g()), machine(toolkit.machine()) {}

  ui::Ui& ui;
  ui::Graphics& g;
  platform::Machine& machine;
  // The texts of the installation's language (German until chosen).
  const SetupTexts* texts = &GermanTexts();
  const SetupTexts& t() const { return *texts; }

  // A key as every screen of setup reads it: ASCII letters upper-cased,
  // an extended key as 128 + its scan code. The toolkit takes it as typed.
  uint8_t ReadKey();
  void Refuse() { ui.ErrorBeep(); }

  void Bar(int x1, int y1, int x2, int y2, int fill);
  void Text(int x, int y, int c, const std::string& cp437);
  // The three lines of the prompt box on its light grey bar.
  void Prompt(int x1, int y1, int x2, int y2, int x, const std::string& line1,
              const std::string& line2, const std::string& line3, int x3);
  // The cancel box beside the prompt box, with its own window.
  // A message in light red in the window (200, 210)-(right, 240) after the
  // error beep, for 2 seconds; false when the window could not be opened.
  bool Message(const std::string& cp437, int x, int right = 440);
};

}  // namespace spx::setup
