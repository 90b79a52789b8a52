// SPINAXED's save on its own, for the fault test: loads FILE (when there
// is one), makes its second line "Opuntia" (so that saving twice gives the
// same bytes) and saves it as F2 does.
//   editor_save_probe FILE
// Exit code 0 when saved; 1 when not, with the box's reason on stdout.
#include <cstdio>
#include <filesystem>

#include "spinaxed/text_buffer.h"

using spx::spinaxed::FileResult;
using spx::spinaxed::Pos;
using spx::spinaxed::TextBuffer;

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: editor_save_probe FILE\n");
    return 2;
  }
  TextBuffer b;
  std::error_code ec;
  if (std::filesystem::exists(argv[1], ec) && b.Load(argv[1]) != FileResult::kOk) {
    std::printf("not read\n");
    return 2;
  }
  b.GoToLine(1);
  b.End(true);
  b.Insert("Opuntia");
  std::string reason;
  const FileResult r = b.Save(argv[1], &reason);
  if (r == FileResult::kOk) return 0;
  std::printf("%s: %s\n", r == FileResult::kCreateError ? "create" : "write", reason.c_str());
  return 1;
}
