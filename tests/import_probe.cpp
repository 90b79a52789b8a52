// SPINAX as spinax.EXE runs it, but with an importer of its own on R and A
// of the F3 window (connected as the program connects it, the species
// dictionary completing the rows) whose editor on a faulty line is written
// to a log: the import's whole-program tests run this under scripted
// input, and under the fault injector.
//
//   import_probe [SPINAX's arguments]
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "dictionary/species_dictionary.h"
#include "exchange/data_exchange.h"
#include "exchange/import.h"
#include "platform/headless/headless_machine.h"
#include "spinax/spinax.h"

int main(int argc, char** argv) {
  using namespace spx;
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::HeadlessMachine m(platform::HostEnvironment());
  m.program_path = "C:\\SPINDEX\\SPINAX.EXE";
  int code = 0;
  try {
    spinax::Spinax s(m);
    auto* exchange = dynamic_cast<exchange::DataExchange*>(s.FeatureFor(base::key::kF3));
    if (exchange != nullptr) {
      auto species = std::make_shared<dictionary::SpeciesDictionary>(dictionary::DictionaryContext{
          s.ui, s.state, s.card, s.collection, s.info, s.jump_index, s.families, s.dictionary});
      auto importer = std::make_shared<exchange::Importer>(
          exchange::ImportContext{s.ui, s.state, s.collection, s.info, s.families, s.jump_index});
      importer->consult_dictionary = [species](bool genus_only) {
        using Completing = dictionary::SpeciesDictionary::Completing;
        return species->CompletePlant(genus_only ? Completing::kFamilyOfTheGenus : Completing::kPlaceAndFamily);
      };
      importer->hold_dictionary = [species] { return species->HoldForRows(); };
      // The editor is not started by this program: the tests read what it
      // would have been given.
      if (const char* log = std::getenv("IMPORT_EDITOR_LOG"); log != nullptr && *log != '\0') {
        const std::string path = log;
        importer->run_dos_shell = [path](const ui::CommandParts& program, const ui::CommandParts& arguments) {
          std::ofstream log_file(path, std::ios::app);
          for (const ui::CommandPart& p : program) log_file << p.text;
          log_file << "|";
          for (const ui::CommandPart& p : arguments) log_file << p.text;
          log_file << "\n";
        };
      }
      exchange->import = [importer](exchange::DataExchange& x, exchange::ImportMode mode) {
        return importer->Import(x, mode);
      };
    }
    code = s.Run(args);
  } catch (const platform::Halt& h) {
    code = h.code;
  }
  try {
    m.RunExitChain();
  } catch (const platform::Halt&) {
    // a step that stops again keeps the first exit code
  }
  m.Finish();
  return code;
}
