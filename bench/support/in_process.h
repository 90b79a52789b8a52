// SPINAX started in-process on a collection of 8,184 plants, past its title
// and on the browse screen, for the benchmarks that time one feature's work
// without the screen in between; the installation goes with it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "bench/support/bench_installation.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

namespace spx::bench {

struct InProcessSpinax {
  // `env` adds to the drive mapping (a fixed date, say).
  explicit InProcessSpinax(const std::string& name, bool sorted_by_genus = false, platform::Environment env = {})
      : dir(LayOutLargeCollection(name, sorted_by_genus)), m(WithDrive(std::move(env), dir)) {
    m.program_path = "C:\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
  }
  ~InProcessSpinax() {
    m.RunExitChain();
    s.reset();
    std::filesystem::remove_all(dir);
  }
  static platform::Environment WithDrive(platform::Environment env, const std::string& dir) {
    env["SPINAX_DRIVE_C"] = dir;
    return env;
  }
  // The feature on a browse key, as its own type; nullptr when it is another.
  template <typename F>
  F* Feature(uint8_t key) const {
    return dynamic_cast<F*>(s->FeatureFor(key));
  }

  std::string dir;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
};

}  // namespace spx::bench
