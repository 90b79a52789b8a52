// The one place SPINAX's features are built, put on their browse keys and
// connected to each other. A new feature is one line here (and its folder).
#include <memory>

#include "dictionary/species_dictionary.h"
#include "edit/record_editor.h"
#include "exchange/data_exchange.h"
#include "exchange/import.h"
#include "lists/list_screen.h"
#include "mapobjects/map_objects.h"
#include "notes/plant_notes.h"
#include "pictures/picture_viewer.h"
#include "print/print_output.h"
#include "records/record_rewrite.h"
#include "search/search.h"
#include "shell/dos_shell.h"
#include "sort/collection_sort.h"
#include "spinax/spinax.h"
#include "ui/program_start.h"

namespace spx::spinax {
namespace {

// The printer as the print sees it: the machine's, whose state the BIOS
// status byte tells (so that a test can hold the printer off line).
class PortPrinter : public platform::Printer {
 public:
  explicit PortPrinter(platform::Machine& m) : m_(m) {}
  uint8_t StatusByte() override { return m_.PrinterStatusByte(0); }
  bool BeginJob(const platform::PrinterSequences& s) override { return m_.printer().BeginJob(s); }
  bool Write(const std::string& bytes) override { return m_.printer().Write(bytes); }
  bool EndJob(bool abandoned) override { return m_.printer().EndJob(abandoned); }
  std::string LastJobNotice() const override { return m_.printer().LastJobNotice(); }

