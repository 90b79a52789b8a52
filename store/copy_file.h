// Copying a whole file, as the backup and working-copy sets are made.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "platform/heap.h"

namespace spx::store {

// Copies in blocks of up to 65520 bytes (half the largest free block when
// memory is short); 0 or the I/O error, 101 for a short write. The copy
// replaces the target only when it is complete: on error the target is as
// it was, and a new target is not left behind.
platform::IoResult CopyFile(platform::DosFs& fs, platform::Heap& heap, const std::string& source,
             const std::string& target);

}  // namespace spx::store
