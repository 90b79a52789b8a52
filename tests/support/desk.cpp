#include "tests/support/desk.h"

#include <gtest/gtest.h>

namespace spx::testing {

platform::Environment Desk::WithDriveC(platform::Environment env) const {
  env.emplace("SPINAX_DRIVE_C", dir.path());
  return env;
}

Desk::Desk(platform::Environment env)
    : m(WithDriveC(std::move(env))), g(m), mouse(m), ui(m, g, texts, state, mouse) {
  EXPECT_EQ(m.files.ChDir("C:\\"), 0);
  EXPECT_EQ(g.RegisterDriver(), ui::gr::kOk) << g.driver_error();
  EXPECT_EQ(g.InitGraph(), ui::gr::kOk);
  mouse.Detect();
  state.ZoomWindows = false;
}

void Desk::Type(const std::string& script) {
  std::vector<platform::InputEvent> events;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript(script, &events, &error)) << error;
  m.Feed(events);
}

}  // namespace spx::testing
