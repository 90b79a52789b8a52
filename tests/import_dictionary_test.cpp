// The import consulting the species dictionary for rows without a place,
// run in one process on the sample installation, with the importer
// connected as the program connects it: the rows share one reading of the
// dictionary's files and one wait window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "dictionary/species_dictionary.h"
#include "exchange/data_exchange.h"
#include "exchange/import.h"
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
    exchange = dynamic_cast<exchange::DataExchange*>(s->FeatureFor(base::key::kF3));
    species = std::make_shared<dictionary::SpeciesDictionary>(dictionary::DictionaryContext{
        s->ui, s->state, s->card, s->collection, s->info, s->jump_index, s->families, s->dictionary});
    importer = std::make_unique<exchange::Importer>(
        exchange::ImportContext{s->ui, s->state, s->collection, s->info, s->families, s->jump_index});
    // Each consultation notes the windows standing; after the first one
    // the dictionary's files are gone.
    importer->consult_dictionary = [this](bool genus_only) {
      depths.push_back(s->ui.depth());
      using Completing = dictionary::SpeciesDictionary::Completing;
      const bool found =
          species->CompletePlant(genus_only ? Completing::kFamilyOfTheGenus : Completing::kPlaceAndFamily);
      std::filesystem::remove(inst.Path("spinax.DCT"));
      std::filesystem::remove(inst.Path("spinax.CTL"));
      return found;
    };
    importer->hold_dictionary = [this] { return species->HoldForRows(); };
    importer->working_copy = true;
  }
  ~Program() { m.RunExitChain(); }

  Installation inst;
  platform::HeadlessMachine m;
  std::unique_ptr<spinax::Spinax> s;
  exchange::DataExchange* exchange = nullptr;
  std::shared_ptr<dictionary::SpeciesDictionary> species;
  std::unique_ptr<exchange::Importer> importer;
  std::vector<int> depths;
};

TEST(ImportDictionary, TheRowsShareOneReadingOfTheFilesAndOneWaitWindow) {
  Program p;
  ASSERT_NE(p.exchange, nullptr);
  ASSERT_TRUE(p.s->dictionary.available());
  std::string rows;
  for (int i = 0; i < 5; ++i) rows += "Mammillaria\tbombycina\tN\r\n";
  p.inst.drive_c().Write("SPINDEX/IMPORT.TXT", rows);
  p.exchange->set_exchange_format(exchange::format::kWorks);
  p.exchange->file_name = "IMPORT.TXT";
  p.m.Feed(InputEvent{InputEvent::Kind::kKey, {13, 28}});
  const int depth = p.s->ui.depth();
  (void)p.importer->Import(*p.exchange, exchange::ImportMode::kReplace);
  ASSERT_EQ(p.importer->plants_added, 5);
  EXPECT_EQ(p.s->ui.depth(), depth);
  // Every row has the dictionary's place, the rows after the first too.
  std::vector<store::PlantRecord> plants;
  ASSERT_TRUE(p.s->collection.ReadAll(&plants).ok());
  ASSERT_EQ(plants.size(), 5u);
  for (const store::PlantRecord& r : plants)
    EXPECT_EQ(std::string({static_cast<char>(r.ORT1), static_cast<char>(r.ORT2)}) + r.ORT3.str() + r.ORT4.str(),
              "AA12");
  // The wait window opened at the first row stands over the rows after it.
  ASSERT_EQ(p.depths.size(), 5u);
  for (size_t i = 1; i < p.depths.size(); ++i) EXPECT_EQ(p.depths[i], p.depths[0] + 1) << i;
}

}  // namespace
}  // namespace spx::testing
