#include "store/copy_file.h"

#include <algorithm>
#include <vector>

namespace spx::store {
namespace {
using platform::io::kOk;
}  // namespace

platform::IoResult CopyFile(platform::DosFs& fs, platform::Heap& heap, const std::string& source,
             const std::string& target) {
  platform::DosFile in, out;
  platform::IoResult r = fs.Reset(in, source, 1, platform::OpenMode::kRead);
  if (r != kOk) return r;
  // The copy takes the target's place only when it is complete, so a
  // failed or interrupted copy never costs the old file.
  r = fs.BeginReplace(out, target, 1);
  if (r != kOk) {
    (void)fs.Close(in);  // read-only
    return r;
  }
  uint32_t size = 0;
  (void)fs.FileSize(in, &size);  // only sizes the buffer
  size_t buffer_size = std::min<size_t>(size, 65520);
  if (buffer_size >= heap.MaxAvail()) buffer_size = heap.MaxAvail() / 2;
  if (buffer_size == 0) buffer_size = 1;
  auto buffer = platform::Block::Allocate(heap, buffer_size);
  std::vector<uint8_t> fallback;
  uint8_t* data = buffer ? buffer->data() : (fallback.resize(buffer_size), fallback.data());
  uint32_t got = 0, put = 0;
  do {
    r = fs.Read(in, data, static_cast<uint32_t>(buffer_size), &got);
    put = 0;
    if (r == kOk && got > 0) r = fs.Write(out, data, got, &put);
  } while (r == kOk && got > 0 && got == put);
  if (r == kOk && got != put) r = platform::io::kWriteError;
  (void)fs.Close(in);
  if (r != kOk) {
    fs.AbortReplace(out);
    return r;
  }
  return fs.CommitReplace(out);
}

}  // namespace spx::store
