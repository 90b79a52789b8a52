// The list screen (F4 on the browse screen): a selection of the collection
// copied into spinax.lst, shown twenty lines at a time, where the collector
// marks and unmarks plants, narrows the selection with the filter form and
// hands the marked plants to printing, the export and the picture viewer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "store/collection.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/list_file.h"
#include "store/selection.h"
#include "ui/feature.h"
#include "ui/hook.h"
#include "ui/list_view.h"
#include "ui/record_card.h"
#include "ui/scroll_bar.h"
#include "ui/ui.h"

namespace spx::lists {

struct ListContext {
  ui::Ui& ui;
  base::State& state;
  ui::RecordCard& card;
  store::Collection& collection;
  store::InfoFiles& info;
  const store::FamilyTable& families;
  const base::ConfigRecord& config;
  store::JumpIndex& jump_index;
  store::ListFile& list;
};

// What the list screen hands over to; an empty hook refuses its key.
struct ListHooks {
  // The record editor's form in filter mode, left with Enter or Esc.
  ui::Hook<ui::DialogEnd(store::SelectionRecord&)> filter_form;
  // Prints the marked entries in format 0..3 (3: the Photo-CD index of
  // cd_digit) with the margin made from the settings.
  ui::Hook<void(int format, const std::string& margin, uint8_t cd_digit)> print;
  // The export of the marked entries.
  ui::Hook<void()> export_marked;
  // The picture viewer: the current plant alone, or the marked entries as
  // a sequence with a delay digit.
  ui::Hook<void(bool sequence, uint8_t delay)> picture_viewer;
  // F9: the chart of what the marked entries flowered when, over the list.
  ui::Hook<void()> flowering_chart;
};

class ListScreen : public ui::Feature {
 public:
  explicit ListScreen(ListContext context);

  ui::AfterFeature OnBrowseKey(uint8_t key) override;
  void OpenListScreen();

  ListHooks hooks;
  store::SelectionRecord selection;
  int print_format = 0;  // kept for the run

  // A new selection into the open list file (the benchmark times it).
  platform::IoResult BuildList();

 private:
  // The list's keys until one leaves it, the windows open.
  void ListKeys();
  // One key the list's rows did not take; true when it leaves the list.
  bool ListKey(uint8_t k);
  bool OpenWindows();
  void CloseWindows();
  void DrawTitle(bool active);
  void Redraw(uint8_t key);
  void DrawLine(const ui::ListRow& row);
  void DrawMarkedCount();
  bool Click(const ui::KeyEvent& e, uint8_t& k);
  // The list's rows, counting the entries of the list file as it is now.
  ui::ListView& View();
  bool NewSelection();
  // Enter and F6: the highlighted plant's picture, with the viewer; false
  // when the list's windows could not be opened again after it.
  bool EntryPicture();
  void Print();
  int ChooseFormat();
  void PictureSequence();
  // F7 and F5, the list's title inactive while their window is open.
  void Information();
  void ShowInformation();
  void UnmarkAll();
  void UnmarkEntries();
  void ToggleMark();
  void Refuse(int times = 1) {
    for (int i = 0; i < times; ++i) c_.ui.Tone(1000, 50);
  }

  ListContext c_;
  // The list's windows: two shadow strips, the body and the title bar
  // (each within what one saved screen area can hold).
  std::vector<ui::Window> windows_;
  ui::ListView view_;
  ui::ScrollBar bar_;
  int marked_ = 0;
  bool full_redraw_card_ = false;
  // The last click was on the scroll bar: the next key may be the same
  // button still held.
  bool scroll_held_ = false;
};

}  // namespace spx::lists
