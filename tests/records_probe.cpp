// SPINAX started in-process on an installation, one plant inserted or
// deleted, and the run ended as the program ends it: the tests run this
// under the fault injector to kill or fail it at each file change.
//
//   records_probe DRIVE_C insert|delete INDEX
//
// Exit code 0 when the change was made, 1 when it was refused (its error
// shown), 2 for a wrong command line.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/headless/headless_machine.h"
#include "records/record_rewrite.h"
#include "spinax/spinax.h"
#include "ui/collection_windows.h"

int main(int argc, char** argv) {
  using namespace spx;
  if (argc != 4) return 2;
  const std::string what = argv[2];
  if (what != "insert" && what != "delete") return 2;
  platform::HeadlessMachine m(platform::Environment{{"SPINAX_DRIVE_C", argv[1]}});
  m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
  bool done = false;
  {
    auto s = std::make_unique<spinax::Spinax>(m);
    m.Feed(platform::InputEvent{platform::InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    s->ShowBrowseFrame();
    s->state.CurrentIndex = static_cast<int16_t>(std::atoi(argv[3]));
    (void)ui::ReadCurrentRecord(s->ui, s->collection);  // the browse screen shows it
    records::RecordRewrite rewrite(
        {s->ui, s->state, s->card, s->collection, s->info, s->jump_index});
    done = what == "insert" ? rewrite.InsertRecord() : rewrite.DeleteRecord();
    s->ShutDown();
    m.RunExitChain();
  }
  return done ? 0 : 1;
}
