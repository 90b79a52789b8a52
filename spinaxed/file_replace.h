// Writing a file in the place of another so that a crash, a full disk or a
// failing disk never leaves it empty or cut short: the editor's one piece
// of host code below the widgets, kept in app/file_replace.cpp with the
// other host calls.
#pragma once

#include <string>

namespace spx::spinaxed {

struct ReplaceError {
  bool create = false;  // the new file could not even be made
  std::string reason;   // the system's words for the failing call
};

// Makes `bytes` the whole content of the file at `path`. The bytes go to a
// hidden file beside it, which is flushed to the disk and then renamed over
// the old one, and the directory is flushed too. The file keeps its
// permission bits; a new one gets 0666 less the umask. On an error before
// the rename the old file is untouched and the hidden file removed; a
// failing flush of the directory after it is reported too, since the new
// text may not survive a power cut.
bool ReplaceFile(const std::string& path, const std::string& bytes, ReplaceError* error);

}  // namespace spx::spinaxed
