// A command line for the start of an outside program (RunDosShell): the
// program and its arguments as the caller builds them, each piece marked
// with what it is, so that a name SPINAX puts in (a slide script, a photo,
// an import file) can never become part of the command, while the
// collector's own command text (the viewer they configured, its
// parameters) reaches the shell as they wrote it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace spx::ui {

struct CommandPart {
  enum class Kind {
    kShellText,  // the collector's own command text: passed to the shell as it stands
    kWord,       // a name: passed as one word, quoted (blanks and shell characters stay text)
    kDosPath,    // a DOS file name: resolved through the drive mapping, then passed as one word
  };
  Kind kind = Kind::kShellText;
  std::string text;  // CP437, as SPINAX holds it
};

using CommandParts = std::vector<CommandPart>;

// RunDosShell(program, arguments): program empty starts the collector's
// interactive shell; otherwise it ends with a blank (the callers append
// one), so that program + arguments is a command line. The first word of a
// program given as shell text that names an existing file through the drive
// mapping (from the current directory, else from the directory SPINAX was
// installed in, as DOS found programs) is started by its host path, so
// "SPXVIEW.EXE" and "E:\GRAFIK\PV.EXE" work as well as a command on the
// PATH. Features hold one of these, filled in by the program.
using RunDosShellFn = std::function<void(const CommandParts& program, const CommandParts& arguments)>;

}  // namespace spx::ui
