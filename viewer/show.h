// The viewer's show: the pictures of a slide script (or one picture file)
// one after another, stepped by the user's keys and the display times.
//
// Display times: a picture with one moves on when it runs out; one without
// (no "D:" before it, or "D:0") waits for a key. In a sequence (a script
// with "Q:") the show ends after the last picture; outside one the last
// picture stays until a key, so that a single photo started from SPINAX
// stays on the screen until the collector is done with it. A picture that
// is missing or cannot be read is shown as a notice that names it, for the
// picture's time, and passed by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/keys.h"
#include "viewer/screen.h"
#include "viewer/slide_script.h"

namespace spx::viewer {

// What a key does in the show.
enum class Step { kNone, kNext, kPrevious, kFirst, kLast, kQuit };

// Right, Down, Space, PgDn, Enter: next; Left, Up, Backspace, PgUp:
// previous; Home, End: first, last; Esc, Q: quit; other keys nothing.
Step StepOfKey(platform::KeyStroke key);

// Position after a step among `count` pictures; `ended` when the show is
// over (quit, or next from the last picture).
struct Position {
  size_t index = 0;
  bool ended = false;
};
Position Apply(Step step, size_t index, size_t count);

// The screen texts of the viewer (German, as the collector's texts are).
namespace texts {
constexpr const char* kNotFound = "Bild nicht gefunden:";
constexpr const char* kUnreadable = "Bild nicht lesbar:";
constexpr const char* kNoPictures = "Keine Bilder im Diaskript:";
}  // namespace texts

// The window's title for a picture: its title from the script and the
// file's own name, "Mammillaria bombycina — IMG0004.JPG"; the name alone
// when the picture has no title but its name. UTF-8.
std::string WindowTitle(const Slide& slide);

// Runs a show to its end. `name` is the start file (for the notice of an
// empty script). The window is titled with WindowTitle; every shown
// picture is reported as a line:
//   picture 2/3: <title> | <DOS name> | 640x427
//   missing 2/3: ... | unreadable 2/3: ...
void RunShow(Screen& screen, platform::DosFs& files, const SlideShow& show, const std::string& name,
             const platform::Font8x8* font);

// The whole program: SPXVIEW <file> [params...]. Parameters are accepted
// and ignored (the settings' "$C0112" is a display mode of DOS viewers).
// Exit code 0 after a show, 1 when the start file cannot be read (after its
// notice), 2 without a file.
constexpr int kUsageExit = 2;
constexpr const char* kUsage = "usage: SPXVIEW.EXE <slide script or picture> [parameters]\n";
int RunViewer(Screen& screen, platform::DosFs& files, const std::vector<std::string>& args,
              const platform::Font8x8* font);

}  // namespace spx::viewer
