// The import consulting the species dictionary for rows without a place,
// run in one process on the sample installation with the window zoom on:
// the rows share one wait window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/keys.h"
#include "exchange/data_exchange.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"
#include "tests/support/installation.h"

namespace spx::testing {
namespace {

using platform::InputEvent;

struct Program {
  Program() : m(platform::Environment{{"SPINAX_DRIVE_C", inst.drive_c().path()}}) {
    m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
    s = std::make_unique<spinax::Spinax>(m);
    m.Feed(InputEvent{InputEvent::Kind::kKey, {13, 28}});  // the title's key
    s->SetUpModules();
    s->StartUp({});
    s->state.ZoomWindows = true;
    exchange = dynamic_cast<exchange::DataExchange*>(s->FeatureFor(base::key::kF3));
  }
  ~Program() { m.RunExitChain(); }

  // The virtual time a replace by `rows` takes, the working copy refused.
  uint64_t Import(const std::string& rows) {
    inst.drive_c().Write("SPINDEX/IMPORT.TXT", rows);
    exchange->exchange_format = exchange::format::kWorks;
    s->state.ExportFileName = "IMPORT.TXT";
    m.Feed(InputEvent{InputEvent::Kind::kKey, {13, 28}});
    m.Feed(InputEvent{InputEvent::Kind::kKey, {'n', 49}});
    const uint64_t start = m.Milliseconds();
    exchange->import(*exchange, false);
    return m.Milliseconds() - start;
  }

  Installation inst;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
  exchange::DataExchange* exchange = nullptr;
};

std::string Rows(const std::string& row, int n) {
  std::string rows;
  for (int i = 0; i < n; ++i) rows += row;
  return rows;
}

TEST(ImportDictionary, RowsWithoutAPlaceShareOneWaitWindow) {
  Program p;
  ASSERT_NE(p.exchange, nullptr);
  ASSERT_TRUE(p.s->state.DictionaryAvailable);
  const uint64_t placed = p.Import(Rows("Mammillaria\tbombycina\tN\tA\tB\t1\t2\t\t\tCactaceae\r\n", 40));
  const uint64_t completed = p.Import(Rows("Mammillaria\tbombycina\tN\r\n", 40));
  const store::PlantRecord& last = p.s->collection.current;
  ASSERT_EQ(std::string({static_cast<char>(last.ORT1), static_cast<char>(last.ORT2)}) + last.ORT3.str() + last.ORT4.str(),
            "AA12");  // the dictionary's place, not the row's default O1 to O1
  const uint64_t start = p.m.Milliseconds();
  { const ui::Window one(p.s->ui, 200, 200, 400, 250, true); }
  const uint64_t one_window = p.m.Milliseconds() - start;
  ASSERT_GT(one_window, 0u);
  // Without the dictionary's wait windows the rows take the same time.
  EXPECT_LE(completed, placed + one_window) << placed << " " << completed << " " << one_window;
}

}  // namespace
}  // namespace spx::testing
