#include "setup/settings_codes.h"

#include <algorithm>

namespace spx::setup {

std::string CodeText(const std::string& code) {
  std::string text;
  for (const char c : code) {
    if (!text.empty()) text += '/';
    text += std::to_string(static_cast<uint8_t>(c));
  }
  return text;
}

namespace {

// A whole number below 256 made of digits only, as the editor lets them in;
// any number of leading zeros, as a number is read anywhere.
bool ReadByteValue(const std::string& piece, uint8_t* value) {
  if (piece.empty()) return false;
  int v = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return false;
    v = std::min(v * 10 + (c - '0'), 256);  // past 255 it only has to stay too big
  }
  if (v > 255) return false;
  *value = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

CodeParse ParseCodeTexts(const std::array<std::string, 9>& texts, const std::string& margin,
                         base::ConfigRecord* working, int* faulty_row) {
  const auto fail = [faulty_row](size_t row, CodeParse why) {
    if (faulty_row != nullptr) *faulty_row = static_cast<int>(row) + 1;
    return why;
  };
  for (auto& code : working->PrinterCodes) code.set("");
  for (size_t row = 0; row < texts.size(); ++row) {
    // A printer without this sequence (the table has many) has an empty line.
    if (texts[row].empty()) continue;
    std::string code;
    size_t start = 0;
    for (;;) {
      const size_t slash = texts[row].find('/', start);
      const std::string piece =
          texts[row].substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      uint8_t value = 0;
      if (!ReadByteValue(piece, &value)) return fail(row, CodeParse::kInputError);
      if (code.size() == 7) return fail(row, CodeParse::kTooManyValues);
      code += static_cast<char>(value);
      working->PrinterCodes[row].set(code);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
  }
  uint8_t left = 0;
  if (!margin.empty() && !ReadByteValue(margin, &left))
    return fail(texts.size(), CodeParse::kInputError);
  working->LeftMargin = left;
  return CodeParse::kOk;
}

std::string CodeRowLabel(int row, const SetupTexts& t) {
  return t.code_rows[static_cast<size_t>(std::clamp(row, 1, 10) - 1)];
}

std::string CodeErrorText(CodeParse why, int row, const SetupTexts& t) {
  std::string label = CodeRowLabel(row, t);
  // "Fett ein  : " names its row as "Fett ein".
  label = label.substr(0, label.find_last_not_of(" :") + 1);
  return label + ": " +
         (why == CodeParse::kTooManyValues ? t.too_many_values : t.input_error);
}

bool PhotoCdAccepts(int row, uint8_t key) {
  const bool letter = key >= 'A' && key <= 'Z';
  const bool digit = key >= '0' && key <= '9';
  const bool sign = key == '$' || key == '-' || key == '/' || key == ':';
  switch (row) {
    case 1:
      return letter || sign || key == '_';
    case 2:
      return letter || sign || key == ' ';
    case 3:
    case 4:
    case 5:
      return letter || digit || sign || key == ' ' || key == '\\' || key == '_';
    default:
      return letter || digit || sign || key == ' ' || key == '_';
  }
}

size_t PhotoCdLimit(int row) {
  switch (row) {
    case 1:
      return 4;
    case 2:
      return 1;
    case 3:
    case 4:
      return 17;
    case 5:
      return 6;
    default:
      return 12;
  }
}

}  // namespace spx::setup
