// The slide script SPINAX writes for the picture viewer (SPINAX.SLD), read
// into the pictures it shows.
//
// One command a line (CR LF, LF or CR), case-insensitive:
//   P:F:\      change to the root of a drive
//   P:NAME     change into a directory below the current one; "P:.." up
//   D:60000    display time in ms of the pictures that follow (0: until a key)
//   Q:0        the pictures are a sequence (a slide show that ends by itself)
//   T:title    title of the next picture (CP437)
//   IMG...     a picture file in the current directory
// Anything else is skipped, as are lines of binary junk; a line longer than
// a DOS string is cut to 255 characters. Directories are followed as names
// only (a missing one makes its pictures missing, it does not end the show);
// DOS names resolve through the drive mapping of platform::DosFs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace spx::viewer {

// Display time of a picture that waits for the user.
constexpr uint32_t kUntilKey = 0;
// The longest display time taken from a script: an hour.
constexpr uint32_t kLongestDisplayMs = 3'600'000;
// A script is a few lines per picture; more than this is not a script of
// SPINAX's and is read no further.
constexpr size_t kMaxScriptBytes = 1 << 20;

struct Slide {
  std::string title;     // CP437, may be empty
  std::string file;      // the name as the script (or the command line) gives it
  std::string dos_path;  // full DOS name after the directory changes before it
  uint32_t display_ms = kUntilKey;
};

struct SlideShow {
  bool sequence = false;  // Q: seen
  std::vector<Slide> slides;
};

// True when a start file is a slide script: its name ends in ".SLD", or its
// first line is one of the commands above. `head` is the file's first bytes.
bool IsSlideScript(const std::string& dos_name, const std::string& head);

// Reads a script's text; relative directories start from `start_dir` (a
// full DOS directory name such as "C:\SPINDEX").
SlideShow ParseSlideScript(const std::string& text, const platform::DosFs& files,
                           const std::string& start_dir);

// A show of one picture file named on the command line; its title is the
// file's own name.
SlideShow SinglePicture(const std::string& dos_name, const platform::DosFs& files);

}  // namespace spx::viewer
