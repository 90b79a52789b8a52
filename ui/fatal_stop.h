// The one fatal stop of the programs with a graphics screen: graphics
// closed, one line on the text screen, the program ends with its exit code
// (main() then runs the exit chain).
#pragma once

#include <string>

#include "ui/graphics.h"

namespace spx::ui {

// What follows the line: a bell, nothing, or the memory alarm
// Tone(1500, 50) in place of the bell.
enum class Signal { kBell, kNone, kMemoryTone };

// Leaves graphics and writes the line; the program goes on (for the
// run-time error notice, whose caller ends the run itself).
void LeaveGraphicsWithLine(Graphics& g, const std::string& line, Signal signal);

[[noreturn]] void FatalStop(Graphics& g, int code, const std::string& line, Signal signal = Signal::kBell);

}  // namespace spx::ui
