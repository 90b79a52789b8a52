#include "roster/roster.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "base/keys.h"
#include "base/text_utils.h"
#include "base/texts.h"
#include "roster/printer_wait.h"
#include "roster/roster_texts.h"
#include "store/jump_index.h"

namespace spx::roster {
namespace {

namespace io = platform::io;
constexpr uint32_t kReadRecords = 512;  // records read at a time
constexpr size_t kListBuffer = 10240;   // bytes of SPINAX.ALL written at a time
constexpr int kProgressLine = 7, kPromptLine = 23;
constexpr char kBell = '\a';

bool IsYes(uint8_t answer) { return answer == 'J' || answer == 'Y'; }

}  // namespace

Roster::Roster(platform::TerminalMachine& machine)
    : m_(machine), working_directory_(machine), info_(machine.files) {}

Roster::~Roster() = default;

int Roster::Run() {
  int code = 0;
  try {
    SetUp();
    // The banner and the questions.
    m_.ClearScreen();
    Write("SPINAX ROSTER" + config_.VersionText.str() + "\n");
    Write(texts_.Text(text::kPrintTheList));
    const bool print = IsYes(ReadAnswer());
    ColumnOrder order = ColumnOrder::kNormal;
    if (print) {
      Write(texts_.Text(text::kPrintForFolding));
      if (IsYes(ReadAnswer())) order = ColumnOrder::kFolded;
    } else {
      Write(texts_.Text(text::kWritingListTo) + kListFile + "\n");
    }
    Write("\n" + texts_.Text(text::kBuildingList) + "\n");

    SortByNameFirst();

    platform::DosFile collection;
    uint32_t records = 0;
    if (!m_.files.Reset(collection, kCollectionFile, store::PlantRecord::kSize, platform::OpenMode::kRead).ok() ||
        !m_.files.FileSize(collection, &records).ok()) {
      Write(texts_.Text(base::text::kCollectionFileError) + kBell + "\n");
      platform::Stop(0);
    }
    const bool built = print ? BuildPrint(collection, records, order) : BuildFile(collection, records);
    (void)m_.files.Close(collection);  // read only: nothing is lost
    if (built && !cancelled_) Write(print_failed_ ? "\n" : "\nok\n");
  } catch (const platform::Halt& h) {
    code = h.code;
  }
  try {
    m_.RunExitChain();
  } catch (const platform::Halt&) {
    // A step that stops again keeps the first code.
  }
  return code;
}

void Roster::Fatal(int code, const std::string& line, bool bell) {
  Write(line + (bell ? std::string(1, kBell) : std::string()) + "\n");
  platform::Stop(code);
}

void Roster::SetUp() {
  // The installation is where the program lies, wherever it was started
  // from, as for SPINAX; the start directory comes back at the end.
  working_directory_.Setup();
  // The info files first, as every program of the system opens them.
  bool valid = true;
  const platform::IoResult bitmap = info_.OpenBitmap(&valid);
  if (bitmap == io::kWriteProtected) Fatal(5, "Double access SPINAX.IDX", false);
  if (!bitmap.ok()) Fatal(5, "Error creating SPINAX.IDX", false);
  if (!info_.OpenRecords(&valid).ok()) {
    info_.Close();
    Fatal(5, "Error creating SPINAX.INF", false);
  }
  info_open_ = true;
  m_.AddExitStep([this] {
    if (info_open_) info_.Close();
    info_open_ = false;
  });
  if (!texts_.Load(m_.files).ok()) Fatal(5, "Error loading SPINAX.HLP", true);
  if (!base::LoadSettings(m_.files, &config_).ok()) Fatal(8, "Error loading SPINAX.CFG, run SETUP", true);
}

uint8_t Roster::ReadAnswer() {
  const platform::KeyStroke k = m_.ReadKey();
  // An extended key answers with its second byte.
  const uint8_t key = k.ch != 0 ? k.ch : k.scan;
  const uint8_t upper = static_cast<uint8_t>(base::UpcaseChar(static_cast<char>(key)));
  // Control keys are not echoed: on a terminal they would act instead.
  Write((upper >= 32 && upper != 127 ? std::string(1, static_cast<char>(upper)) : std::string()) + "\n");
  return upper;
}

void Roster::SortByNameFirst() {
  store::JumpIndex index;
  index.Load(m_.files);  // a missing or unreadable file reads as not sorted
  if (index.valid != 0 && index.sort_kind == store::sort_kind::kGenus) return;

  // SPINAX keeps its own bitmap of the info numbers while it runs; this
  // program's copy goes back first and is not written over SPINAX's later.
  info_.Close();
  info_open_ = false;
  platform::Environment env = m_.env();
  if (m_.GetEnv("DISPLAY").empty() && m_.GetEnv("WAYLAND_DISPLAY").empty()) env["SPINAX_VIDEO"] = "headless";
  int exit_code = 0;
  // A SPINAX that cannot be started ends the run quietly.
  if (!m_.RunProgram(kSpinaxProgram, {kSortScript, "0"}, env, &exit_code).ok()) platform::Stop(0);

  // The list is made in any case; whoever reads it learns when the order
  // could not be brought about.
  index.Load(m_.files);
  if (index.valid == 0 || index.sort_kind != store::sort_kind::kGenus)
    platform::WriteErrorLine("roster: SPINAX (exit code " + std::to_string(exit_code) +
                             ") did not leave the collection sorted by name");
}

bool Roster::ReadEntries(platform::DosFile& collection, uint32_t records,
                         const std::function<bool(const std::string&)>& entry) {
  std::vector<uint8_t> block(size_t{kReadRecords} * store::PlantRecord::kSize);
  for (uint32_t first = 0; first < records; first += kReadRecords) {
    const uint32_t n = std::min(kReadRecords, records - first);
    if (!m_.files.Read(collection, block.data(), n).ok()) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const store::PlantRecord plant = store::PlantRecord::Decode(block.data() + size_t{i} * store::PlantRecord::kSize);
      if (!entry(EntryText(plant))) return false;
    }
  }
  return true;
}

