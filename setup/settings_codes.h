// The pure parts of the settings screens: the printer codes as the code
// editor shows and reads them, and the characters each Photo-CD row takes.
#pragma once

#include "setup/setup_texts.h"
#include <array>
#include "setup/setup_texts.h"
#include <cstdint>
#include "setup/setup_texts.h"
#include <string>

#include "setup/setup_texts.h"
#include "base/settings.h"

namespace spx::setup {

// A control sequence as its text: each byte's decimal value, "/" between
// (27 64 reads "27/64").
std::string CodeText(const std::string& code);

enum class CodeParse { kOk, kInputError, kTooManyValues };

// Reads the nine code texts and the margin text into the working copy, as
// Enter in the code editor does: the nine codes are cleared first and
// filled row by row; an empty text is no code, otherwise every piece
// between "/" must be a whole number below 256 (leading zeros allowed, an
// empty piece is an error), and a code takes at most 7 bytes. On an error
// the parse stops there, `faulty_row` (when given) is its row, 1..9 for
// the codes and 10 for the margin, and the codes stay as far as they got;
// the margin (0 when empty) is set only when all nine rows were read.
CodeParse ParseCodeTexts(const std::array<std::string, 9>& texts, const std::string& margin,
                         base::ConfigRecord* working, int* faulty_row = nullptr);

// The label of a code editor row (1..10) as the editor shows it before
// the row's text: "NLQ ein   : ".
std::string CodeRowLabel(int row, const SetupTexts& t = GermanTexts());

// What the editor says about a refused row (1..10): the row's label and
// what is wrong ("NLQ ein: Eingabefehler!"), in CP437.
std::string CodeErrorText(CodeParse why, int row, const SetupTexts& t = GermanTexts());

// Whether a character may be typed on a row (1..11) of the Photo-CD screen.
bool PhotoCdAccepts(int row, uint8_t key);

// The field limit of a Photo-CD row (row 2 replaces the drive letter).
size_t PhotoCdLimit(int row);

}  // namespace spx::setup
