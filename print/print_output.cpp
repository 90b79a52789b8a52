#include "print/print_output.h"

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "platform/cp437.h"
#include "print/print_dialogs.h"
#include "ui/dialog_frame.h"

namespace spx::print {
namespace {

namespace key = base::key;
namespace colour = ui::colour;

}  // namespace

void PrintOutput::Print(int format, const std::string& margin, uint8_t cd_digit) {
  base::State& st = c_.state;
  const int16_t shown = st.CurrentIndex;
  // The date of this print, not of the program's start: a program left
  // running over midnight prints the new day.
  today_ = c_.ui.machine().Now();
  // A print only reads the notes: they are read in blocks, each once.
  store::InfoScan notes(c_.info);
  notes_ = &notes;
  PrintStream out(c_.ui.texts(), c_.config, margin, st.DateFormatLetter, today_);
  {
    PrinterGuard printer(c_.ui, c_.printer);
    switch (format) {
      case 0: PlantList(out, printer); break;
      case 1: Labels(out, printer); break;
      case 2: Sheets(out, printer); break;
      case 3: PhotoIndex(out, printer, cd_digit); break;
      default: break;
    }
  }
  notes_ = nullptr;
  st.CurrentIndex = shown;
  c_.ui.TakeKey();
}

PrintOutput::Prepared PrintOutput::Prepare(int format) {
  ui::Ui& ui = c_.ui;
  Prepared prep;
  c_.state.CurrentIndex = 0;
  {
    const ui::DialogFrame wait(ui, {.window = ui::kMessageWindow});
    if (wait.opened()) {
      ui.g().SetColor(colour::kBlack);
      ui.g().OutTextXY(240, 220, ui.texts().Text(base::text::kPleaseWait));
    }
    std::vector<store::PlantRecord> entries;
    if (c_.list.ReadAll(&entries).ok()) {
      for (const store::PlantRecord& r : entries)
        if (store::ListFile::Marked(r)) prep.marked.push_back(r);
    } else {
      for (int i = 0; i < c_.list.count(); ++i) {
        store::PlantRecord r;
        // An entry that cannot be read is not printed.
        if (c_.list.Read(i, &r).ok() && store::ListFile::Marked(r)) prep.marked.push_back(r);
      }
    }
    if (format == 0) prep.body_lines = EstimateBodyLines(prep.marked, GroupingOf(c_.jump_index));
    if (format == 3) {
      for (size_t k = 0; k < prep.marked.size(); ++k)
        if (notes_->Read(prep.marked[k].InfoNumber()).ok())
          prep.pictures[c_.info.info().BILD_NR] = static_cast<int>(k) + 1;
    }
  }
  prep.answer = PagePrompt(ui, format == 1 ? PaperPrompt::kWithTestLine : PaperPrompt::kPlain);
  prep.go = !prep.answer.by(key::kEsc) && !prep.marked.empty();
  return prep;
}

bool PrintOutput::Start(PrinterGuard& printer, const PrintStream& out, const std::string& setup) {
  return printer.WaitUntilReady() && printer.BeginJob(out.Sequences()) && printer.Write(setup);
}

bool PrintOutput::NextPage(PrinterGuard& printer) {
  if (!printer.Write(kFormFeed)) return false;
  // The prompt before the print was the only one such a destination needs.
  if (printer.Draws()) return true;
  if (!PagePrompt(c_.ui, PaperPrompt::kPlain).by(key::kEsc)) return true;
  printer.EndJob(true);
  return false;
}

const store::InfoFields* PrintOutput::InfoOf(const store::PlantRecord& r) {
  return notes_->Read(r.InfoNumber()).ok() ? &c_.info.info() : nullptr;
}

void PrintOutput::PlantList(PrintStream& out, PrinterGuard& printer) {
  const std::string title = TitleInput(c_.ui, "");
  const Prepared prep = Prepare(0);
  if (!prep.go) return;
  const Grouping grouping = GroupingOf(c_.jump_index);
  const int pages = PageCount(prep.body_lines);
  const auto& marked = prep.marked;
  out.StartGroups();
  if (!Start(printer, out, out.ListSetup())) return;
  ProgressWindow progress(c_.ui, static_cast<int>(marked.size()));
  int16_t& printed = c_.state.CurrentIndex;
  int page = 1;
  if (!printer.Write(out.PageHeader(false, title, page, pages))) return;
  for (size_t k = 0; k < marked.size(); ++k) {
    const store::PlantRecord& r = marked[k];
    if (!printer.Write(out.BeforeListLine(r, grouping))) return;
    if (!printer.Write(out.ListLine(r, InfoOf(r)))) return;
    progress.Show(++printed);
    if (k + 1 == marked.size()) break;
    if (out.LineDone()) {
      if (!NextPage(printer)) return;
      out.NewPage();
      if (!printer.Write(out.PageHeader(false, title, ++page, pages))) return;
    }
  }
  if (printer.Write(kFormFeed)) printer.EndJob(false);
}

void PrintOutput::Labels(PrintStream& out, PrinterGuard& printer) {
  // A destination that makes its own pages can take the labels on a sheet;
  // the printer's own bytes get the strip.
  if (printer.Draws()) {
    platform::DosFs& files = c_.ui.machine().files;
    LabelChoice choice = LoadLabelChoice(files);
    if (!LabelSheetQuestion(c_.ui, &choice)) return;
    // Kept for the next print; a choice that cannot be kept is still printed.
    (void)SaveLabelChoice(files, choice);
    if (choice.layout != LabelLayout::kStrip) {
      SheetLabels(choice, printer);
      return;
    }
  }
  const Prepared prep = Prepare(1);
  if (!prep.go) return;
  uint8_t answer = prep.answer.key();
  if (!Start(printer, out, out.LabelSetup())) return;
  while (base::UpcaseChar(static_cast<char>(answer)) == 'T') {
    if (!printer.Write(out.TestPattern())) return;
    answer = PagePrompt(c_.ui, PaperPrompt::kWithTestLine).key();
    if (answer == key::kEsc) {
      printer.EndJob(true);
      return;
    }
  }
  const auto& marked = prep.marked;
  ProgressWindow progress(c_.ui, static_cast<int>(marked.size()));
  int16_t& printed = c_.state.CurrentIndex;
  for (size_t k = 0; k < marked.size(); k += 2) {
    const store::PlantRecord* right = k + 1 < marked.size() ? &marked[k + 1] : nullptr;
    if (!printer.Write(out.LabelRow(marked[k], right))) return;
    printed = static_cast<int16_t>(printed + (right != nullptr ? 2 : 1));
    progress.Show(printed);
  }
  printer.EndJob(false);
}

void PrintOutput::SheetLabels(const LabelChoice& choice, PrinterGuard& printer) {
  const Prepared prep = Prepare(1);
  if (!prep.go) return;
  uint8_t answer = prep.answer.key();
  while (base::UpcaseChar(static_cast<char>(answer)) == 'T') {
    if (!printer.PrintDrawing({TestSheet(choice.layout)})) return;
    answer = PagePrompt(c_.ui, PaperPrompt::kWithTestLine).key();
    if (answer == key::kEsc) return;
  }
  std::vector<LabelText> labels;
  for (const store::PlantRecord& r : prep.marked)
    labels.push_back({platform::Cp437ToUtf8(PlantNumberText(r)), platform::Cp437ToUtf8(r.NAME.str()),
                      platform::Cp437ToUtf8(r.SPEC.str())});
  ProgressWindow progress(c_.ui, static_cast<int>(labels.size()));
  if (!printer.PrintDrawing(LayOutLabels(choice, labels))) return;
  c_.state.CurrentIndex = static_cast<int16_t>(labels.size());
  progress.Show(c_.state.CurrentIndex);
}

void PrintOutput::Sheets(PrintStream& out, PrinterGuard& printer) {
  const std::optional<YearRange> years = YearRangeQuestion(c_.ui, today_.year);
  const int per_page = PlantsPerPage(years);
  const Prepared prep = Prepare(2);
  if (!prep.go) return;
  if (!Start(printer, out, out.SheetSetup())) return;
  const auto& marked = prep.marked;
  ProgressWindow progress(c_.ui, static_cast<int>(marked.size()));
  int16_t& printed = c_.state.CurrentIndex;
  int page = 1, on_page = 0;
  if (!printer.Write(out.Rule('-'))) return;
  for (size_t k = 0; k < marked.size(); ++k) {
    const store::PlantRecord& r = marked[k];
    const store::InfoFields* read = InfoOf(r);
    // A plant without a readable record still gets its sheet, with empty notes.
    const store::InfoFields info = read != nullptr ? *read : store::InfoFields{};
    if (!printer.Write(out.Sheet(r, info, c_.families.FamilyName(info.FamilyNumber), years))) return;
    progress.Show(++printed);
    if (k + 1 == marked.size()) break;
    if (++on_page == per_page) {
      if (!NextPage(printer)) return;
      ++page;
      on_page = 0;
      if (!printer.Write(out.Rule('-'))) return;
    }
  }
  if (printer.Write(out.SheetEnd(page))) printer.EndJob(false);
}

void PrintOutput::PhotoIndex(PrintStream& out, PrinterGuard& printer, uint8_t cd_digit) {
  // CD 0 holds the plants without a CD, which has no name.
  const std::string proposed =
      cd_digit >= '1' && cd_digit <= '9' ? c_.config.CdNames[static_cast<size_t>(cd_digit - '1')].str() : "";
  const std::string title = TitleInput(c_.ui, proposed);
  const Prepared prep = Prepare(3);
  if (!prep.go) return;
  int highest = 0;
  for (int p = 1; p < static_cast<int>(prep.pictures.size()); ++p)
    if (prep.pictures[static_cast<size_t>(p)] != 0) highest = p;
  if (highest == 0) return;
  const int pages = PageCount(highest);
  out.StartGroups();
  if (!Start(printer, out, out.ListSetup())) return;
  ProgressWindow progress(c_.ui, highest);
  int page = 1;
  if (!printer.Write(out.PageHeader(true, title, page, pages))) return;
  for (int p = 1; p <= highest; ++p) {
    if (!printer.Write(out.BlankLineRule())) return;
    const int position = prep.pictures[static_cast<size_t>(p)];
    const std::string line = position != 0
                                 ? out.IndexLine(p, prep.marked[static_cast<size_t>(position - 1)])
                                 : out.TypedIndexLine(p, PictureText(c_.ui, p));
    if (!printer.Write(line)) return;
    c_.state.CurrentIndex = static_cast<int16_t>(p);
    progress.Show(p);
    if (p == highest) break;
    if (out.LineDone()) {
      if (!NextPage(printer)) return;
      out.NewPage();
      if (!printer.Write(out.PageHeader(true, title, ++page, pages))) return;
    }
  }
  if (printer.Write(kFormFeed)) printer.EndJob(false);
}

}  // namespace spx::print
