// The record form on the screen, shared by its three modes (editing a
// plant, entering new plants, the list screen's filter form): the window at
// the place kept for the run, its lines drawn, the key loop with its
// clicks, the keys every mode treats alike (the cursor, the field edits,
// help), the window moved, the map's clicks and the hand-over to another
// feature. A mode (edit/plant_editing.h, edit/filter_form.h) says what
// its lines are and takes the keys it treats its own way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/screen_mode.h"
#include "edit/record_editor_context.h"
#include "store/plant_record.h"
#include "ui/ui.h"

namespace spx::edit {

// How a key leaves the form: open still, with its record taken, or dropped.
enum class Leave { kStay, kSave, kDiscard };

class FormWindow {
 public:
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

 protected:
  enum class Saving { kNothing, kPlantFirst };

  FormWindow(const RecordEditorContext& context, const RecordEditorHooks& hooks, FormPlace& place)
      : c_(context), hooks_(hooks), place_(place) {}
  virtual ~FormWindow() = default;

  // --- what a mode says about its form ---
  virtual int Lines() const = 0;
  virtual int Height() const = 0;  // of the window
  virtual std::string Title() const = 0;
  virtual store::PlantRecord& Record() = 0;  // what the plant's lines edit
  // The plant the card shows under the form.
  virtual const store::PlantRecord& ShownOnCard() { return Record(); }
  // The lines' texts: the plant's, as many as the form has.
  virtual std::vector<std::string> Values();
  virtual void DrawStatusLine() {}  // before the form is drawn
  virtual void DrawMore() {}        // over the drawn form
  virtual bool Negated(int) const { return false; }
  virtual bool NegationBoxesTakeClicks() const { return false; }
  virtual bool TakesAnyValue() const { return false; }  // "*" typed into a line
  // The keys the mode treats its own way; nullopt leaves the key to the
  // keys all modes share (any other is refused).
  virtual std::optional<Leave> ModeKey(uint8_t k) = 0;
  // A line's value was changed by a key: the card shows a new place.
  virtual void AfterFieldEdit(int line_number);
  // A click on the map has set the place.
  virtual void AfterPlaceClick() {}

  // Shows the record on the card, opens the window and takes keys until
  // one leaves the form (the window still open then): the key it was left
  // with, nothing when the window could not open.
  [[nodiscard]] std::optional<uint8_t> RunForm();
  // The form's end: the screen it goes back to, the window closed.
  void FinishForm(base::Screen after);

  // --- for the modes ---
  // The window comes off while another feature has the screen (`run`), the
  // plant saved first as `saving` says (a failed save hands nothing over),
  // and opens again; kDiscard when it cannot.
  Leave HandOver(Saving saving, const std::function<void()>& run);
  // The plant put in order and written; false when the error was shown.
  bool SavePlant();
  void MoveWindow();
  // The window comes off so that the card shows the record's new place.
  void RedrawForPlace();
  bool OpenWindow();
  void CloseWindow();
  bool window_open() const { return window_.has_value(); }
  void DimTitle();  // while another window is over the form
  // The screen the key bar and help are for, and its key bar.
  void SetScreen(base::Screen screen);
  void Refuse() { c_.ui.ErrorBeep(); }
  Leave Refused() {
    Refuse();
    return Leave::kStay;
  }
  int line() const { return line_; }
  void set_line(int line_number) { line_ = line_number; }
  // Keys handed back, taken before the next wait.
  void TakeNext(std::vector<uint8_t> keys) { pending_ = std::move(keys); }

  RecordEditorContext c_;
  const RecordEditorHooks& hooks_;
  FormPlace& place_;

 private:
  int Bottom() const { return place_.y + Height(); }
  void Draw();
  // The form's keys until it is left; the key it was left with.
  uint8_t KeyLoop();
  // A click inside the form, on the map or on the key bar; nullopt when it
  // became the key in `k` to be taken as typed.
  std::optional<Leave> Click(const ui::KeyEvent& e, uint8_t& k);
  bool MapClick(int x, int y);
  Leave Key(uint8_t k);
  Leave FieldKey(uint8_t k);  // the keys all modes share
  // The window opened again; without memory the form is left as with Esc.
  void ReopenOrLeave();

  int line_ = 0;
  std::optional<ui::Window> window_;
  std::vector<uint8_t> pending_;
};

}  // namespace spx::edit
