#include "viewer/show.h"

#include <cstdio>

#include "platform/cp437.h"
#include "viewer/picture.h"

namespace spx::viewer {

Step StepOfKey(platform::KeyStroke key) {
  namespace scan = platform::scan;
  if (key.ch == 0 || key.ch == 0xE0) {
    switch (key.scan) {
      case scan::kRight:
      case scan::kDown:
      case scan::kPgDn:
        return Step::kNext;
      case scan::kLeft:
      case scan::kUp:
      case scan::kPgUp:
        return Step::kPrevious;
      case scan::kHome:
        return Step::kFirst;
      case scan::kEnd:
        return Step::kLast;
      default:
        return Step::kNone;
    }
  }
  switch (key.ch) {
    case ' ':
    case '\r':
      return Step::kNext;
    case '\b':
      return Step::kPrevious;
    case 27:
    case 'q':
    case 'Q':
      return Step::kQuit;
    default:
      return Step::kNone;
  }
}

Position Apply(Step step, size_t index, size_t count) {
  Position p{index, false};
  switch (step) {
    case Step::kNone:
      break;
    case Step::kNext:
      if (index + 1 < count) {
        p.index = index + 1;
      } else {
        p.ended = true;
      }
      break;
    case Step::kPrevious:
      p.index = index > 0 ? index - 1 : 0;
      break;
    case Step::kFirst:
      p.index = 0;
      break;
    case Step::kLast:
      p.index = count > 0 ? count - 1 : 0;
      break;
    case Step::kQuit:
      p.ended = true;
      break;
  }
  return p;
}

namespace {

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The last component of a DOS name.
std::string OwnName(const std::string& dos_name) {
  const size_t cut = dos_name.find_last_of("\\:");
  return cut == std::string::npos ? dos_name : dos_name.substr(cut + 1);
}

// Waits out one page: the step that ends it (kNext when its time ran out),
// or kNone when the screen wants the page drawn again.
Step WaitPage(Screen& screen, uint32_t display_ms, bool* quit) {
  const uint64_t until = screen.Milliseconds() + display_ms;
  for (;;) {
    uint32_t left = kUntilKey;
    if (display_ms != kUntilKey) {
      const uint64_t now = screen.Milliseconds();
      if (now >= until) return Step::kNext;
      left = static_cast<uint32_t>(until - now);
    }
    const ScreenEvent e = screen.Wait(left);
    switch (e.kind) {
      case ScreenEvent::Kind::kTimeout:
        return Step::kNext;
      case ScreenEvent::Kind::kQuit:
        *quit = true;
        return Step::kQuit;
      case ScreenEvent::Kind::kResized:
        return Step::kNone;
      case ScreenEvent::Kind::kKey:
        if (const Step s = StepOfKey(e.key); s != Step::kNone) return s;
        break;  // a key of no meaning here: the page stays
    }
  }
}

}  // namespace

std::string WindowTitle(const Slide& slide) {
  // The full DOS name says nothing the collector needs, and a long one
  // pushes the picture's own name out of sight.
  const std::string name = OwnName(slide.dos_path);
  if (slide.title.empty() || slide.title == name) return platform::Cp437ToUtf8(name);
  return platform::Cp437ToUtf8(slide.title) + " \u2014 " + platform::Cp437ToUtf8(name);
}

void RunShow(Screen& screen, platform::DosFs& files, const SlideShow& show, const std::string& name,
             const platform::Font8x8* font) {
  const size_t count = show.slides.size();
  if (count == 0) {
    screen.Title(platform::Cp437ToUtf8(OwnName(name)));
    screen.Show(
        NoticeFrame(screen.width(), screen.height(), texts::kNoPictures, name, "", "", font));
    screen.Report("empty: " + platform::Cp437ToUtf8(name));
    bool quit = false;
    while (WaitPage(screen, kUntilKey, &quit) == Step::kNone && !quit) {
      screen.Show(
          NoticeFrame(screen.width(), screen.height(), texts::kNoPictures, name, "", "", font));
    }
    return;
  }
  size_t index = 0;
  for (;;) {
    const Slide& slide = show.slides[index];
    const std::string counter = std::to_string(index + 1) + "/" + std::to_string(count);
    int box_w = 0, box_h = 0;
    PictureBox(screen.width(), screen.height(), &box_w, &box_h);
    Picture picture;
    screen.Title(WindowTitle(slide));
    const PictureError error = LoadFitted(files, slide.dos_path, box_w, box_h, &picture);
    std::string what;
    if (error == PictureError::kNone) {
      screen.Show(
          PictureFrame(screen.width(), screen.height(), picture, slide.title, counter, font));
      what = "picture";
    } else {
      const char* notice = error == PictureError::kNotFound ? texts::kNotFound : texts::kUnreadable;
      screen.Show(NoticeFrame(screen.width(), screen.height(), notice, slide.file, slide.title,
                              counter, font));
      what = error == PictureError::kNotFound ? "missing" : "unreadable";
    }
    std::string line = what + " " + counter + ": " + platform::Cp437ToUtf8(slide.title) + " | " +
                       platform::Cp437ToUtf8(slide.dos_path);
    if (error == PictureError::kNone) line += " | " + SizeText(picture.width, picture.height);
    screen.Report(line);

    // Outside a sequence the last picture waits for the user.
    const bool last = index + 1 == count;
    const uint32_t display_ms = last && !show.sequence ? kUntilKey : slide.display_ms;
    bool quit = false;
    const Step step = WaitPage(screen, display_ms, &quit);
    if (quit) return;
    if (step == Step::kNone) continue;  // the same page, drawn for the new size
    const Position p = Apply(step, index, count);
    if (p.ended) return;
    index = p.index;
  }
}

int RunViewer(Screen& screen, platform::DosFs& files, const std::vector<std::string>& args,
              const platform::Font8x8* font) {
  if (args.empty() || args[0].empty()) {
    std::fputs(kUsage, stderr);
    return kUsageExit;
  }
  // A host path ("/home/...") is taken by its DOS name; anything else is a
  // DOS name already, as SPINAX passes it.
  std::string name = platform::Utf8ToCp437(args[0]);
  if (args[0][0] == '/') {
    if (auto dos = files.ToDosPath(args[0])) name = *dos;
  }
  int code = 0;
  platform::DosFile f;
  // The file layer opens nothing but a plain file: a FIFO or a device
  // named here is refused there, never waited on.
  if (!files.Exists(name) || !files.Reset(f, name, 1, platform::OpenMode::kRead).ok()) {
    code = 1;  // its notice names it, as missing or unreadable
  } else {
    std::string head(kMaxScriptBytes, '\0');
    uint32_t done = 0;
    bool read = files.Read(f, head.data(), static_cast<uint32_t>(head.size()), &done).ok();
    if (f.is_open()) (void)files.Close(f);  // opened for reading: nothing to lose
    head.resize(done);
    if (read && IsSlideScript(name, head)) {
      RunShow(screen, files, ParseSlideScript(head, files, files.GetDir()), name, font);
      screen.Finish();
      return 0;
    }
  }
  // A picture file, or a start file that is not there: its notice says so.
  RunShow(screen, files, SinglePicture(name, files), name, font);
  screen.Finish();
  return code;
}

}  // namespace spx::viewer
