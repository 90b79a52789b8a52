#include "pictures/picture_viewer.h"

#include <vector>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "pictures/pictures_screens.h"
#include "pictures/pictures_texts.h"
#include "ui/dialog_frame.h"
#include "ui/screen_scope.h"

namespace spx::pictures {
namespace {

namespace key = base::key;
namespace colour = ui::colour;
using platform::IoResult;

// The warning window of the notices and of the CD question, its Yes and
// No buttons below it.
ui::Dialog Attention(const ui::Ui& ui) {
  return {.window = ui::kTitledMessageWindow,
          .title = ui.texts().Text(base::text::kAttentionTitle),
          .title_colour = colour::kLightRed};
}
constexpr int kButtonsX = 200, kButtonsY = 250;

}  // namespace

std::string VolumeLabelOf(const platform::DosFs& files, char letter) {
  if (letter == '\0') return std::string();
  platform::SearchRec rec;
  if (!files.FindFirst(std::string(1, letter) + ":\\*.*", platform::attr::kVolumeId, &rec).ok())
    return std::string();
  std::string label = rec.name;
  if (const size_t dot = label.find('.'); dot != std::string::npos) label.erase(dot, 1);
  return label;
}

ui::AfterFeature PictureViewer::OnBrowseKey(uint8_t) {
  const bool started = ShowPictures(Source::kCollection, 0, Slides::kOnePicture);
  c_.ui.TakeKey();
  // The viewer had the screen: the card is drawn anew.
  return started ? ui::AfterFeature::kRedrawMap : ui::AfterFeature::kShowRecord;
}

bool PictureViewer::ShowPictures(Source source, uint8_t delay, Slides slides) {
  base::State& st = c_.state;
  const int16_t saved_index = st.CurrentIndex;
  const store::PlantRecord saved_plant = c_.collection.current();
  const bool started = Show(source, delay, slides);
  st.CurrentIndex = saved_index;
  c_.collection.set_current(saved_plant);
  c_.ui.FlushKeyboard();
  return started;
}

bool PictureViewer::Show(Source source, uint8_t delay, Slides slides) {
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;
  const bool single = slides == Slides::kOnePicture;
  std::optional<SlidePicture> one;
  if (single) {
    one = SinglePicture();
    if (!one) return false;
  }
  // The script is written beside the old one and takes its place when
  // complete, so that a viewer never reads half a script.
  struct Script {
    platform::DosFs& fs;
    platform::DosFile file;
    ~Script() {
      if (file.is_open()) fs.AbortReplace(file);
    }
  } out{fs, {}};
  if (const IoResult r = fs.BeginReplace(out.file, c_.config.SlideFileName.str(), 1); !r.ok()) {
    ui.ShowError(ui::IoErrorText(r.code()));
    return false;
  }
  SlideScript script(c_.config, slides, single ? 0 : delay);
  const SlideScript::CheckPictures check = [this](uint8_t cd, const std::string& file) {
    return CheckPictures(cd, file);
  };
  if (single) {
    (void)script.Add(*one, check);  // the one picture stays in, found or not
  } else if (!Sequence(source, script, check)) {
    return false;
  }
  const std::string& bytes = script.bytes();
  IoResult r = fs.Write(out.file, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (r.ok()) r = fs.CommitReplace(out.file);
  if (!r.ok()) {
    ui.ShowError(ui::IoErrorText(r.code()));
    return false;
  }
  if (PhotoCdMode(c_.config) && script.last_cd() != 0 && !CheckCd(script.last_cd())) return false;
  return StartViewer();
}

std::optional<SlidePicture> PictureViewer::SinglePicture() {
  store::Collection& collection = c_.collection;
  store::InfoFiles& info = c_.info;
  const store::RecordRead read = collection.Read(c_.state.CurrentIndex);
  if (!read.ok()) return std::nullopt;
  collection.set_current(read.plant);
  const store::PlantRecord plant = read.plant;
  if (!info.ReadInfoRecord(plant.InfoNumber()).ok()) return std::nullopt;
  if (info.info().CD_NR != 0 && info.info().BILD_NR != 0)
    return SlidePicture{plant.NAME.str(), plant.SPEC.str(), info.info().CD_NR, info.info().BILD_NR};
  if (!PictureNotice(Notice::kAskSameSpecies)) return std::nullopt;
  // The first plant of the same genus and species on a CD shows for it.
  std::vector<store::PlantRecord> all;
  if (const IoResult r = collection.ReadAll(&all); !r.ok()) {
    c_.ui.ShowError(ui::IoErrorText(r.code()));
    return std::nullopt;
  }
  for (size_t i = 0; i < all.size(); ++i) {
    const store::PlantRecord& other = all[i];
    if (other.NAME.str() != plant.NAME.str() || other.SPEC.str() != plant.SPEC.str()) continue;
    if (!info.ReadInfoRecord(other.InfoNumber()).ok() || info.info().CD_NR == 0) continue;
    c_.state.CurrentIndex = static_cast<int16_t>(i);
    collection.set_current(other);
    return SlidePicture{other.NAME.str(), other.SPEC.str(), info.info().CD_NR, info.info().BILD_NR};
  }
  (void)PictureNotice(Notice::kNoPicture);
  return std::nullopt;
}

bool PictureViewer::Sequence(Source source, SlideScript& script,
                             const SlideScript::CheckPictures& check) {
  std::vector<store::PlantRecord> entries;
  IoResult r;
  if (source == Source::kCollection) {
    r = c_.collection.ReadAll(&entries);
  } else {
    entries.resize(static_cast<size_t>(c_.list.count()));
    for (size_t i = 0; i < entries.size() && r.ok(); ++i)
      r = c_.list.Read(static_cast<int>(i), &entries[i]);
  }
  if (!r.ok()) {
    c_.ui.ShowError(ui::IoErrorText(r.code()));
    return false;
  }
  store::InfoFiles& info = c_.info;
  for (const store::PlantRecord& e : entries) {
    if (!store::ListFile::Marked(e)) continue;
    // A plant whose record cannot be read has no picture to show.
    if (!info.ReadInfoRecord(e.InfoNumber()).ok()) continue;
    if (!script.Add({e.NAME.str(), e.SPEC.str(), info.info().CD_NR, info.info().BILD_NR}, check)) break;
  }
  return true;
}

bool PictureViewer::CheckPictures(uint8_t cd, const std::string& file) {
  ui::Ui& ui = c_.ui;
  platform::DosFs& fs = ui.machine().files;
  const std::string here = fs.GetDir();
  IoResult r = fs.ChDir(base::IntToText(cd));
  if (r.ok()) {
    platform::DosFile picture;
    r = fs.Reset(picture, file, 128, platform::OpenMode::kRead);
    if (r.ok()) (void)fs.Close(picture);  // opened only to see that it is there
    // Back where the program's files are, found or not.
    if (const IoResult back = fs.ChDir(here); !back.ok() && r.ok()) r = back;
  }
  if (r.ok()) return true;
  ui.ShowError(ui::IoErrorText(r.code()));
  (void)PictureNotice(Notice::kPictureNotFound);
  return false;
}

bool PictureViewer::CheckCd(uint8_t cd) {
  ui::Ui& ui = c_.ui;
  // CDs beyond the nine the settings name have no label to wait for.
  const std::string expected =
      cd <= c_.config.CdNames.size() ? c_.config.CdNames[cd - 1u].str() : "";
  const std::string drive = c_.config.CdDrive.str();
  const char letter = drive.empty() ? '\0' : drive[0];
  // Only a key given to this question counts as its Esc.
  ui.TakeKey();
  uint8_t k = 0;
  while (VolumeLabelOf(ui.machine().files, letter) != expected) {
    if (k == key::kEsc) return false;
    ui::DialogFrame window(ui, Attention(ui));
    if (!window.opened()) return false;
    ui.g().SetColor(colour::kBlack);
    ui.g().OutTextXY(216, 210, ui.texts().Text(text::kInsertCd));
    ui.g().OutTextXY(272, 230, expected);
    ui.Tone(1000, 50);
    const ui::ScreenScope scope(ui, screen::kCdQuestion);
    k = ui.WaitKey(true).key;
    while (k == key::kF1) {
      ui.ShowInfoScreen();
      k = ui.WaitKey(true).key;
    }
    window.Close();
  }
  return true;
}

bool PictureViewer::PictureNotice(Notice type) {
  ui::Ui& ui = c_.ui;
  base::State& st = c_.state;
  ui::DialogFrame window(ui, Attention(ui));
  if (!window.opened()) return false;
  ui.g().SetColor(colour::kBlack);
  const bool question = type == Notice::kAskSameSpecies;
  const base::TextId text =
      type == Notice::kPictureNotFound ? text::kPictureNotFound : text::kNoPicture;
  ui.g().OutTextXY(226, question ? 210 : 220, ui.texts().Text(text));
  ui.Tone(1000, 50);
  if (!question) {
    ui.machine().Delay(1500);
    return false;
  }
  ui.g().OutTextXY(210, 230, ui.texts().Text(text::kSameSpecies));
  uint8_t answer = 0;
  {
    const ui::ScreenScope scope(ui, screen::kPictureQuestion);
    answer = window.WaitYesNo(kButtonsX, kButtonsY);
  }
  return base::InSet(st.YesSet, static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(answer))));
}

bool PictureViewer::StartViewer() {
  // Without a viewer in the settings the script's name would be the
  // command: no start then.
  if (!c_.run_dos_shell || base::Trim(c_.config.ViewerPath.str()).empty()) {
    c_.ui.ErrorBeep();
    return false;
  }
  using Kind = ui::CommandPart::Kind;
  // The viewer and its parameters are the collector's own command text;
  // the script's name is passed as one word.
  c_.run_dos_shell({{Kind::kShellText, c_.config.ViewerPath.str() + " "}},
                   {{Kind::kWord, c_.config.SlideFileName.str()},
                    {Kind::kShellText, " " + c_.config.ViewerParams.str()}});
  return true;
}

}  // namespace spx::pictures
