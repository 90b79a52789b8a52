// The list screen: F4 on the browse screen. Its filter form is the record
// editor's, its F2 the print, its export the data exchange, its Enter and
// F8 the picture viewer.
#include "base/keys.h"
#include "lists/list_screen.h"
#include "lists/lists_screens.h"
#include "ui/seam.h"

namespace spx::lists {

void PlugIn(ui::Seam& seam) {
  ui::Services& s = seam.services();
  auto& lists = seam.AddBrowseFeature(std::make_unique<ListScreen>(ListContext{s.ui, s.state, s.card, s.collection,
                                                                               s.info, s.families, s.config,
                                                                               s.jump_index, s.list_file}),
                                      {base::key::kF4});
  // The filter form gives the list screen back once a pattern is taken.
  lists.hooks.filter_form = ui::Hook<ui::DialogEnd(store::SelectionRecord&)>::Through(
      seam.Use<ui::DialogEnd(store::SelectionRecord&, base::Screen)>("edit.filter form"),
      [](const auto& form, store::SelectionRecord& selection) { return form(selection, screen::kListScreen); });
  seam.Use("print.print", lists.hooks.print);
  seam.Use("exchange.export marked", lists.hooks.export_marked);
  seam.Use("pictures.show list entries", lists.hooks.picture_viewer);
  seam.Use("bloom.chart", lists.hooks.flowering_chart);

  seam.DeclareScreen(
      {.screen = screen::kListScreen,
       .key_bar = [] { return ui::KeyBarRow{.label_set = 5, .buttons = 8, .f9 = true}; }});
  seam.DeclareScreen({.screen = screen::kPrintFormat});
  seam.DeclareScreen({.screen = screen::kPrintQuestion});
  seam.DeclareScreen({.screen = screen::kSlideDelay});
}

}  // namespace spx::lists
