// One fuzz input run through setup's settings screens, as the fuzz target
// and the test that replays its corpus do it. The input is
//   byte 0        the number of keys k (0..31, the low five bits)
//   bytes 1..k    the keys, each picking one of the screens' keys
//   then 327      the settings file SPINAX.CFG (as far as there are bytes)
//   the rest      the printer table DRUCKER.DAT
// The screens must take any of it without reading outside a record.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "platform/headless/headless_machine.h"
#include "setup/printer_table.h"
#include "setup/settings_screens.h"

namespace spx::fuzz {

// The keys a fuzz byte picks from: every key the screens treat, and some
// they refuse.
inline platform::KeyStroke FuzzKey(uint8_t b) {
  static const std::array<const char*, 12> named = {"Up",    "Down",  "PgUp", "PgDn",
                                                    "Space", "Enter", "Esc",  "Backspace",
                                                    "Del",   "Left",  "F1",   "Tab"};
  if (b < named.size()) return *platform::NamedKey(named[b]);
  static const char typed[] = "0123456789/AZaz$-:_\\.";
  return platform::CharKey(static_cast<uint8_t>(typed[b % (sizeof typed - 1)]));
}

// Runs the screens on `dir` (a host directory, emptied by the caller).
inline void RunSettingsOnBytes(const std::filesystem::path& dir, const uint8_t* data, size_t size) {
  size_t at = 0;
  const size_t keys = size > 0 ? (data[0] & 31u) : 0;
  at = size > 0 ? 1 : 0;
  std::vector<platform::KeyStroke> strokes;
  for (size_t i = 0; i < keys && at < size; ++i) strokes.push_back(FuzzKey(data[at++]));
  const size_t settings = std::min(base::ConfigRecord::kSize, size - at);
  if (settings > 0)
    std::ofstream(dir / "SPINAX.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(settings));
  at += settings;
  std::ofstream(dir / "DRUCKER.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(size - at));

  platform::HeadlessMachine m({{"SPINAX_DRIVE_C", dir.string()}});
  const std::filesystem::path host = std::filesystem::current_path();
  if (!m.files.ChDir("C:\\").ok()) return;
  {
    ui::Graphics g(m);
    const base::TextTable texts;
    base::ScreenState state;
    state.ZoomWindows = false;
    ui::MouseService mouse(m);
    ui::Ui toolkit(m, g, texts, state, mouse);
    setup::SetupUi s(toolkit);
    if (g.RegisterDriver() == ui::gr::kOk && g.InitGraph() == ui::gr::kOk) {
      for (const platform::KeyStroke& k : strokes)
        m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, k});
      try {
        (void)setup::EditSettings(s, "", "DRUCKER.DAT");
      } catch (const platform::Halt&) {
        // The keys ran out while a screen waited.
      }
    }
  }
  std::filesystem::current_path(host);
}

}  // namespace spx::fuzz
