// The start of other programs from SPINAX (RunDosShell): the collector's
// shell (F5), the picture viewer they configured, the text editor. Each
// start leaves the graphics screen for the text screen, runs the command
// through the command processor, reports a start that failed, and comes
// back with the directory, the colours and the screen as SPINAX needs
// them.
//
// The command processor is the collector's shell ($SHELL, else /bin/sh)
// with "-c" where DOS had "/c"; its prompt shows the mark of the DOS
// PROMPT (bash, whose start-up files set a prompt of their own, is given
// one of SPINAX's to run after them). A command line is made of pieces
// (ui/command_line.h): the collector's own command text reaches the shell
// as it stands; every name SPINAX puts in is one single-quoted word, so
// that blanks, ";", "$(...)" and the like in a file name stay text.
//
// DOS had to move SPINAX out of memory so that the other program fitted
// (results 1 "swap file not written" and 8 "no room to swap"); here the
// program is a process of its own that takes no memory from SPINAX, so
// nothing is moved and those two results come only from the start itself
// (8 when no process can be made).
#pragma once

#include <string>

#include "ui/command_line.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::ui {

// One word for a POSIX shell: in single quotes, a quote inside as '\''.
std::string ShellQuote(const std::string& word);
// The word as it stands when the shell would read it as one plain word
// (letters, digits and / . _ - + , : @ %), else quoted.
std::string ShellWord(const std::string& word);

// The prompt of a POSIX shell (PS1) for a DOS PROMPT: $p the directory,
// $g ">", $l "<", $b "|", $q "=", $$ "$", $_ a new line; other $ codes
// show nothing; the text around stays text. A blank follows.
std::string ShellPromptOf(const std::string& dos_prompt);

class ProgramStart {
 public:
  // `card` (may be null) is told that its background is gone.
  ProgramStart(Ui& ui, RecordCard* card);

  // program empty: the interactive shell. Both are kept whole (DOS cut
  // them to 40 characters; a host path alone is often longer); a program
  // ends with a blank, so that program + arguments is a line.
  void RunDosShell(const CommandParts& program, const CommandParts& arguments);
  // Runs the command line (UTF-8, for the shell) through the command
  // processor; 0, or the DOS error of the start.
  int RunCommand(const std::string& command);
  // Sets (or, with an empty value, removes) a variable of the program's
  // own environment, which every later start passes on.
  bool SetEnvVar(const std::string& name, const std::string& value);

  // The command processor: $SHELL, else /bin/sh.
  std::string CommandProcessor() const;
  // The command line for the shell: shell text as it stands (its first
  // word replaced by the quoted host path of the file it names, when it
  // names one), words quoted, DOS names as quoted host paths.
  std::string CommandLine(const CommandParts& program, const CommandParts& arguments) const;

  // What the last start gave: its result and the program's exit status.
  int last_result() const { return last_result_; }
  int last_exit_code() const { return last_exit_code_; }

 private:
  // Host path of the file a DOS name (the first word of a program) names,
  // from the current directory, else from the installation's; "" if none.
  std::string ProgramFile(const std::string& dos_word) const;
  std::string HostWord(const CommandPart& part) const;
  // PS1 for PROMPT ("" when it is not set).
  std::string ShellPrompt() const;

  Ui& ui_;
  RecordCard* card_;
  int last_result_ = 0;
  int last_exit_code_ = 0;
};

}  // namespace spx::ui
