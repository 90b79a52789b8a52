// The plants' photos through the outside picture viewer: Enter on the
// browse screen (and in the list screen) shows the plant's picture, F8 in
// the list screen the marked plants' pictures as a slide show. SPINAX
// writes the viewer's slide script and starts the viewer the settings
// name; it shows no picture itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/settings.h"
#include "base/state.h"
#include "pictures/slide_script.h"
#include "platform/dos_files.h"
#include "store/collection.h"
#include "store/info_files.h"
#include "store/list_file.h"
#include "ui/command_line.h"
#include "ui/feature.h"
#include "ui/ui.h"

namespace spx::pictures {

struct PicturesContext {
  ui::Ui& ui;
  base::State& state;
  store::Collection& collection;  // the current-record buffer and SPINAX.DAT
  store::InfoFiles& info;         // CD and picture numbers
  const base::ConfigRecord& config;
  store::ListFile& list;  // the list screen's, open while it is
  // The start of outside programs, as the program has it when the viewer
  // is started; while it is empty the start is not available.
  const ui::RunDosShellFn& run_dos_shell;
};

// The volume label of drive `letter` as find first gives it, the dot of
// its 8.3 form taken out; empty when the drive has none.
std::string VolumeLabelOf(const platform::DosFs& files, char letter);

class PictureViewer : public ui::Feature {
 public:
  enum class Source { kCollection, kList };

  explicit PictureViewer(PicturesContext context) : c_(context) {}

  // Enter: the current plant's picture.
  ui::AfterFeature OnBrowseKey(uint8_t key) override;

  // The current plant's picture (one picture), or the pictures of the marked
  // entries of the source with a delay digit 0..6. CurrentIndex is as
  // before afterwards and the keyboard is flushed. True when the viewer
  // was started.
  bool ShowPictures(Source source, uint8_t delay, Slides slides);

 private:
  enum class Notice { kNoPicture = 0, kPictureNotFound = 1, kAskSameSpecies = 2 };

  bool Show(Source source, uint8_t delay, Slides slides);
  // A notice in the warning window; true only for a yes to the question.
  bool PictureNotice(Notice type);
  // The plant's picture, or another plant's of its species after a yes.
  std::optional<SlidePicture> SinglePicture();
  // The marked entries' pictures; false after a read error (shown).
  bool Sequence(Source source, SlideScript& script, const SlideScript::CheckPictures& check);
  // The directory of a CD and its first picture; false (notice shown) when
  // either is missing.
  bool CheckPictures(uint8_t cd, const std::string& file);
  // Waits until the drive holds the CD with the label the settings give
  // it; false for Esc.
  bool CheckCd(uint8_t cd);
  bool StartViewer();

  PicturesContext c_;
};

}  // namespace spx::pictures
