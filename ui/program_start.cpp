#include "ui/program_start.h"

#include <filesystem>

#include "base/text_utils.h"
#include "base/texts.h"
#include "base/working_directory.h"
#include "platform/cp437.h"
#include "ui/pcx.h"

namespace spx::ui {
namespace {

bool PlainShellChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  return std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
}

bool AllEmpty(const CommandParts& parts) {
  for (const CommandPart& p : parts)
    if (!p.text.empty()) return false;
  return true;
}

// An interactive bash reads /etc/bash.bashrc and ~/.bashrc after it took
// PS1 from the environment, and both tend to set a prompt of their own.
// So it gets a start-up file of SPINAX's instead, which runs the
// collector's ~/.bashrc as bash would and then sets the marked prompt.
// The file is a here-document on fd 3, nothing for SPINAX to create or
// clean up; bash has read it whole before it runs it, so it closes fd 3
// first, and neither the collector's start-up nor their programs get it.
std::string MarkedBashLine(const std::string& bash, const std::string& arguments, const std::string& ps1) {
  return bash + " --rcfile /dev/fd/3 3<<'SPINAX_RC' " + arguments + "\n" +
         "exec 3<&-\n"
         "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n"
         "PS1=" + ShellQuote(ps1) + "\n" +
         "SPINAX_RC\n";
}

}  // namespace

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ShellWord(const std::string& word) {
  if (word.empty()) return ShellQuote(word);
  for (char c : word)
    if (!PlainShellChar(c)) return ShellQuote(word);
  return word;
}

std::string ShellPromptOf(const std::string& dos_prompt) {
  std::string ps1;
  for (size_t i = 0; i < dos_prompt.size(); ++i) {
    const char c = dos_prompt[i];
    if (c != '$') {
      // Characters the shell would expand in its prompt stay themselves.
      if (c == '\\' || c == '`' || c == '"') ps1 += '\\';
      ps1 += c;
      continue;
    }
    if (++i == dos_prompt.size()) break;
    switch (base::UpcaseChar(dos_prompt[i])) {
      case 'P': ps1 += "$PWD"; break;
      case 'G': ps1 += '>'; break;
      case 'L': ps1 += '<'; break;
      case 'B': ps1 += '|'; break;
      case 'Q': ps1 += '='; break;
      case '$': ps1 += "\\$"; break;
      case '_': ps1 += '\n'; break;
      default: break;  // date, time, drive, version: nothing a shell shows alike
    }
  }
  return ps1 + " ";
}

ProgramStart::ProgramStart(Ui& ui, RecordCard* card) : ui_(ui), card_(card) {}

std::string ProgramStart::CommandProcessor() const {
  const std::string shell = ui_.machine().GetEnv("SHELL");
  return shell.empty() ? "/bin/sh" : shell;
}

bool ProgramStart::SetEnvVar(const std::string& name, const std::string& value) {
  if (name.empty()) return true;
  const std::string upper = base::UpperGerman(name);
  if (value.empty()) {
    ui_.machine().UnsetEnv(upper);
  } else {
    ui_.machine().SetEnv(upper, value);
  }
  return true;
}

std::string ProgramStart::ShellPrompt() const {
  const std::string prompt = ui_.machine().GetEnv("PROMPT");
  return prompt.empty() ? "" : ShellPromptOf(platform::Cp437ToUtf8(prompt));
}

std::string ProgramStart::ProgramFile(const std::string& dos_word) const {
  const platform::DosFs& files = ui_.machine().files;
  const auto file_of = [&](const std::string& name) -> std::string {
    std::string host;
    if (!files.ToHostPath(name, false, &host).ok()) return "";
    std::error_code error;
    return std::filesystem::is_regular_file(host, error) ? host : "";
  };
  if (std::string host = file_of(dos_word); !host.empty()) return host;
  // A name without a directory is also looked for where SPINAX was
  // installed, as DOS looked in the directory of the running program.
  if (dos_word.find_first_of(":\\") != std::string::npos || ui_.machine().program_path.empty()) return "";
  std::string home = base::WorkingDirectory::DirectoryOf(ui_.machine().program_path);
  if (home.empty() || home.back() != '\\') home += '\\';
  return file_of(home + dos_word);
}

