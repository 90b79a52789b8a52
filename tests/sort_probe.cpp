// SPINAX started in this process on the installation in the current
// directory, then F4 of the record form as the record editor will call it:
// the choice window (and the warning) take their keys from SPINAX_INPUT.
// Prints how the sort went: "sorted N kind K" or "not sorted"; the exit
// code is 0, or that of a stop (99 when the keys ran out).
#include <cstdio>
#include <memory>

#include "platform/headless/headless_machine.h"
#include "sort/collection_sort.h"
#include "spinax/spinax.h"

using namespace spx;

int main() {
  platform::HeadlessMachine m(platform::HostEnvironment());
  m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
  int code = 0;
  auto s = std::make_unique<spinax::Spinax>(m);
  try {
    s->SetUpModules();
    s->StartUp({});
    s->ShowBrowseFrame();
    s->state.ScreenMode = base::Screen::kRecordForm;
    sort::CollectionSort sorter(sort::SortContext{s->ui, s->state, s->card, s->collection, s->info,
                                                  s->jump_index, s->families});
    sorter.SortCollection();
    if (sorter.last_path == sort::SortPath::kNone) {
      std::printf("not sorted\n");
    } else {
      std::printf("sorted %s kind %d\n",
                  sorter.last_path == sort::SortPath::kInMemory ? "in-memory" : "on-file",
                  s->jump_index.sort_kind);
    }
    s->ShutDown();
  } catch (const platform::Halt& h) {
    code = h.code;
  }
  try {
    m.RunExitChain();
  } catch (const platform::Halt&) {
    // the first exit code stays
  }
  s.reset();
  return code;
}
