// How SPINAXED starts: from SPINAX with a faulty text file (file, line,
// message) or by hand as an ordinary editor. The per-event steps that walk
// the cursor to the faulty line are here as plain logic, apart from the
// widgets, so that they can be tested event by event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spx::spinaxed {

struct StartState {
  bool parameter_mode = false;  // exactly three arguments; never cleared
  std::string file;             // at most 79 characters
  int16_t line_moves = 0;       // line number - 1; an invalid number reads 0
  std::string message;          // at most 255 characters, "_" as blanks
  std::string line_text;        // the line number as typed
  bool first_event = false;
  bool message_pending = false;  // set when the moves are exactly 0
  // One argument: the file opened at the start in place of the About box,
  // as every editor takes its one argument (a host path, not cut).
  std::string open_first;
  // The installation speaks English (its text table is the English set):
  // the box says "Error: ... in line".
  bool english = false;
};

// Whether the text table SPINAX.HLP in the host directory `dir` (any case
// of its name) is the English set; false without one.
bool EnglishTextTableIn(const std::string& dir);

// `args` are the arguments after the program name.
StartState ReadCommandLine(const std::vector<std::string>& args);

// The number as SPINAX writes it: an optional sign and decimal digits, in
// the range of a 16-bit integer; anything else reads 0.
int16_t ReadNumber(const std::string& text);

// Text of the box that tells where the fault is, in the installation's
// language: character 3 centres a line, a carriage return breaks one.
std::string MessageText(const StartState& s);

// What becomes of one event the application receives.
enum class EventAction {
  kUnchanged,  // the event goes on as it came
  kOpen,       // replaced by the Open command
  kLineDown,   // replaced by the editor's line-down command
  kLineStart,  // replaced by the editor's line-start command
};

struct EventStep {
  EventAction action = EventAction::kUnchanged;
  bool message_before = false;  // show the box before the command is handled
  bool message_after = false;   // show the box after the command is handled
};

// Advances the start-up state by one event (idle events included).
EventStep StepEvent(StartState& s);

}  // namespace spx::spinaxed
