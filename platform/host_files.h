// Opening host files by name so that nothing planted in a file's place is
// followed or waited on.
//
// A file the programs create or truncate by name is made fresh: a link, a
// FIFO, a device, another user's file or a file with a second name in its
// place loses that name to a new file of our own, and what it pointed to is
// never touched. A file read by a name from outside is opened only when it
// is a regular file (symbolic links to one are fine): a FIFO or a device is
// refused at once instead of blocking the program.
#pragma once

#include <string>

namespace spx::platform {

// A new, empty file at `path`, opened read-write. Whatever entry is there
// already (a leftover of a killed run, or something planted) is removed
// first, so the open never follows it. -1 with errno on failure.
int CreateFreshFile(const std::string& path);

// The file at `path` cut to nothing and opened read-write: a regular file
// of ours with no other name is cut in place (handles to it see the same
// file), anything else is replaced by a fresh file as CreateFreshFile
// does. -1 with errno on failure (EISDIR for a directory).
int RewriteFile(const std::string& path);

// `path` opened with `flags` (O_RDONLY, O_WRONLY or O_RDWR, without
// O_CREAT) when it is a regular file; -1 with errno otherwise: EISDIR for
// a directory, EINVAL for a FIFO, device or socket, which are never waited
// on.
int OpenRegularFile(const std::string& path, int flags);

// A hidden name beside `path` for the new contents of a file replaced by
// rename: ".NAME.newPID".
std::string BesideName(const std::string& path);

}  // namespace spx::platform