std::string ProgramStart::HostWord(const CommandPart& part) const {
  if (part.kind == CommandPart::Kind::kDosPath) {
    std::string host;
    if (ui_.machine().files.ToHostPath(part.text, true, &host).ok()) return ShellQuote(host);
  }
  return ShellQuote(platform::Cp437ToUtf8(part.text));
}

std::string ProgramStart::CommandLine(const CommandParts& program, const CommandParts& arguments) const {
  std::string line;
  bool first = true;
  for (const CommandParts* parts : {&program, &arguments}) {
    for (const CommandPart& part : *parts) {
      if (part.kind != CommandPart::Kind::kShellText) {
        line += HostWord(part);
      } else if (first && parts == &program) {
        // The program's own first word may name its file in DOS terms.
        const size_t start = part.text.find_first_not_of(' ');
        const size_t end = start == std::string::npos ? start : part.text.find(' ', start);
        const std::string word =
            start == std::string::npos ? "" : part.text.substr(start, end == std::string::npos ? end : end - start);
        const std::string host = word.empty() ? "" : ProgramFile(word);
        if (host.empty()) {
          line += platform::Cp437ToUtf8(part.text);
        } else {
          line += platform::Cp437ToUtf8(part.text.substr(0, start)) + ShellQuote(host) +
                  (end == std::string::npos ? "" : platform::Cp437ToUtf8(part.text.substr(end)));
        }
      } else {
        line += platform::Cp437ToUtf8(part.text);
      }
      first = false;
    }
  }
  return line;
}

int ProgramStart::RunCommand(const std::string& command) {
  platform::Machine& m = ui_.machine();
  platform::ProgramRun run;
  run.argv = {CommandProcessor(), "-c", command};
  // The program starts in SPINAX's current directory.
  std::string host;
  if (m.files.ToHostPath(m.files.GetDir(), false, &host).ok()) run.directory = host;
  run.env = m.env();
  // A POSIX shell shows PROMPT's mark in its own prompt.
  if (const std::string ps1 = ShellPrompt(); !ps1.empty()) run.env["PS1"] = ps1;
  last_exit_code_ = 0;
  return m.RunProgram(run, &last_exit_code_);
}

void ProgramStart::RunDosShell(const CommandParts& program, const CommandParts& arguments) {
  platform::Machine& m = ui_.machine();
  Graphics& g = ui_.g();
  const base::TextTable& texts = ui_.texts();
  // Kept whole: a directory cut short could not be made current again.
  const std::string directory = m.files.GetDir();

  SavedPalette palette{};
  SavePalette(g, &palette);
  g.RestoreCrtMode();
  m.WriteText("\n");
  m.WriteText(texts.Text(base::text::kPleaseWait) + "\n");

  std::string command;
  if (AllEmpty(program)) {
    m.WriteText(texts.Text(base::text::kBackWithExit) + "\n");
    const std::string shell = CommandProcessor();
    (void)SetEnvVar("prompt", "(spindex)$p$g");  // the machine's environment always takes it
    // Other shells get the mark through PS1 in the environment alone.
    if (std::filesystem::path(shell).filename() == "bash") {
      command = MarkedBashLine(ShellWord(shell), CommandLine({}, arguments), ShellPrompt());
    } else {
      command = ShellWord(shell) + CommandLine({}, arguments);
    }
  } else {
    command = CommandLine(program, arguments);
  }
  last_result_ = RunCommand(command);

  if (last_result_ != 0) {
    m.WriteText(texts.Text(base::text::kCannotStart));
    switch (last_result_) {
      case 1: m.WriteText(texts.Text(base::text::kSwapFailed) + "\n"); break;
      case 2: m.WriteText(texts.Text(base::text::kProgramNotFound) + "\n"); break;
      case 5: m.WriteText(texts.Text(base::text::kAccessDenied) + "\n"); break;
      case 8: m.WriteText(texts.Text(base::text::kNoRoomToSwap) + "\n"); break;
      default: m.WriteText("\n"); break;
    }
    ui_.Tone(400, 500);
    m.Delay(3000);
  }

  // The directory the program may have left is SPINAX's own again; one
  // that has gone meanwhile leaves SPINAX where it is.
  (void)m.files.ChDir(directory);
  g.SetGraphMode();
  RestorePalette(g, palette);
  if (card_ != nullptr) card_->ForgetShownLayout();
  g.SetFillStyle(1, colour::kBrown);
  g.Bar(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1);
  ui_.KeyBarPanelLost();
  ui_.mouse().LimitToScreen();
}

}  // namespace spx::ui
