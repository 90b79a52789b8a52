// The toolkit on a headless machine: what every in-process test of a
// screen or a dialog stands on. C: is a fresh directory and current; the
// graphics screen is open, windows appear without zooming.
#pragma once

#include <string>

#include "base/state.h"
#include "base/text_table.h"
#include "platform/headless/headless_machine.h"
#include "tests/support/temp_dir.h"
#include "ui/mouse.h"
#include "ui/graphics.h"
#include "ui/ui.h"

namespace spx::testing {

struct Desk {
  explicit Desk(platform::Environment env = {});
  // Feeds a script in the headless input format.
  void Type(const std::string& script);
  void Key(uint8_t ch, uint8_t scan = 0) {
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {ch, scan}});
  }

  TempDir dir;
  platform::HeadlessMachine m;
  ui::Graphics g;
  base::TextTable texts;
  base::State state;
  ui::MouseService mouse;
  ui::Ui ui;

 private:
  platform::Environment WithDriveC(platform::Environment env) const;
};

}  // namespace spx::testing
