// Reading a file whole for the editor without ever waiting on it: only a
// regular file is read. A FIFO without a writer would hold the editor for
// good, a device would be read without end; both, and directories, are
// refused at once. The host side is app/file_read.cpp, with the other host
// calls.
#pragma once

#include <cstddef>
#include <string>

namespace spx::spinaxed {

enum class ReadResult { kOk, kTooLarge, kError };

// Reads the file at `path` into `bytes`; a file of more than `limit` bytes
// is not read (kTooLarge). On kError `reason` gets the words for it.
ReadResult ReadRegularFile(const std::string& path, size_t limit, std::string* bytes,
                           std::string* reason);

}  // namespace spx::spinaxed
