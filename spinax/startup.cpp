// Start-up, main loop and shutdown of SPINAX.
#include <exception>

#include "base/text_utils.h"
#include "base/texts.h"
#include "platform/cp437.h"
#include "spinax/spinax.h"
#include "ui/collection_windows.h"
#include "ui/dialog_frame.h"
#include "ui/pcx.h"

namespace spx::spinax {
namespace {

namespace io = platform::io;

// The delay of a key script's replay: a decimal number of milliseconds up
// to 32767; anything else gives the default.
int16_t ReplayDelayOf(const std::string& text) {
  const int ms = text.size() <= 5 ? base::DecimalValue(text, -1) : -1;
  return ms >= 0 && ms <= 32767 ? static_cast<int16_t>(ms) : int16_t{6000};
}

}  // namespace

Spinax::Spinax(platform::Machine& m, const ui::FeatureList& features)
    : machine(m),
      g(m),
      mouse(m),
      ems(m.ems),
      xms(m.xms),
      working_directory(m),
      ui(m, g, texts, state, mouse),
      info(m.files),
      collection(m, state, info),
      card(ui, state.TempDir),
      dictionary(m.files),
      list_file(m.files),
      product_facts(m, texts, state, config, ems, xms) {
  ui.SetInfoScreenFacts(&product_facts);
  BuildFeatures(features);
}

Spinax::~Spinax() = default;

int RunSpinax(platform::Machine& machine, const std::vector<std::string>& args) {
  Spinax spinax(machine);
  return spinax.Run(args);
}

int Spinax::Run(const std::vector<std::string>& args) {
  int code = 0;
  try {
    SetUpModules();
    StartUp(args);
    MainLoop();
    ShutDown();
  } catch (const platform::Halt& h) {
    code = h.code;
  } catch (const std::exception&) {
    // A run-time error: back to text mode with the notice.
    ui::LeaveGraphicsWithLine(g, texts.Text(base::text::kRunTimeError) + texts.Text(base::text::kCheckCollection), ui::Signal::kNone);
    code = 255;
  }
  // Every module's exit step, while the modules still exist.
  try {
    machine.RunExitChain();
  } catch (const platform::Halt&) {
  }
  return code;
}

void Spinax::SetUpModules() {
  // The program works in its own directory.
  working_directory.Setup();
  // The info files, before anything is shown.
  const platform::IoResult bitmap = info.OpenBitmap(&state.InfoFilesValid);
  if (bitmap == io::kWriteProtected) Fatal(5, "Double access SPINAX.IDX", false);
  if (!bitmap.ok()) Fatal(5, "Error creating SPINAX.IDX", false);
  if (!info.OpenRecords(&state.InfoFilesValid).ok()) Fatal(5, "Error creating SPINAX.INF", false);
  machine.AddExitStep([this] { info.Close(); });
}

void Spinax::StartUp(const std::vector<std::string>& args) {
  LoadProgramFiles();
  ReadCommandLine(args);
  state.TempDir = TempDirectory();
  if (machine.GetEnv("PROMPT").substr(0, 9) == "(spindex)") Fatal(2, texts.Text(base::text::kRunningAlready) + texts.Text(base::text::kTypeExit));
  OpenGraphics();

  ChooseCardImageStore();
  // The main program's exit step runs first of all.
  machine.AddExitStep([this] {
    card.Release();
    ui.CloseScripts();
  });

  const bool recovered = RecoverInterruptedWork();
  TitleScreen();

  ui.TakeKey();
  OpenCollectionAtStart(recovered);
  CheckInfoFiles();
  ui.TakeKey();
}

void Spinax::LoadProgramFiles() {
  if (!texts.Load(machine.files).ok()) Fatal(5, "Error loading SPINAX.HLP");
  info.SetDefaultInfo4(texts.Text(base::text::kOriginLine));
  if (!base::LoadSettings(machine.files, &config).ok()) Fatal(8, "Error loading SPINAX.CFG, run SETUP");
  if (!families.Load(machine.files).ok()) Fatal(5, "Error loading SPINAX.FAM");

  state.ZoomWindows = config.ZoomWindows != 0;
  state.BlankDelay = config.BlankDelay;
  state.YesSet = texts.YesSet();
  state.DateFormatLetter = texts.DateFormatLetter();
  state.Today = machine.Now();
}

void Spinax::ReadCommandLine(const std::vector<std::string>& args) {
  // The command line: recording, or a key script to replay.
  if (!args.empty() && args[0] == "/write") {
    if (!ui.StartRecording().ok()) Fatal(6, texts.Text(base::text::kCannotCreateKeyScript));
  } else if (!args.empty()) {
    // A missing or foreign script is simply not replayed.
    (void)ui.StartReplay(args[0], args.size() >= 2 ? ReplayDelayOf(args[1]) : int16_t{6000});
  }
}

std::string Spinax::TempDirectory() {
  std::string temp = machine.GetEnv("TEMP");
  // A host path (TEMP=/tmp) is taken by its DOS name (already CP437).
  temp = !temp.empty() && temp[0] == '/' ? machine.files.ToDosPath(temp).value_or("")
                                         : platform::Utf8ToCp437(temp);
  temp = temp.substr(0, 40);
  if (temp.empty()) {
    temp = "C:\\";
  } else if (temp.back() != '\\') {
    // The directory always ends in a backslash, even when cut.
    temp = temp.substr(0, 39) + "\\";
  }
  return temp;
}

void Spinax::OpenGraphics() {
  if (g.RegisterDriver() != ui::gr::kOk) {
    // Why the driver is missing goes to the error output.
    std::fprintf(stderr, "spinax: %s\n", g.driver_error().c_str());
    Fatal(1, texts.Text(base::text::kNoGraphicsDriver));
  }
  if (!g.DetectVgaHi() || g.InitGraph() != ui::gr::kOk || g.GraphResult() != ui::gr::kOk)
    Fatal(1, texts.Text(base::text::kNoVga));
  mouse.Detect();
  mouse.LimitToScreen();
}

bool Spinax::RecoverInterruptedWork() {
  // A restore that a killed run left half done is finished first, without
  // asking: the collector said yes to it then, and the files are mixed.
  bool recovered = false;
  if (const auto pending = collection.PendingRestore()) {
    // Errors are shown there; a restore that fails again is tried again next time.
    const bool done = ui::RestoreCollection(ui, collection, *pending).ok();
    if (done && *pending == store::CopySet::kWorkingCopy) DropWorkingCopy();
    recovered = true;
  }
  if (collection.TakeRefusedMark())
    ui.ShowNotice(texts.Text(base::text::kMarkIgnored) + store::Collection::kRestoreMark);
  // A working copy an import made stays beyond the run: the next start
  // offers it back, until the collector has answered.
  platform::DosFile f;
  if (machine.files.Reset(f, store::Collection::kWorkingCopy, 1, platform::OpenMode::kRead) == io::kOk) {
    (void)machine.files.Close(f);  // only its presence was asked
    if (!ui.replaying()) {
      recovered = true;
      RecoveryQuestion();
    }
  }
  return recovered;
}

void Spinax::OpenCollectionAtStart(bool recovered) {
  bool given_up = false;
  do {
    if (collection.Open(1) != io::kOk || state.Damaged) {
      if (ui.replaying()) Fatal(7, texts.Text(base::text::kCollectionFileError));
      // Whoever left the data exchange window with Esc is not asked again.
      if (!given_up) given_up = DamagedCollection();
      jump_index.Clear();
    } else {
      jump_index.Load(machine.files);
      // After a recovery or in a replay the order is not to be trusted.
      if (recovered || ui.replaying()) jump_index.Clear();
    }
    if (given_up) Fatal(7, texts.Text(base::text::kCollectionFileError));
    given_up = CheckCollectionSize();
  } while (state.Damaged);
}

void Spinax::ChooseCardImageStore() {
  ems.Detect();
  xms.Detect();
  if (ems.present && ems.free_pages < ui::RecordCard::kEmsPages) ems.present = false;
  if (ems.present) {
    uint16_t handle = 0;
    if (!ems.Allocate(ui::RecordCard::kEmsPages, &handle))
      ui.Fatal(3, texts.Text(base::text::kEmsError) + std::to_string(ems.last_error), ui::Ui::Signal::kMemoryTone);
    card.UseExpandedMemory(ems, handle);
    product_facts.SetMapMemory(ProductFacts::MapMemory::kExpanded);
    return;
  }
  if (!xms.present) return;
  uint16_t largest = 0, total = 0;
  xms.QueryFree(&largest, &total);
  int big = largest - 64, all = total;
  if (all >= big) all -= 64;
  if (all <= ui::RecordCard::kXmsKb) return;
  uint16_t handle = 0;
  if (!xms.Allocate(ui::RecordCard::kXmsKb, &handle))
    ui.Fatal(4, texts.Text(base::text::kXmsError) + std::to_string(xms.last_error), ui::Ui::Signal::kMemoryTone);
  card.UseExtendedMemory(xms, handle);
  product_facts.SetMapMemory(ProductFacts::MapMemory::kExtended);
}

void Spinax::TitleScreen() {
  ui::LoadPcxPicture(g, "SPINAX.T");
  machine.Delay(1000);
  g.SetTextStyle(0, 0, 2);
  const std::string version = config.VersionText.str();
  g.SetColor(ui::colour::kBlack);
  g.OutTextXY(133, 223, version);
  g.SetColor(ui::colour::kWhite);
  g.OutTextXY(130, 220, version);
  const bool with_dictionary = dictionary.Available();
  if (dictionary.TakeRefusedMark()) ui.ShowNotice(texts.Text(base::text::kMarkIgnored) + store::kDictionaryMark);
  dictionary.BuildLetterTables();
  if (with_dictionary) {
    g.SetColor(ui::colour::kBlack);
    g.OutTextXY(149, 253, texts.Text(base::text::kWithDictionary));
    g.SetColor(ui::colour::kWhite);
    g.OutTextXY(146, 250, texts.Text(base::text::kWithDictionary));
  }
  g.SetTextStyle(0, 0, 1);
  g.SetColor(ui::colour::kBlack);
  // After the recovery question too: the collector has answered it, and
  // the title is not to flash past.
  if (ui.replaying()) return;
  ui::Window key_box(ui, 555, 455, 635, 475, false);
  if (!key_box.opened()) return;
  ui.DrawBevel(555, 455, 635, 475, false);
  g.OutTextXY(557, 462, texts.Text(base::text::kContinue));
  ui.WaitKey(false);
}

void Spinax::RecoveryQuestion() {
  g.ClearDevice();
  state.ScreenMode = base::Screen::kRecoveryQuestion;
  ui.ShowKeyBar(true);
  bool restore_failed = false;
  // Wide enough for lines that say what a restore takes back.
  constexpr int kX1 = 155, kX2 = 485;
  if (ui::DialogFrame window(ui, {.window = {kX1, 185, kX2, 250}, .title = texts.Text(base::text::kAttentionTitle)});
      window.opened()) {
    g.SetColor(ui::colour::kBlack);
    g.OutTextXY(kX1 + 5, 210, texts.Text(base::text::kImportCopyKept));
    g.OutTextXY(kX1 + 5, 230, texts.Text(base::text::kRestoreWorkingCopy));
    ui.Tone(800, 200);
    // Exactly the letters of the set: no case folding here.
    // Errors are shown there.
    if (base::InSet(state.YesSet, window.WaitYesNo(220, 250)))
      restore_failed = !ui::RestoreCollection(ui, collection, store::CopySet::kWorkingCopy).ok() &&
                       collection.PendingRestore().has_value();
  }
  ui.TakeKey();
  // A restore that failed half way (it is still marked) is finished at the
  // next start, from the working copy, which stays for it.
  if (!restore_failed) DropWorkingCopy();
}

void Spinax::DropWorkingCopy() {
  (void)machine.files.Erase(store::Collection::kWorkingCopy);  // gone either way
  info.DeleteWorkingInfo();
}

void Spinax::CheckInfoFiles() {
  store::InfoFiles::Bitmap used{};
  store::InfoCheck check;
  platform::IoResult r = collection.UsedInfoNumbers(&used);
  if (r.ok()) r = info.CheckAgainst(used, machine.heap, &state.InfoFilesValid, &check);
  if (!r.ok()) ui.ShowError(ui::IoErrorText(r.code()));
  // The collector learns where the notes were kept before they were cut or rebuilt.
  if (check.copy_kept) ui.ShowNotice(texts.Text(base::text::kNotesCopyKept));
  // The notes are whole; only the flowering after 2009 could not be read.
  if (info.LaterBloomDamaged()) ui.ShowNotice(texts.Text(base::text::kLaterBloomLost));
  if (!state.InfoFilesValid) RebuildInfoFiles();
}

bool Spinax::DamagedCollection() {
  state.InfoFilesValid = true;  // an import rebuilds them
  g.ClearDevice();
  g.SetColor(ui::colour::kWhite);
  g.OutTextXY(10, 10, texts.Text(base::text::kCollectionDamaged));
  ui.Tone(400, 500);
  state.Damaged = true;
  g.SetColor(ui::colour::kBlack);
  // The data exchange window, where an import makes the collection anew;
  // Esc there ends the program.
  return !forced_import || forced_import().by(base::key::kEsc);
}

bool Spinax::CheckCollectionSize() {
  // A file that will not open has no records and counts as damaged.
  uint32_t bytes = 0, records = 0;
  (void)collection.Open(1);
  (void)machine.files.FileSize(collection.file(), &bytes);
  collection.Close();
  (void)collection.Open(store::PlantRecord::kSize);
  (void)machine.files.FileSize(collection.file(), &records);
  // More records than the count can hold is as unusable as none.
  if (bytes % store::PlantRecord::kSize != 0 || records == 0 || records > 32767) {
    return DamagedCollection();
  }
  state.RecordCount = static_cast<int16_t>(records);
  state.Damaged = false;
  return false;
}

void Spinax::RebuildInfoFiles() {
  // Without the window the program cannot say what it does: it ends.
  ui::DialogFrame window(ui, {.window = {170, 360, 340, 400}, .without_memory = ui::WithoutMemory::kSilent});
  if (!window.opened()) platform::Stop(0);
  g.SetColor(ui::colour::kLightRed);
  g.OutTextXY(175, 377, texts.Text(base::text::kRebuildingInfo));
  g.SetColor(ui::colour::kBlack);
  ui.Tone(800, 200);
  for (int16_t i = 0; i < state.RecordCount; ++i) {
    std::array<uint8_t, store::PlantRecord::kSize> buf{};
    if (machine.files.Seek(collection.file(), static_cast<uint32_t>(i)) != io::kOk ||
        machine.files.Read(collection.file(), buf.data(), 1) != io::kOk)
      break;
    const uint16_t n = store::PlantRecord::Decode(buf.data()).InfoNumber();
    // Number 0 belongs to no plant, and a number past the bitmap (a
    // damaged record) to none it can hold: such a record keeps no notes.
    if (n == 0 || !store::InfoFiles::HoldsNumber(n)) continue;
    // Growing the file writes the record too; the write below reports.
    (void)info.UseInfoSlot(n);
    info.edit_info() = info.EmptyRecord(n).fields;
    if (!info.WriteInfoRecord(n).ok()) Fatal(5, texts.Text(base::text::kRebuildingInfo));
  }
  window.Close();
  // It was open a moment ago; a failure shows at the first read.
  (void)collection.Open(store::PlantRecord::kSize);
  state.InfoFilesValid = true;
}

void Spinax::MainLoop() {
  while (!quit_) {
    ShowBrowseFrame();
    BrowseKey();
  }
}

void Spinax::ShowBrowseFrame() {
  state.ScreenMode = base::Screen::kBrowse;
  if (!ui::ReadCurrentRecord(ui, collection, state).ok()) Fatal(7, texts.Text(base::text::kCollectionFileError));
  const bool redrawn = card.ShowCard(collection.current());
  ui.ShowKeyBar(false);
  card.DrawStatusLine(collection.current(), state.CurrentIndex, state.RecordCount, redrawn);
  card.ShowMarker(collection.current(), false);
  if (after_card_shown) after_card_shown(collection.current(), redrawn);
}

void Spinax::ShutDown() {
  collection.Close();
  (void)jump_index.Save(machine.files);  // a failure here is not reported
  g.CloseGraph();
  ui.CloseScripts();
}

}  // namespace spx::spinax
