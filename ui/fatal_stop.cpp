/*
 * Closes graphics before the line is written, so that it lands on the text screen; when graphics
 * is not open, CloseGraph simply returns.
 */
#include "ui/fatal_stop.h"

namespace spx::ui {

void LeaveGraphicsWithLine(Graphics& g, const std::string& line, Signal signal) {
  g.CloseGraph();
  g.machine().WriteText(line + (signal == Signal::kBell ? "\a" : "") + "\n");
  if (signal == Signal::kMemoryTone) g.machine().Tone(1500, 50);
}

void FatalStop(Graphics& g, int code, const std::string& line, Signal signal) {
  LeaveGraphicsWithLine(g, line, signal);
  platform::Stop(code);
}

}  // namespace spx::ui
