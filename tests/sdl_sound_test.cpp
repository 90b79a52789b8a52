// The window program on a machine without a sound device: it says so once
// on the error output and goes on in silence, with none of the sound
// libraries' own messages on the terminal.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/installation.h"

namespace spx::testing {
namespace {

// A replayed session: Home (a replay skips the title's pause, so the title's
// key reaches the first plant and changes nothing), Up there (refused with
// the error tone), Esc (the quit question's tone) and "j" to quit.
constexpr char kRefusedKeyAndQuit[] = "QZ\xc7\xc8\x1bj";

RunResult RunWindowProgram(const Installation& inst, const std::map<std::string, std::string>& sound) {
  inst.drive_c().Write("SPINDEX/refuse.kbd", kRefusedKeyAndQuit);
  // SDL's offscreen driver: the real window program, without a display.
  std::map<std::string, std::string> env = {
      {"SPINAX_VIDEO", ""}, {"SPINAX_INPUT", ""}, {"SDL_VIDEODRIVER", "offscreen"},
      // SDL's drivers keep memory to the end, which the leak checker would
      // report in a sanitizer build.
      {"ASAN_OPTIONS", "detect_leaks=0"}};
  env.insert(sound.begin(), sound.end());
  return inst.Run("spinax.EXE", {"refuse.kbd", "0"}, "", env);
}

TEST(SdlSound, NoSoundDeviceIsSaidOnceAndNothingElse) {
  Installation inst;
  // No sound device, whatever the test machine has: ALSA with an empty
  // configuration knows no device (and prints when asked to open one), and
  // there is no PulseAudio server. SDL chooses its driver itself.
  inst.drive_c().Write("no-devices.conf", "");
  const RunResult r = RunWindowProgram(
      inst, {{"SDL_AUDIODRIVER", ""},
             {"ALSA_CONFIG_PATH", inst.drive_c() / "no-devices.conf"},
             {"PULSE_SERVER", "unix:" + (inst.drive_c() / "no-pulse-server")}});
  EXPECT_EQ(r.exit_code, 0) << r.err;  // the whole session, to the quit
  EXPECT_EQ(r.err, "spinax: no sound device, sound is off\n");
}

TEST(SdlSound, WithASoundDeviceNothingIsSaid) {
  Installation inst;
  const RunResult r = RunWindowProgram(inst, {{"SDL_AUDIODRIVER", "dummy"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace spx::testing
