#include "spinaxed/start_state.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/text_table.h"

namespace spx::spinaxed {

int16_t ReadNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int32_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  if (value > 32767) return 0;
  return static_cast<int16_t>(value);
}

StartState ReadCommandLine(const std::vector<std::string>& args) {
  StartState s;
  if (args.size() == 1) s.open_first = args[0];
  if (args.size() != 3) return s;
  s.parameter_mode = true;
  s.file = args[0].substr(0, 79);
  // 16-bit arithmetic, as the counter is kept.
  s.line_moves = static_cast<int16_t>(ReadNumber(args[1]) - 1);
  s.line_text = args[1];
  s.message = args[2].substr(0, 255);
  for (char& c : s.message)
    if (c == '_') c = ' ';
  s.first_event = true;
  s.message_pending = s.line_moves == 0;
  return s;
}

std::string MessageText(const StartState& s) {
  if (s.english) return "\x03" "Error: " + s.message + "\r\r\x03" "in line " + s.line_text;
  return "\x03" "Fehler: " + s.message + "\r\r\x03" "in Zeile " + s.line_text;
}

bool EnglishTextTableIn(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code e;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, e)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name != "SPINAX.HLP" || !entry.is_regular_file(e)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    base::TextTable table;
    return table.LoadBytes(bytes) && table.DateFormatLetter() == 'E';
  }
  return false;
}

EventStep StepEvent(StartState& s) {
  EventStep step;
  if (!s.parameter_mode) return step;
  if (s.first_event) {
    s.first_event = false;
    step.action = EventAction::kOpen;
    return step;
  }
  if (s.line_moves > 0) {
    --s.line_moves;
    step.action = EventAction::kLineDown;
    step.message_after = s.line_moves == 0;
  } else if (s.message_pending) {
    s.message_pending = false;
    step.action = EventAction::kLineStart;
    step.message_before = true;
  }
  return step;
}

}  // namespace spx::spinaxed
