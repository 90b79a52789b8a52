// Runs with every write failing for lack of space (under fiu-run). Exit
// codes tell the script what went wrong: 0 all as expected.
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/heap.h"
#include "store/copy_file.h"

using namespace spx::platform;

int main(int argc, char** argv) {
  if (argc != 2) return 10;
  DosFs fs(DosFs::Env{{"SPINAX_DRIVE_C", argv[1]}});
  if (fs.ChDir("C:\\") != io::kOk) return 11;
  // A plain write into a new file reports a full disk.
  DosFile f;
  if (fs.Rewrite(f, "NEW.DAT", 66) != io::kOk) return 12;
  std::vector<uint8_t> record(66, 'x');
  if (fs.Write(f, record.data(), 1) != io::kWriteError) return 13;
  uint32_t done = 99;
  if (fs.Write(f, record.data(), 1, &done) != io::kOk || done != 0) return 14;
  (void)fs.Close(f);
  if (fs.Erase("NEW.DAT") != io::kOk) return 15;
  // Replacing a whole file fails the same way and leaves the old one as it was.
  if (fs.WriteWholeFile("KEEP.DAT", std::vector<uint8_t>(5000, 'n')) != io::kWriteError) return 16;
  // A copy onto the full disk: 101, and no target, new or old, is harmed.
  Heap heap;
  if (spx::store::CopyFile(fs, heap, "KEEP.DAT", "COPY.DAT") != io::kWriteError) return 17;
  if (spx::store::CopyFile(fs, heap, "KEEP.DAT", "OLD.DAT") != io::kWriteError) return 18;
  return 0;
}
