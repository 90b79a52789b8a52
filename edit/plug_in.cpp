// The record editor: F2 on the browse screen, the list screen's filter
// form; it hands over to insert and delete, the sort, the notes, the quick
// find, the dictionary and the map objects.
#include "base/keys.h"
#include "edit/edit_screens.h"
#include "edit/record_editor.h"
#include "ui/seam.h"

namespace spx::edit {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto& editor = seam.AddBrowseFeature(std::make_unique<RecordEditor>(RecordEditorContext{
                                           s.ui, s.state, s.card, s.collection, s.info, s.jump_index, s.families, s.config}),
                                       {base::key::kF2});
  seam.Offer<ui::DialogEnd(store::SelectionRecord&, base::Screen)>(
      "edit.filter form", [&editor](store::SelectionRecord& selection, base::Screen back_to) {
        return editor.OpenFilterForm(selection, back_to);
      });

  RecordEditorHooks& h = editor.hooks;
  seam.Use("records.insert", h.insert_record);
  seam.Use("records.delete", h.delete_record);
  using ConfirmDelete = void(DeleteFrom, const std::function<void()>&);
  h.confirm_delete = ui::Hook<ConfirmDelete>::Through(
      seam.Use<void(bool, const std::function<void()>&)>("records.confirm delete"),
      [](const auto& confirm, DeleteFrom from, const std::function<void()>& close_form) {
        confirm(from == DeleteFrom::kNewRecordEntry, close_form);
      });
  // The sort gives the record form back when it ends.
  h.sort_collection = ui::Hook<void()>::Through(seam.Use<ui::DialogEnd(base::Screen)>("sort.collection"),
                                                [](const auto& sort) { (void)sort(screen::kRecordForm); });
  seam.Use("notes.window", h.notes_window);
  seam.Use("search.quick find number", h.quick_find_number);
  // The dictionary window between new plants lets every line of the group be edited.
  h.consult_dictionary = ui::Hook<ui::DialogEnd(DictionaryFor)>::Through(
      seam.Use<ui::DialogEnd(bool)>("dictionary.window"),
      [](const auto& open, DictionaryFor f) { return open(f == DictionaryFor::kNewRecordEntry); });
  seam.Use("mapobjects.picture view", h.picture_view);
  seam.Use("mapobjects.remove overlay", h.remove_map_objects);
  seam.Use("mapobjects.cell photo", h.cell_photo);

  // F8 while the map objects are on; F6 greyed out without the dictionary.
  const auto objects = seam.Use<bool()>("mapobjects.on");
  const auto dictionary = seam.Use<bool()>("dictionary.available");
  const auto record_form = [objects, dictionary] {
    return ui::KeyBarRow{
        .label_set = 1, .buttons = objects.Or(false) ? 8 : 7, .scroll = true, .grey_f6 = !dictionary.Or(false)};
  };
  // The info files are open on the record form: a backup there copies the
  // collection file alone.
  seam.DeclareScreen({.screen = screen::kRecordForm, .key_bar = record_form, .copies_collection_alone = true});
  seam.DeclareScreen({.screen = screen::kRecordFormMapLine, .key_bar = record_form});
  seam.DeclareScreen({.screen = screen::kMoveWindow});
  seam.DeclareScreen({.screen = base::Screen::kNewRecordEntry,
                      .key_bar = [] { return ui::KeyBarRow{.label_set = 10, .buttons = 3}; }});
  seam.DeclareScreen({.screen = screen::kFilterForm, .key_bar = [objects] {
                        return ui::KeyBarRow{.label_set = 3, .buttons = objects.Or(false) ? 4 : 3};
                      }});
}

}  // namespace spx::edit