 private:
  platform::Machine& m_;
};

// Insert and delete keep no browse key of their own: the editor's F2, F3,
// PgDn at the end and an unfinished plant reach them.
void ConnectRecordRewrites(Spinax& s, edit::RecordEditor& editor) {
  auto rewrite = std::make_shared<records::RecordRewrite>(
      records::RecordRewriteContext{s.ui, s.state, s.card, s.collection, s.info, s.jump_index});
  editor.hooks.insert_record = [rewrite] { return rewrite->InsertRecord(); };  // errors shown there
  editor.hooks.delete_record = [rewrite] { (void)rewrite->DeleteRecord(); };
  editor.hooks.confirm_delete = [rewrite](edit::DeleteFrom from, const std::function<void()>& close_form) {
    (void)rewrite->ConfirmDeleteRecord(from == edit::DeleteFrom::kNewRecordEntry, close_form);
  };
}

// The species dictionary has no browse key either: the editor's F6 opens
// its window, the extended search asks it for synonyms, the information
// window for its size; the import gets it back.
std::shared_ptr<dictionary::SpeciesDictionary> ConnectDictionary(Spinax& s, edit::RecordEditor& editor,
                                                                 search::Search& search, notes::PlantNotes& notes) {
  auto species = std::make_shared<dictionary::SpeciesDictionary>(dictionary::DictionaryContext{
      s.ui, s.state, s.card, s.collection, s.info, s.jump_index, s.families, s.dictionary});
  // The window tells the collector what it found.
  editor.hooks.consult_dictionary = [species](edit::DictionaryFor f) {
    using Consulting = dictionary::SpeciesDictionary::Consulting;
    return species->OpenWindow(f == edit::DictionaryFor::kNewRecordEntry ? Consulting::kBetweenNewPlants
                                                                        : Consulting::kForThePlant);
  };
  search.consult_synonyms = [species](store::SynonymList& list) { return species->ListSynonymGroup(list); };
  notes.dictionary_size = [&s] { return s.dictionary.entry_count(); };
  return species;
}

// F8: the objects of the plant's map. The editor shows them with the
// grid (its F8 and picture view), takes them off before it edits, and
// its map line starts the cell photos; the browse loop lets the overlay
// come back when its map is shown again.
void AddMapObjects(Spinax& s, edit::RecordEditor& editor, sort::CollectionSort& sort) {
  auto& objects = s.AddFeature(std::make_unique<mapobjects::MapObjects>(mapobjects::MapObjectsContext{
                                   s.ui, s.state, s.card, s.collection, s.config, s.run_dos_shell}),
                               {base::key::kF8});
  editor.hooks.picture_view = [&objects](const store::PlantRecord& r) { objects.ShowMapObjects(r, true, false); };
  editor.hooks.remove_map_objects = [&objects] { objects.RemoveOverlay(true); };
  editor.hooks.cell_photo = [&objects](const store::PlantRecord& r) {
    (void)objects.ShowCellPhoto(r, true);  // a missing photo has had its tone
  };
  // The sort takes the objects' picture off the card before it draws it again.
  sort.remove_map_objects = [&objects] { objects.RemoveOverlay(true); };
  s.after_card_shown = [&objects](const store::PlantRecord& shown, bool map_redrawn) {
    objects.AfterCardShown(shown, map_redrawn);
  };
}

}  // namespace

void Spinax::BuildFeatures() {
  // The start of outside programs, first, since features are handed it:
  // the shell on F5, the picture viewer, the text editor.
  auto program_start = std::make_shared<ui::ProgramStart>(ui, &card);
  run_dos_shell = [program_start](const ui::CommandParts& program, const ui::CommandParts& arguments) {
    program_start->RunDosShell(program, arguments);
  };
  AddFeature(std::make_unique<shell::DosShell>(ui, run_dos_shell), {base::key::kF5});

  auto& search = AddFeature(std::make_unique<search::Search>(
                                search::SearchContext{ui, state, card, collection, info, jump_index, families}),
                            search::Search::BrowseKeys());
  auto& editor = AddFeature(std::make_unique<edit::RecordEditor>(
                                edit::RecordEditorContext{ui, state, card, collection, info, jump_index, families, config}),
                            {base::key::kF2});
  auto& notes = AddFeature(
      std::make_unique<notes::PlantNotes>(notes::NotesContext{ui, state, collection, info, families}),
      {base::key::kF7});

  auto& lists = AddFeature(std::make_unique<lists::ListScreen>(lists::ListContext{
                               ui, state, card, collection, info, families, config, jump_index, list_file}),
                           {base::key::kF4});
  lists.hooks.filter_form = [&editor](store::SelectionRecord& s) { return editor.OpenFilterForm(s); };
  auto& exchange = AddFeature(std::make_unique<exchange::DataExchange>(exchange::ExchangeContext{
                                  ui, state, collection, info, families, config, list_file}),
                              {base::key::kF3});
  lists.hooks.export_marked = [&exchange] { (void)exchange.OpenDataExchange(true); };
  forced_import = [&exchange] { return exchange.OpenDataExchange(false); };

  // The list screen prints its marked entries; printing has no browse key.
  auto port = std::make_shared<PortPrinter>(machine);
  auto printing = std::make_shared<print::PrintOutput>(
      print::PrintContext{ui, state, list_file, info, families, config, jump_index, *port});
  lists.hooks.print = [printing, port](int format, const std::string& margin, uint8_t cd) {
    printing->Print(format, margin, cd);
  };

  // The editor's "#" is the quick find for a plant number.
  editor.hooks.quick_find_number = [&search] { search.QuickFindPrompt('#'); };
  editor.hooks.notes_window = [&notes] { return notes.NotesWindow(); };

  ConnectRecordRewrites(*this, editor);
  auto species = ConnectDictionary(*this, editor, search, notes);

  // R and A of the data exchange window; the dictionary completes a row's
  // place and family, and SPINAXED opens a rejected Works file at its line.
  auto importer = std::make_shared<exchange::Importer>(
      exchange::ImportContext{ui, state, collection, info, families, jump_index});
  exchange.import = [importer](exchange::DataExchange& x, bool append) { return importer->Import(x, append); };
  importer->consult_dictionary = [species](bool genus_only) {
    using Completing = dictionary::SpeciesDictionary::Completing;
    return species->CompletePlant(genus_only ? Completing::kFamilyOfTheGenus : Completing::kPlaceAndFamily);
  };
  importer->run_dos_shell = run_dos_shell;

  // Enter shows the plant's photo through the outside viewer; the list
  // screen's Enter shows its entry's, F8 the marked entries' as a slide show.
  auto& viewer = AddFeature(std::make_unique<pictures::PictureViewer>(pictures::PicturesContext{
                                ui, state, collection, info, config, list_file, run_dos_shell}),
                            {base::key::kEnter});
  lists.hooks.picture_viewer = [&viewer](bool sequence, uint8_t delay) {
    (void)viewer.ShowPictures(pictures::PictureViewer::Source::kList, delay, !sequence);
  };

  auto sort = std::make_shared<sort::CollectionSort>(
      sort::SortContext{ui, state, card, collection, info, jump_index, families});
  editor.hooks.sort_collection = [sort] { (void)sort->SortCollection(); };  // the form goes on either way

  AddMapObjects(*this, editor, *sort);
}

}  // namespace spx::spinax