void Roster::ShowProgress(int entries) {
  // Off a terminal the count is told once, when the list is complete.
  if (!m_.positioned()) return;
  m_.ClearLine(kProgressLine);
  Write(std::to_string(entries) + texts_.Text(text::kNames));
}

void Roster::ListError() {
  Write("\n" + texts_.Text(text::kErrorWriting) + kListFile + kBell + "\n");
}

bool Roster::BuildFile(platform::DosFile& collection, uint32_t records) {
  platform::DosFile out;
  // SPINAX.ALL takes the old one's place only when it is complete.
  if (!m_.files.BeginReplace(out, kListFile, 1).ok()) {
    ListError();
    return false;
  }
  FileList list;
  std::string buffer;
  bool written = true;
  const auto flush = [&] {
    if (!buffer.empty() && !m_.files.Write(out, buffer.data(), static_cast<uint32_t>(buffer.size())).ok())
      written = false;
    buffer.clear();
    return written;
  };
  bool ok = ReadEntries(collection, records, [&](const std::string& entry) {
    bool fresh = false;
    buffer += list.Add(entry, &fresh);
    if (buffer.size() >= kListBuffer && !flush()) return false;
    if (fresh) ShowProgress(list.entries());
    return true;
  });
  if (ok) {
    buffer += list.Finish();
    ok = flush() && m_.files.CommitReplace(out).ok();
  }
  if (!ok) {
    m_.files.AbortReplace(out);
    ListError();
    return false;
  }
  if (!m_.positioned()) Write(std::to_string(list.entries()) + texts_.Text(text::kNames));
  return true;
}

bool Roster::BuildPrint(platform::DosFile& collection, uint32_t records, ColumnOrder order) {
  PageList list([this, order](const PageBuffer& page, int column) { return PrintPage(page, column, order); });
  const bool read = ReadEntries(collection, records, [&](const std::string& entry) {
    bool fresh = false;
    if (!list.Add(entry, &fresh)) return false;
    if (fresh) ShowProgress(list.entries());
    return true;
  });
  if (cancelled_) {
    // The sheets printed so far stay printed.
    if (job_) (void)m_.printer().EndJob(true);
    return false;
  }
  if (!read) {
    if (job_) (void)m_.printer().EndJob(true);
    ListError();
    return false;
  }
  if (!list.Finish()) {
    if (job_) (void)m_.printer().EndJob(true);
    return false;
  }
  if (!m_.positioned()) Write(std::to_string(list.entries()) + texts_.Text(text::kNames));
  if (job_ && !m_.printer().EndJob(false)) print_failed_ = true;
  const std::string notice = job_ ? m_.printer().LastJobNotice() : "";
  if (!notice.empty()) Write("\n" + notice);
  return true;
}

bool Roster::PrintPage(const PageBuffer& page, int column, ColumnOrder order) {
  if (!PagePrompt(false)) return false;
  Send(SideText(page, FrontSide(order), kFrontIndent));
  if (!BackHasEntries(order, column)) return true;
  if (!PagePrompt(true)) return false;
  Send(SideText(page, BackSide(order), kBackIndent));
  return true;
}

bool Roster::PagePrompt(bool back) {
  // A destination that makes its own pages is asked once, before the first.
  if (!job_ || !m_.printer().Draws()) {
    if (!AskForPaper(back)) return false;
  }
  WaitForPrinter();
  platform::Printer& printer = m_.printer();
  if (!job_) {
    platform::PrinterSequences sequences;
    for (size_t i = 0; i < sequences.size(); ++i) sequences[i] = config_.PrinterCodes[i].str();
    // A destination that will not take the job yet is waited for like a
    // printer that is not ready.
    while (!printer.BeginJob(sequences)) (void)Port().WaitStep();
    job_ = true;
  }
  const auto code = [&](base::PrinterCode c) { return config_.PrinterCodes[c].str(); };
  Send(code(base::kReset) + code(base::kNlqOn) + code(base::kPageLength) + std::string(1, char{60}) +
       code(base::kCondensedOff) + code(base::kElite));
  return true;
}

bool Roster::AskForPaper(bool back) {
  m_.ClearLine(kPromptLine);
  Write(texts_.Text(text::kInsertPaper) + " " + (back ? texts_.Text(text::kForTheBackSide) : "") +
        texts_.Text(text::kPressAKey) + "\n");
  Write(texts_.Text(text::kCancelWithEsc) + (m_.positioned() ? "" : "\n"));
  const platform::KeyStroke k = m_.ReadKey();
  m_.ClearLine(kPromptLine);
  m_.ClearLine(kPromptLine + 1);
  if ((k.ch != 0 ? k.ch : k.scan) == base::key::kEsc) {
    cancelled_ = true;
    return false;
  }
  return true;
}

void Roster::Send(const std::string& bytes) {
  if (!m_.printer().Write(bytes)) print_failed_ = true;
  WaitForPrinter();
}

PrinterPort Roster::Port() const {
  return PrinterPort{[this] { return m_.PrinterStatusByte(0); }, [this](uint32_t ms) { m_.Delay(ms); },
                     [this](unsigned hz, unsigned ms) { m_.Tone(hz, ms); }};
}

void Roster::WaitForPrinter() const { Port().WaitUntilReady(); }

}  // namespace spx::roster
