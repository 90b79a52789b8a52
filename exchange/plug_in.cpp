// The data exchange: F3 on the browse screen, the list screen's export,
// the import that replaces an unusable collection at the start; its R and
// A import, the dictionary completing the rows.
#include "base/keys.h"
#include "exchange/data_exchange.h"
#include "exchange/exchange_screens.h"
#include "exchange/import.h"
#include "ui/seam.h"

namespace spx::exchange {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto& exchange = seam.AddBrowseFeature(std::make_unique<DataExchange>(ExchangeContext{
                                             s.ui, s.state, s.collection, s.info, s.families, s.config, s.list_file}),
                                         {base::key::kF3});
  seam.Offer<void()>("exchange.export marked",
                     [&exchange] { (void)exchange.OpenDataExchange(ExchangeUse::kListExport); });
  // Esc: the collector gave up the import in place of an unusable collection.
  seam.Offer<ui::DialogEnd()>("exchange.forced import",
                              [&exchange] { return exchange.OpenDataExchange(ExchangeUse::kCollection); });

  // R and A of the window; SPINAXED opens a rejected Works file at its line.
  auto importer = std::make_shared<Importer>(ImportContext{s.ui, s.state, s.collection, s.info, s.families, s.jump_index});
  exchange.import = [importer](DataExchange& x, ImportMode mode) { return importer->Import(x, mode); };
  seam.Use("dictionary.complete plant", importer->consult_dictionary);
  seam.Use("dictionary.hold for rows", importer->hold_dictionary);
  importer->run_dos_shell = s.run_dos_shell;

  const auto exchange_keys = [] { return ui::KeyBarRow{.label_set = 4, .buttons = 4}; };
  seam.DeclareScreen({.screen = screen::kDataExchange, .key_bar = exchange_keys});
  seam.DeclareScreen({.screen = screen::kExportFileName, .key_bar = exchange_keys});
  for (base::Screen plain : {screen::kDirectoryInput, screen::kOverwriteQuestion, screen::kFilePicker,
                             screen::kFormatSwitch, screen::kWorkingCopyQuestion})
    seam.DeclareScreen({.screen = plain});
}

}  // namespace spx::exchange
